// Answers the attribute tests need from a bbfake::FakeHost, which itself
// answers only GETPROP: while a HostAnswers lives, every block still goes
// through the fake (and shows in its trace, e.g. "WHY p"), then WHY blocks
// get the echo and the answer configured for their property (none when not
// configured), and FRIB blocks (verb 61) get the configured responses.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "blackbox/wire/command_block.h"
#include "tests/blackbox/fake_host.h"

namespace bbfake {

// Answers to WHY.
enum : uint16_t { kLocal = 1, kInherited = 2 };

struct Response {
    uint16_t type;  // cmdblock::kWord or kDWord
    uint32_t value;
};
inline Response Word(uint16_t v) { return Response{cmdblock::kWord, v}; }
inline Response Long(int32_t v) { return Response{cmdblock::kDWord, static_cast<uint32_t>(v)}; }

// The five responses of one tab in a ruler listing.
void AppendTab(std::vector<Response>& responses, int32_t position, uint16_t alignment, uint16_t leader);

class HostAnswers {
public:
    explicit HostAnswers(FakeHost& host);
    ~HostAnswers();
    void SetWhy(uint16_t property, uint16_t why) { cWhy[property] = why; }
    void ClearWhy() { cWhy.clear(); }
    void SetListResponses(const std::vector<Response>& responses) { cList = responses; }

    HostAnswers(const HostAnswers&) = delete;
    HostAnswers& operator=(const HostAnswers&) = delete;

private:
    static int16_t Send(CCmdLogData* block);

    FakeHost& cHost;
    int16_t (*cPrevious)(CCmdLogData*);
    std::map<uint16_t, uint16_t> cWhy;
    std::vector<Response> cList;
};

// A ConversionTest whose host also gives these answers.
class AnsweringTest : public ConversionTest {
protected:
    AnsweringTest() : answers(conv.host) {}
    HostAnswers answers;
};

}  // namespace bbfake

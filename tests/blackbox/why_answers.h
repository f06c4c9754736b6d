// Answers GETWHYPROPERTY on a bbfake::FakeHost, which records every command
// but answers only GETPROP: while a WhyAnswers lives, each WHY block still
// goes through the fake (so it shows in the trace as "WHY p") and then
// gets the echo and the answer configured for its property (none when not
// configured).
#pragma once

#include <cstdint>
#include <map>

#include "blackbox/wire/command_block.h"
#include "tests/blackbox/fake_host.h"

namespace attrtest {

enum : uint16_t { kLocal = 1, kInherited = 2 };

class WhyAnswers {
public:
    explicit WhyAnswers(bbfake::FakeHost& host);
    ~WhyAnswers();
    void Set(uint16_t property, uint16_t why) { cAnswers[property] = why; }
    void Clear() { cAnswers.clear(); }

    WhyAnswers(const WhyAnswers&) = delete;
    WhyAnswers& operator=(const WhyAnswers&) = delete;

private:
    static int16_t Send(CCmdLogData* block);

    bbfake::FakeHost& cHost;
    int16_t (*cPrevious)(CCmdLogData*);
    std::map<uint16_t, uint16_t> cAnswers;
};

}  // namespace attrtest

// Answers a test scripts for a bbfake::FakeHost beyond the fake's own:
// GETPROP by the innermost selected object, the responses of raw verbs and
// names for new marks. Every block still goes through the fake first: the
// trace and the depth are its own, and so is the answer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "blackbox/wire/command_block.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/fork_reader.h"

namespace bbfake {

// One point in units.
constexpr int32_t kPt = 65536;
// A long as the trace shows it.
inline std::string U(int32_t v) { return std::to_string(static_cast<uint32_t>(v)) + "L"; }
inline const uint8_t* S(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
inline std::string Str(const uint8_t* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

// Replaces the block's responses by these.
void WriteResponses(CCmdLogData* block, const std::vector<ForkEntry>& responses);

// Stands in front of a fake host's CBSendMessage while it lives: a block
// goes to what was there before (the fake, or a hook made earlier), then to
// Answer with its answer. Hooks end in the reverse order of their making.
class SendHook {
public:
    explicit SendHook(FakeHost& host);
    virtual ~SendHook();

    SendHook(const SendHook&) = delete;
    SendHook& operator=(const SendHook&) = delete;

protected:
    // May write responses; returns the answer the block gets.
    virtual int16_t Answer(CCmdLogData* block, int16_t answer) = 0;

private:
    static int16_t Send(CCmdLogData* block);

    FakeHost& cHost;
    int16_t (*cPrevious)(CCmdLogData*) = nullptr;
    SendHook* cOuter = nullptr;
};

class ScriptedAnswers : public SendHook {
public:
    using Value = ForkEntry;
    static Value W(uint16_t v) { return {cmdblock::kWord, v, ""}; }
    static Value L(int32_t v) { return {cmdblock::kDWord, static_cast<uint32_t>(v), ""}; }
    static Value T(const std::string& v) { return {cmdblock::kString, 0, v}; }

    explicit ScriptedAnswers(FakeHost& host) : SendHook(host) {}

    // GETPROP property while object is the innermost selection (0: any
    // object without its own value) answers the property and v.
    void Prop(uint16_t object, uint16_t property, const Value& v) { cValues[{object, property}] = v; }
    // Every block of this verb (other than SELECT, DESELECT and GETPROP)
    // gets these responses.
    void Verb(uint16_t verb, const std::vector<Value>& responses) { cVerbs[verb] = responses; }
    // A new mark (verb 68 with op 231) gets "MarkN", N counting from 1,
    // before any responses of Verb(68, ...).
    void NameNewMarks(bool on) { cMarkNames = on; }

protected:
    int16_t Answer(CCmdLogData* block, int16_t answer) override;

private:
    std::vector<uint16_t> cPath;
    std::map<std::pair<uint16_t, uint16_t>, Value> cValues;
    std::map<uint16_t, std::vector<Value>> cVerbs;
    bool cMarkNames = false;
    uint32_t cMarks = 0;
};

}  // namespace bbfake

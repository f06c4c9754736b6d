// Answers the export traversal needs from a bbfake::FakeHost: text contents
// as lists of fribs with a cursor (verbs 61 and 38, SELECT 18 by name and
// SETPROP 408), property answers by what is selected, enumeration answers
// by their arguments, and selections by name that fail. Every block still
// goes through the fake first, so the trace and the depth stay its own.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blackbox/black_box.h"
#include "blackbox/wire/command_block.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/fork_reader.h"
#include "tests/blackbox/scripted_answers.h"

namespace bbexport {

using Value = bbfake::ForkEntry;
using Responses = std::vector<Value>;

inline Value W(uint16_t v) { return Value{cmdblock::kWord, v, {}}; }
inline Value L(uint32_t v) { return Value{cmdblock::kDWord, v, {}}; }
inline Value S(const std::string& s) { return Value{cmdblock::kString, 0, s}; }

// The responses of one frib: string 0 the name, word 1 the flags, response
// 2 (a string or a word), string 3; then any further fields.
Responses Frib(const std::string& name, uint16_t flags = 0, const Value& field = S(""),
               const std::string& name3 = "", const Responses& more = {});
inline Responses TextFrib(const std::string& text, uint16_t flags = 1) { return Frib("Text", flags, S(text)); }
inline Responses ParaEnd() { return Frib("EOP", 0, W(0)); }
// The last frib of every text content.
inline Responses EndOfText() { return Frib("EOP", 0, W(1)); }

class ExportHost : public bbfake::SendHook {
public:
    explicit ExportHost(bbfake::FakeHost& host) : SendHook(host) {}

    // The fribs of the text content of that name. Selecting it (object 18
    // by name) and setting 408 to 1 puts its cursor on the first frib.
    void SetContent(const std::string& name, const std::vector<Responses>& fribs);
    // The answer to GETPROP property while the innermost selection is
    // `where`: a name for a select by name, "#n" for object n selected
    // without one. "div|where" answers only inside the division div (the
    // innermost SELECT 522 by name).
    void SetProperty(const std::string& where, uint16_t property, const Value& value);
    // The responses of ENUM with these arguments, formatted as in the trace
    // ("9", "6 \"Frame\""); "div|args" inside division div only.
    void SetEnum(const std::string& arguments, const Responses& responses);
    // SELECT by this name answers 0 (the host still keeps a level).
    void FailSelect(const std::string& name) { cFailing.insert(name); }

    size_t Cursor(const std::string& content) const;
    int Steps() const { return cSteps; }
    int FribReads() const { return cReads; }

protected:
    int16_t Answer(CCmdLogData* block, int16_t answer) override;

private:
    struct Level {
        uint16_t object;
        std::string key;  // name, or "#object"
    };
    struct Content {
        std::vector<Responses> fribs;
        size_t cursor = 0;
    };
    Content* Selected();
    std::string Division() const;
    const Value* FindProperty(uint16_t property) const;

    std::vector<Level> cStack;
    std::map<std::string, Content> cContents;
    std::map<std::string, Value> cProperties;  // "where#property"
    std::map<std::string, Responses> cEnums;
    std::set<std::string> cFailing;
    int cSteps = 0;
    int cReads = 0;
};

// A black box on export over a fake host with these answers, initialised by
// Init (without divisions unless the test configured ENUM 522 first).
class ExportTest : public ::testing::Test {
protected:
    ExportTest() : conv(522, 0, false), host(conv.host) {}
    CFBlackBox* bb() const { return conv.bb; }
    void Init() {
        conv.bb->Init();
        conv.host.ClearTrace();
    }
    // The main body on the root content "Body" holding these fribs.
    CFText* OpenBody(const std::vector<Responses>& fribs) {
        host.SetEnum("359 106", {S("Body")});
        host.SetContent("Body", fribs);
        return conv.bb->StartTextStreamExport(1, nullptr, 1, 0);
    }
    const std::vector<std::string>& Trace() const { return conv.host.Trace(); }
    // Depth 0 and no error in the fake.
    void ExpectBalanced() const {
        EXPECT_EQ(conv.host.Depth(), 0);
        EXPECT_EQ(conv.host.Errors(), 0);
    }

    bbfake::Conversion conv;
    ExportHost host;
};

inline const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
inline std::string Str(const uint8_t* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }
// True when some trace line, leading spaces dropped, equals line.
bool HasLine(const std::vector<std::string>& trace, const std::string& line);

}  // namespace bbexport

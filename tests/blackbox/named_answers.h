// Answers of a bbfake::FakeHost for the named objects of the black box,
// which the fake itself does not give: a new mark (verb 68 starting one,
// op 231) gets "MarkN" (N counting from 1), a mark lookup (verb 93) the
// configured name, a style query (verb 30) the configured word. Every block
// still goes through the fake first: the trace shows the command, not
// these answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "blackbox/wire/command_block.h"
#include "tests/blackbox/fake_host.h"

namespace bbfake {

class NamedAnswers {
public:
    explicit NamedAnswers(FakeHost& host);
    ~NamedAnswers();

    // Verb 68 with op 231 answers no name.
    void SetMarksGetNames(bool on) { cMarkNames = on; }
    // The answer to verb 93; none by default.
    void SetLookup(const std::string& name) { cLookup = name; }
    // The word answer to verb 30; none by default (the style exists).
    void SetStyleQuery(uint16_t answer) { cStyleQuery = answer; }

    NamedAnswers(const NamedAnswers&) = delete;
    NamedAnswers& operator=(const NamedAnswers&) = delete;

private:
    static int16_t Send(CCmdLogData* block);

    FakeHost& cHost;
    int16_t (*cPrevious)(CCmdLogData*);
    bool cMarkNames = true;
    uint32_t cMarks = 0;
    std::optional<std::string> cLookup;
    std::optional<uint16_t> cStyleQuery;
};

}  // namespace bbfake

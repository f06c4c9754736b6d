#include "host/model/verb_table.h"

#include <vector>

#include "host/model/catalogue.h"

namespace qphost {
namespace {

const VerbEntry kVerbs[] = {
    {1, "SELECT", &Store::DoSelect},
    {2, "DESELECT", &Store::DoDeselect},
    {3, nullptr, &Store::DoItem},
    {5, nullptr, &Store::DoInsert},
    {7, nullptr, &Store::DoAddItem},
    {9, "SETPROP", &Store::DoObjectSet},
    {10, "GETPROP", &Store::DoObjectGet},
    {13, nullptr, &Store::DoPicture},
    {16, "TEXT", &Store::DoText},
    {21, "CREATE", &Store::DoCreate},
    {30, nullptr, &Store::DoQueryStyle},
    {32, "ENUM", &Store::DoEnum},
    {35, "PARA", &Store::DoPara},
    {37, "GOTOEND", &Store::DoGoToEnd},
    {38, nullptr, &Store::DoStep},
    {45, nullptr, &Store::DoJoin},
    {47, "MACROPURGE", &Store::DoLogged},
    {48, "TAB", &Store::DoTab},
    {55, "EMBED", &Store::DoEmbed},
    {58, "WHY", &Store::DoWhy},
    {59, "BREAK", &Store::DoBreak},
    {61, "FRIB", &Store::DoFrib},
    {62, "CLEAR", &Store::DoClear},
    {64, "HARDSPACE", &Store::DoHardSpace},
    {65, "REVERT", &Store::DoRevert},
    {68, "MARK", &Store::DoMark},
    {69, "SETARRAY", &Store::DoSetArray},
    {70, "GETARRAY", &Store::DoGetArray},
    {71, nullptr, &Store::DoLogged},
    {74, "SETALL", &Store::DoSetAll},
    {87, nullptr, &Store::DoItem},
    {93, nullptr, &Store::DoLookup},
    {94, nullptr, &Store::DoFormula},
    {95, "NAMEDPROP", &Store::DoNamedProp},
    {102, nullptr, &Store::DoPicture},
    {104, nullptr, &Store::DoPictureSize},
    {110, nullptr, &Store::DoListMarks},
    {133, nullptr, &Store::DoOutlineCount},
    {152, nullptr, &Store::DoItem},
    {160, nullptr, &Store::DoItem},
    {187, "ROOT", &Store::DoRoot},
    {203, nullptr, &Store::DoLogged},
    {204, nullptr, &Store::DoLogged},
    {209, nullptr, &Store::DoLogged},
    {0x8001, "MACROPLAY", &Store::DoLogged},
};

}  // namespace

const VerbEntry* FindVerb(uint16_t verb) {
    // The table by verb number, built once, for the verbs below 256; the
    // few above (0x8001) are looked for.
    static const std::vector<const VerbEntry*> byVerb =
        IndexByNumber(kVerbs, [](const VerbEntry& e) { return e.verb < 256 ? size_t{e.verb} : 0; });
    if (verb != 0 && verb < byVerb.size()) return byVerb[verb];
    for (const VerbEntry& e : kVerbs) {
        if (e.verb == verb) return &e;
    }
    return nullptr;
}

std::string VerbName(uint16_t verb) {
    const VerbEntry* e = FindVerb(verb);
    if (e != nullptr && e->name != nullptr) return e->name;
    return "VERB" + std::to_string(verb);
}

}  // namespace qphost

/*
 * Maps a command's verb number to the store handler that carries it out and to the name shown in
 * the trace. Both lookups read one constant table: FindVerb returns a pointer to a row, and
 * VerbName goes through FindVerb to turn a number into text. The only state is an index built on
 * the first lookup and unchanged afterwards, so returned rows stay valid for the whole run.
 */
#include "host/model/verb_table.h"

#include <vector>

#include "host/model/catalogue.h"

namespace qphost {
namespace {

// Several verbs may share a handler: 3, 87, 152 and 160 all go to DoItem. A null name is allowed
// and makes VerbName fall back to the number.
const VerbEntry kVerbs[] = {
    {kVerbSelect, "SELECT", &Store::DoSelect},
    {kVerbDeselect, "DESELECT", &Store::DoDeselect},
    {kVerbDde, nullptr, &Store::DoItem},
    {kVerbInsert, nullptr, &Store::DoInsert},
    {kVerbAddItem, nullptr, &Store::DoAddItem},
    {kVerbSetProp, "SETPROP", &Store::DoObjectSet},
    {kVerbGetProp, "GETPROP", &Store::DoObjectGet},
    {kVerbPicture, nullptr, &Store::DoPicture},
    {kVerbText, "TEXT", &Store::DoText},
    {kVerbCreate, "CREATE", &Store::DoCreate},
    {kVerbQueryStyle, nullptr, &Store::DoQueryStyle},
    {kVerbEnum, "ENUM", &Store::DoEnum},
    {kVerbPara, "PARA", &Store::DoPara},
    {kVerbGoToEnd, "GOTOEND", &Store::DoGoToEnd},
    {kVerbStep, nullptr, &Store::DoStep},
    {kVerbJoin, nullptr, &Store::DoJoin},
    {kVerbMacroPurge, "MACROPURGE", &Store::DoLogged},
    {kVerbTab, "TAB", &Store::DoTab},
    {kVerbEmbed, "EMBED", &Store::DoEmbed},
    {kVerbWhy, "WHY", &Store::DoWhy},
    {kVerbBreak, "BREAK", &Store::DoBreak},
    {kVerbFrib, "FRIB", &Store::DoFrib},
    {kVerbClear, "CLEAR", &Store::DoClear},
    {kVerbHardSpace, "HARDSPACE", &Store::DoHardSpace},
    {kVerbRevert, "REVERT", &Store::DoRevert},
    {kVerbMark, "MARK", &Store::DoMark},
    {kVerbSetArray, "SETARRAY", &Store::DoSetArray},
    {kVerbGetArray, "GETARRAY", &Store::DoGetArray},
    {kVerbLogged71, nullptr, &Store::DoLogged},
    {kVerbSetAll, "SETALL", &Store::DoSetAll},
    {kVerbOutlineNumber, nullptr, &Store::DoItem},
    {kVerbLookup, nullptr, &Store::DoLookup},
    {kVerbFormula, nullptr, &Store::DoFormula},
    {kVerbNamedProp, "NAMEDPROP", &Store::DoNamedProp},
    {kVerbCopyPicture, nullptr, &Store::DoPicture},
    {kVerbPictureSize, nullptr, &Store::DoPictureSize},
    {kVerbListMarks, nullptr, &Store::DoListMarks},
    {kVerbOutlineCount, nullptr, &Store::DoOutlineCount},
    {kVerbPageNumber, nullptr, &Store::DoItem},
    {kVerbDocVariable, nullptr, &Store::DoItem},
    {kVerbRoot, "ROOT", &Store::DoRoot},
    {kVerbOle1, nullptr, &Store::DoLogged},
    {kVerbOle2, nullptr, &Store::DoLogged},
    {kVerbPictureInfo, nullptr, &Store::DoLogged},
    {kVerbMacroPlay, "MACROPLAY", &Store::DoLogged},
};

}  // namespace

const VerbEntry* FindVerb(uint16_t verb) {
    // The table by verb number, built once, for the verbs below 256; the
    // few above (0x8001) are looked for.
    static const std::vector<const VerbEntry*> byVerb =
        IndexByNumber(kVerbs, [](const VerbEntry& e) { return e.verb < 256 ? size_t{e.verb} : 0; });
    // Verbs of 256 and up are keyed to 0 in the index, so slot 0 stands for no real verb and must
    // not be answered from here.
    if (verb != 0 && verb < byVerb.size()) return byVerb[verb];
    // Reached by verb 0 and by numbers beyond the index, such as 0x8001; 0 matches no row and ends
    // as null.
    for (const VerbEntry& e : kVerbs) {
        if (e.verb == verb) return &e;
    }
    return nullptr;
}

std::string VerbName(uint16_t verb) {
    const VerbEntry* e = FindVerb(verb);
    if (e != nullptr && e->name != nullptr) return e->name;
    // Covers unnamed and unknown verbs alike: 5 has a row without a name and gives VERB5, while 6
    // has no row and gives VERB6.
    return "VERB" + std::to_string(verb);
}

}  // namespace qphost

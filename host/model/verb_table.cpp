/*
 * Maps a verb number to the component method that carries it out and to the name a trace shows for
 * it. A constant table pairs each verb with an instantiation of one call template, which picks the
 * owning component out of the VerbOwners passed in and forwards the command and the response list
 * to it. FindVerb searches that table, and VerbName builds on FindVerb. The table holds no
 * component itself, so one table serves whatever set of owners the caller passes.
 */
#include "host/model/verb_table.h"

#include <vector>

#include "host/model/catalogue.h"
#include "host/model/check_log.h"
#include "host/model/name_verbs.h"
#include "host/model/property_verbs.h"
#include "host/model/read_verbs.h"
#include "host/model/ruler_verbs.h"
#include "host/model/select_verbs.h"
#include "host/model/table_verbs.h"
#include "host/model/text_verbs.h"
#include "host/model/tree_verbs.h"

namespace qphost {
namespace {

// The handler `Handler` of the component at `Owner`.
template <auto Owner, auto Handler>
uint16_t Call(const VerbOwners& owners, const Command& c, std::vector<Value>* r) {
    // Owner and Handler are template arguments, so each pair becomes a plain function that fits
    // VerbHandler and needs no captured state. The owner's pointer must be set before one of its
    // verbs is called.
    return ((owners.*Owner)->*Handler)(c, r);
}

// These are pointers to members of VerbOwners, not components: each names a field at compile time,
// and the object behind it is read at the call.
constexpr auto kSelection = &VerbOwners::selection;
constexpr auto kText = &VerbOwners::text;
constexpr auto kNames = &VerbOwners::names;
constexpr auto kReading = &VerbOwners::reading;
constexpr auto kProperties = &VerbOwners::properties;
constexpr auto kRulers = &VerbOwners::rulers;
constexpr auto kChecks = &VerbOwners::checks;
constexpr auto kTree = &VerbOwners::tree;
constexpr auto kTables = &VerbOwners::tables;

// Several verbs may share a handler, as 3, 87, 152 and 160 share TextVerbs::Item. A null name
// leaves the verb fully handled and only changes how VerbName shows it.
const VerbEntry kVerbs[] = {
    {kVerbSelect, "SELECT", &Call<kSelection, &SelectVerbs::Select>},
    {kVerbDeselect, "DESELECT", &Call<kSelection, &SelectVerbs::Deselect>},
    {kVerbDde, nullptr, &Call<kText, &TextVerbs::Item>},
    {kVerbInsert, nullptr, &Call<kRulers, &RulerVerbs::Insert>},
    {kVerbAddItem, nullptr, &Call<kNames, &NameVerbs::AddItem>},
    {kVerbSetProp, "SETPROP", &Call<kProperties, &PropertyVerbs::ObjectSet>},
    {kVerbGetProp, "GETPROP", &Call<kProperties, &PropertyVerbs::ObjectGet>},
    {kVerbPicture, nullptr, &Call<kNames, &NameVerbs::Picture>},
    {kVerbText, "TEXT", &Call<kText, &TextVerbs::Text>},
    {kVerbCreate, "CREATE", &Call<kNames, &NameVerbs::Create>},
    {kVerbQueryStyle, nullptr, &Call<kNames, &NameVerbs::QueryStyle>},
    {kVerbEnum, "ENUM", &Call<kNames, &NameVerbs::Enum>},
    {kVerbPara, "PARA", &Call<kText, &TextVerbs::Para>},
    {kVerbGoToEnd, "GOTOEND", &Call<kText, &TextVerbs::GoToEnd>},
    {kVerbStep, nullptr, &Call<kReading, &ReadVerbs::Step>},
    {kVerbJoin, nullptr, &Call<kTables, &TableVerbs::Join>},
    {kVerbMacroPurge, "MACROPURGE", &Call<kChecks, &CheckLog::Logged>},
    {kVerbTab, "TAB", &Call<kText, &TextVerbs::Tab>},
    {kVerbEmbed, "EMBED", &Call<kText, &TextVerbs::Embed>},
    {kVerbWhy, "WHY", &Call<kProperties, &PropertyVerbs::Why>},
    {kVerbBreak, "BREAK", &Call<kText, &TextVerbs::Break>},
    {kVerbFrib, "FRIB", &Call<kReading, &ReadVerbs::CurrentFrib>},
    {kVerbClear, "CLEAR", &Call<kRulers, &RulerVerbs::Clear>},
    {kVerbHardSpace, "HARDSPACE", &Call<kText, &TextVerbs::HardSpace>},
    {kVerbRevert, "REVERT", &Call<kProperties, &PropertyVerbs::Revert>},
    {kVerbMark, "MARK", &Call<kNames, &NameVerbs::Mark>},
    {kVerbSetArray, "SETARRAY", &Call<kProperties, &PropertyVerbs::SetArray>},
    {kVerbGetArray, "GETARRAY", &Call<kProperties, &PropertyVerbs::GetArray>},
    {kVerbLogged71, nullptr, &Call<kChecks, &CheckLog::Logged>},
    {kVerbSetAll, "SETALL", &Call<kProperties, &PropertyVerbs::SetAll>},
    {kVerbOutlineNumber, nullptr, &Call<kText, &TextVerbs::Item>},
    {kVerbLookup, nullptr, &Call<kNames, &NameVerbs::Lookup>},
    {kVerbFormula, nullptr, &Call<kTables, &TableVerbs::Formula>},
    {kVerbNamedProp, "NAMEDPROP", &Call<kProperties, &PropertyVerbs::NamedProp>},
    {kVerbCopyPicture, nullptr, &Call<kNames, &NameVerbs::Picture>},
    {kVerbPictureSize, nullptr, &Call<kNames, &NameVerbs::PictureSize>},
    {kVerbListMarks, nullptr, &Call<kNames, &NameVerbs::ListMarks>},
    {kVerbOutlineCount, nullptr, &Call<kProperties, &PropertyVerbs::OutlineCount>},
    {kVerbPageNumber, nullptr, &Call<kText, &TextVerbs::Item>},
    {kVerbDocVariable, nullptr, &Call<kText, &TextVerbs::Item>},
    {kVerbRoot, "ROOT", &Call<kTree, &TreeVerbs::Root>},
    {kVerbOle1, nullptr, &Call<kChecks, &CheckLog::Logged>},
    {kVerbOle2, nullptr, &Call<kChecks, &CheckLog::Logged>},
    {kVerbPictureInfo, nullptr, &Call<kChecks, &CheckLog::Logged>},
    {kVerbMacroPlay, "MACROPLAY", &Call<kChecks, &CheckLog::Logged>},
};

}  // namespace

// The result points into kVerbs, so it stays valid for the whole run and is not the caller's to
// free.
const VerbEntry* FindVerb(uint16_t verb) {
    // The table by verb number, built once, for the verbs below 256; the
    // few above (0x8001) are looked for.
    static const std::vector<const VerbEntry*> byVerb =
        IndexByNumber(kVerbs, [](const VerbEntry& e) { return e.verb < 256 ? size_t{e.verb} : 0; });
    // Verb 0 must not use the index, because 0 is also the key given to entries from 256 up, such
    // as 0x8001.
    if (verb != 0 && verb < byVerb.size()) return byVerb[verb];
    // For 0x8001 this scan finds the MACROPLAY entry; for 0 or 300 it matches nothing and the
    // answer is null.
    for (const VerbEntry& e : kVerbs) {
        if (e.verb == verb) return &e;
    }
    return nullptr;
}

std::string VerbName(uint16_t verb) {
    const VerbEntry* e = FindVerb(verb);
    // Both tests are needed: 3 has an entry without a name and gives VERB3, 300 has no entry and
    // gives VERB300, while 16 gives TEXT.
    if (e != nullptr && e->name != nullptr) return e->name;
    return "VERB" + std::to_string(verb);
}

}  // namespace qphost

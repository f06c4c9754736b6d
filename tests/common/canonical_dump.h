// The host's canonical dump of a document brought into the form in which an
// import and the import of its export are compared: the names the host
// counts per run renumbered, run boundaries merged, and what the format (or
// our export) does not hold taken out, each by a named rule.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace qptest {

// One line of a dump (without its indent) and the lines nested under it.
struct DumpNode {
    std::string line;
    std::vector<DumpNode> children;
};

// The dump as a tree under a root with an empty line; lines indented by two
// spaces a level. A line indented deeper than one level below its parent
// hangs from the parent all the same.
DumpNode ParseDump(const std::string& dump);
std::string PrintDump(const DumpNode& root);

// A name the host or a filter makes with a count ("Text3"), and the number
// its count starts from.
struct CountedName {
    const char* prefix;
    int first;
};
// The host's own counted names (each counted from 1).
const std::vector<CountedName>& HostCountedNames();

// A rule a format's comparison uses: a transform of the normaliser, by name
// ("frames", "typeface-size", "merge-runs", "rename", ...), and why that
// format needs it. An `asked` rule applies only where the caller names it (a
// sample's own difference).
struct DumpRule {
    const char* name;
    const char* why;
    bool asked;
};
// Whether the normaliser has a transform of this name.
bool HasDumpTransform(const std::string& name);

// What a format's dumps are normalised by: its rules and the counted names
// its filter makes beside the host's.
struct DumpForm {
    std::vector<DumpRule> rules;
    std::vector<CountedName> counted;
};

// The normalised dump: the form's rules (in the normaliser's own order:
// what goes first, then the form of what is left), the asked ones only when
// named in `asked`. `fired` (when given) receives the names of the rules
// that changed something of this dump, but for those that only bring the
// form into line (renaming, merging runs), which fire everywhere.
std::string CanonicalDump(const std::string& dump, const DumpForm& form, const std::set<std::string>& asked,
                          std::set<std::string>* fired = nullptr);

// Whether two normalised dumps say the same, line by line.
bool SameDump(const std::string& a, const std::string& b);

// The lines that differ ("- " only in `expected`, "+ " only in `actual`)
// with two lines of context, gaps shown as "...".
std::string DumpLineDiff(const std::string& expected, const std::string& actual);

}  // namespace qptest

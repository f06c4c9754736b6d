// The host's canonical dump of a 5.x document brought into the form in
// which an import and the import of its 5.1 export are compared: the names
// the host counts per run renumbered, run boundaries merged, and what the
// 5.1 format (or our export) does not hold taken out, each by a named rule.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace wp5samples {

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

// A rule of the normaliser: its name and what it stands for.
struct DumpRule {
    const char* name;
    const char* why;
};
const std::vector<DumpRule>& DumpRules();

// The normalised dump: every general rule, and the rules of one sample's own
// differences named in `asked`. `fired` (when given) receives the names of
// the rules that changed something of this dump, but for those that only
// bring the form into line (renaming, merging runs), which fire everywhere.
std::string CanonicalDump(const std::string& dump, const std::set<std::string>& asked,
                          std::set<std::string>* fired = nullptr);

// Whether two lines of normalised dumps say the same: equal, or the same but
// for lengths (longs) that differ by one host unit.
bool SameDumpLine(const std::string& a, const std::string& b);

// Whether two normalised dumps say the same, line by line (SameDumpLine).
bool SameDump(const std::string& a, const std::string& b);

// The lines that differ ("- " only in `expected`, "+ " only in `actual`)
// with two lines of context, gaps shown as "...".
std::string DumpLineDiff(const std::string& expected, const std::string& actual);

}  // namespace wp5samples

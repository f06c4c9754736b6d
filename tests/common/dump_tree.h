// The tree helpers of the canonical dump's transforms (defined with them in
// canonical_dump.cpp).
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/common/canonical_dump.h"

namespace qptest {
namespace dumptree {

bool StartsWith(const std::string& s, const std::string& prefix);
bool IsDigit(char c);
std::vector<std::string> Lines(const std::string& text);
// The text of the first double-quoted string after `key` in `line`, or "".
std::string QuotedAfter(const std::string& line, const std::string& key);
// The name of an object line "NUMBER:NAME kind", or "".
std::string SegmentName(const std::string& line);
// The top-level section of that line ("objects", "named", "contents"), or null.
DumpNode* Section(DumpNode& root, const std::string& name);
// An object of the tree (not a property).
bool IsObjectHolder(const std::string& line);
// Removes, at every depth, the nodes `drop` answers true for, and the
// objects that held nothing else; true when any went.
bool RemoveNodes(DumpNode& node, const std::function<bool(const DumpNode&)>& drop);
// A named entry's name (its first quoted string) and its path (after " @ ").
std::string EntryName(const std::string& line);
std::string EntryPath(const std::string& line);
// Whether the path passes through an object of one of the names.
bool PathHolds(const std::string& path, const std::set<std::string>& names);

}  // namespace dumptree
}  // namespace qptest

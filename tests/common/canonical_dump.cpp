#include "tests/common/canonical_dump.h"

#include "tests/common/dump_tree.h"
#include "tests/common/unwritten_features.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>

namespace qptest {

namespace dumptree {

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The text of the first double-quoted string after `key` in `line`, or "".
std::string QuotedAfter(const std::string& line, const std::string& key) {
    const size_t at = line.find(key + "\"");
    if (at == std::string::npos) return std::string();
    const size_t from = at + key.size() + 1;
    const size_t end = line.find('"', from);
    return end == std::string::npos ? std::string() : line.substr(from, end - from);
}

// The name of an object line "NUMBER:NAME kind" (a named object of the tree).
std::string SegmentName(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && IsDigit(line[i])) ++i;
    if (i == 0 || i >= line.size() || line[i] != ':') return std::string();
    const size_t space = line.rfind(' ');
    return space == std::string::npos || space <= i ? line.substr(i + 1) : line.substr(i + 1, space - i - 1);
}

DumpNode* Section(DumpNode& root, const std::string& name) {
    for (DumpNode& n : root.children) {
        if (n.line == name) return &n;
    }
    return nullptr;
}

// An object of the tree (not a property): "NUMBER kind" or "NUMBER:NAME kind".
bool IsObjectHolder(const std::string& line) {
    return !line.empty() && IsDigit(line[0]) && line.find(" = ") == std::string::npos &&
           line.find('"') == std::string::npos;
}

// Removes, at every depth, the nodes `drop` answers true for, and the
// objects that held nothing else; true when any went.
bool RemoveNodes(DumpNode& node, const std::function<bool(const DumpNode&)>& drop) {
    auto& kids = node.children;
    const size_t before = kids.size();
    kids.erase(std::remove_if(kids.begin(), kids.end(), drop), kids.end());
    bool removed = kids.size() != before;
    for (size_t i = 0; i < kids.size();) {
        const bool held = !kids[i].children.empty();
        if (RemoveNodes(kids[i], drop)) {
            removed = true;
            if (held && kids[i].children.empty() && IsObjectHolder(kids[i].line)) {
                kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        ++i;
    }
    return removed;
}

std::string EntryName(const std::string& line) {
    const size_t q = line.find('"');
    if (q == std::string::npos) return std::string();
    const size_t e = line.find('"', q + 1);
    return e == std::string::npos ? std::string() : line.substr(q + 1, e - q - 1);
}

std::string EntryPath(const std::string& line) {
    const size_t at = line.find(" @ ");
    return at == std::string::npos ? std::string() : line.substr(at + 3);
}

bool PathHolds(const std::string& path, const std::set<std::string>& names) {
    for (const std::string& n : names) {
        const std::string segment = ":" + n;
        for (size_t at = path.find(segment); at != std::string::npos; at = path.find(segment, at + 1)) {
            const size_t end = at + segment.size();
            if (end == path.size() || path[end] == '/') return true;
        }
    }
    return false;
}

}  // namespace dumptree

namespace {

using namespace dumptree;

// ---- names the host counts per run ------------------------------------------------------------

bool NameStart(char c) { return c == '"' || c == ':' || c == '/'; }
bool NameEnd(char c) { return c == '"' || c == '/' || c == ' ' || c == ')'; }

// Calls `at(begin, end)` for every counted name of `line`, from the left.
void ForEachCountedName(const std::string& line, const std::vector<CountedName>& counted,
                        const std::function<void(size_t, size_t)>& at) {
    for (size_t i = 1; i < line.size(); ++i) {
        if (!NameStart(line[i - 1])) continue;
        for (const CountedName& c : counted) {
            const std::string p(c.prefix);
            if (line.compare(i, p.size(), p) != 0) continue;
            size_t j = i + p.size();
            const size_t digits = j;
            while (j < line.size() && IsDigit(line[j])) ++j;
            if (j == digits || (j < line.size() && !NameEnd(line[j]))) continue;
            at(i, j);
            break;
        }
    }
}

// A text run's own text (a `text` line of a content) is the document's, not
// a name; elsewhere `text "NAME"` names a note's or a cell's text.
bool HoldsNames(const std::string& line, bool inContents) {
    return !inContents || !StartsWith(line, "text \"");
}

void CollectNames(const DumpNode& node, const std::vector<CountedName>& counted,
                  std::map<std::string, std::string>* names, std::map<std::string, int>* counts,
                  bool inContents = false) {
    if (HoldsNames(node.line, inContents)) {
        ForEachCountedName(node.line, counted, [&](size_t b, size_t e) {
            const std::string name = node.line.substr(b, e - b);
            if (names->count(name)) return;
            size_t d = e;
            while (d > b && IsDigit(node.line[d - 1])) --d;
            const std::string prefix = node.line.substr(b, d - b);
            int first = 1;
            for (const CountedName& c : counted) {
                if (prefix == c.prefix) first = c.first;
            }
            const int n = (*counts)[prefix]++ + first;
            (*names)[name] = prefix + std::to_string(n);
        });
    }
    for (const DumpNode& k : node.children) {
        CollectNames(k, counted, names, counts, inContents || k.line == "contents");
    }
}

void Rename(DumpNode& node, const std::vector<CountedName>& counted, const std::map<std::string, std::string>& names,
            bool inContents = false) {
    if (HoldsNames(node.line, inContents)) {
        std::string out;
        size_t done = 0;
        ForEachCountedName(node.line, counted, [&](size_t b, size_t e) {
            auto it = names.find(node.line.substr(b, e - b));
            if (it == names.end()) return;
            out += node.line.substr(done, b - done) + it->second;
            done = e;
        });
        node.line = out + node.line.substr(done);
    }
    for (DumpNode& k : node.children) Rename(k, counted, names, inContents || k.line == "contents");
}

// Natural order: runs of digits compare by value.
bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            size_t ei = i, ej = j;
            while (ei < a.size() && IsDigit(a[ei])) ++ei;
            while (ej < b.size() && IsDigit(b[ej])) ++ej;
            const std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

// Sorts each run of named sibling objects by name, at every depth.
void SortNamedObjects(DumpNode& node) {
    auto& kids = node.children;
    for (size_t i = 0; i < kids.size();) {
        size_t j = i;
        while (j < kids.size() && !SegmentName(kids[j].line).empty()) ++j;
        if (j > i + 1) {
            std::stable_sort(kids.begin() + static_cast<std::ptrdiff_t>(i), kids.begin() + static_cast<std::ptrdiff_t>(j),
                             [](const DumpNode& a, const DumpNode& b) { return NaturalLess(a.line, b.line); });
        }
        i = j == i ? i + 1 : j;
    }
    for (DumpNode& k : kids) SortNamedObjects(k);
}

// Generated names take the numbers of their first appearance: the registry
// of named objects first (creation order of the objects), then the dump.
bool RenameCounted(DumpNode& root, const std::vector<CountedName>& counted) {
    std::map<std::string, std::string> names;
    std::map<std::string, int> counts;
    if (const DumpNode* named = Section(root, "named")) CollectNames(*named, counted, &names, &counts);
    CollectNames(root, counted, &names, &counts);
    Rename(root, counted, names);
    if (DumpNode* objects = Section(root, "objects")) SortNamedObjects(*objects);
    if (DumpNode* contents = Section(root, "contents")) {
        std::stable_sort(contents->children.begin(), contents->children.end(),
                         [](const DumpNode& a, const DumpNode& b) { return NaturalLess(a.line, b.line); });
    }
    return false;
}

// ---- boxes ------------------------------------------------------------------------------------

// The names a named entry (of the `named` section) brings with it: its
// content and the texts of its cells.
void EntryContents(const DumpNode& entry, std::set<std::string>* out) {
    for (const DumpNode& k : entry.children) {
        for (const char* key : {"content ", "text "}) {
            const std::string name = QuotedAfter(k.line, key);
            if (!name.empty()) out->insert(name);
        }
        EntryContents(k, out);
    }
}


void EmbedsOf(const DumpNode& node, std::set<std::string>* out) {
    for (const DumpNode& k : node.children) {
        const std::string name = QuotedAfter(k.line, "embed ");
        if (StartsWith(k.line, "embed ") && !name.empty()) out->insert(name);
        EmbedsOf(k, out);
    }
}

// For an export that writes no boxes (frames): a frame goes with its content,
// and so does everything placed in that content (tables, notes, boxes).
bool RemoveFrames(DumpNode& root) {
    DumpNode* named = Section(root, "named");
    DumpNode* contents = Section(root, "contents");
    if (named == nullptr) return false;
    std::set<std::string> gone;
    for (const DumpNode& e : named->children) {
        if (StartsWith(e.line, "frame \"")) gone.insert(EntryName(e.line));
    }
    if (gone.empty()) return false;
    for (size_t before = 0; before != gone.size();) {
        before = gone.size();
        for (const DumpNode& e : named->children) {
            const std::string name = EntryName(e.line);
            if (gone.count(name) || PathHolds(EntryPath(e.line), gone)) {
                gone.insert(name);
                EntryContents(e, &gone);
            }
        }
        if (contents != nullptr) {
            for (const DumpNode& c : contents->children) {
                if (gone.count(QuotedAfter(c.line, "content "))) EmbedsOf(c, &gone);
            }
        }
    }
    named->children.erase(std::remove_if(named->children.begin(), named->children.end(),
                                         [&](const DumpNode& e) {
                                             return gone.count(EntryName(e.line)) ||
                                                    PathHolds(EntryPath(e.line), gone);
                                         }),
                          named->children.end());
    RemoveNodes(*named, [&](const DumpNode& n) {
        return StartsWith(n.line, "frames \"") && gone.count(QuotedAfter(n.line, "frames "));
    });
    if (contents != nullptr) {
        contents->children.erase(
            std::remove_if(contents->children.begin(), contents->children.end(),
                           [&](const DumpNode& c) { return gone.count(QuotedAfter(c.line, "content ")) != 0; }),
            contents->children.end());
        RemoveNodes(*contents, [&](const DumpNode& n) {
            return StartsWith(n.line, "embed \"") && gone.count(QuotedAfter(n.line, "embed "));
        });
    }
    if (DumpNode* roots = Section(root, "roots")) {
        RemoveNodes(*roots, [&](const DumpNode& n) { return gone.count(EntryName(n.line)) != 0; });
    }
    if (DumpNode* objects = Section(root, "objects")) {
        RemoveNodes(*objects, [&](const DumpNode& n) { return gone.count(SegmentName(n.line)) != 0; });
    }
    return true;
}

// The names quoted in the lines under node, but for a text object's own
// content line.
void QuotedNames(const DumpNode& node, const std::string& skipContent, std::set<std::string>* out) {
    for (const DumpNode& k : node.children) {
        const std::string own = QuotedAfter(k.line, "content ");
        if (!(StartsWith(k.line, "content \"") && own == skipContent)) {
            for (size_t q = k.line.find('"'); q != std::string::npos;) {
                const size_t e = k.line.find('"', q + 1);
                if (e == std::string::npos) break;
                out->insert(k.line.substr(q + 1, e - q - 1));
                q = k.line.find('"', e + 1);
            }
        }
        const std::string segment = SegmentName(k.line);
        QuotedNames(k, segment.empty() ? skipContent : segment, out);
    }
}

// For a text made and then shown nowhere (a header's own text where the
// header shares its pages with the other of its pair, which shows both):
// contents that no line names go, with their text objects.
bool RemoveUnreferencedContents(DumpNode& root) {
    DumpNode* contents = Section(root, "contents");
    if (contents == nullptr) return false;
    std::set<std::string> named;
    for (const DumpNode& top : root.children) {
        if (&top == contents) continue;
        QuotedNames(top, std::string(), &named);
    }
    for (const DumpNode& c : contents->children) QuotedNames(c, std::string(), &named);
    std::set<std::string> gone;
    for (const DumpNode& c : contents->children) {
        const std::string name = QuotedAfter(c.line, "content ");
        if (!name.empty() && !named.count(name)) gone.insert(name);
    }
    if (gone.empty()) return false;
    contents->children.erase(
        std::remove_if(contents->children.begin(), contents->children.end(),
                       [&](const DumpNode& c) { return gone.count(QuotedAfter(c.line, "content ")) != 0; }),
        contents->children.end());
    if (DumpNode* objects = Section(root, "objects")) {
        RemoveNodes(*objects, [&](const DumpNode& n) { return gone.count(SegmentName(n.line)) != 0; });
    }
    return true;
}

// For a format whose every document of a dialect holds an alternate
// master format with defaults: the layout made from it and its named
// entries go (its margin texts are then named nowhere).
bool RemoveAlternateFormat(DumpNode& root) {
    const std::string name = "Alternate Format";
    return RemoveNodes(root, [&](const DumpNode& n) {
        return n.line == "6:" + name + " layout" || n.line.find('"' + name + '"') != std::string::npos ||
               n.line.find("/6:" + name + "/") != std::string::npos;
    });
}

// ---- text ------------------------------------------------------------------------------------

bool IsItem(const std::string& line) { return !line.empty() && !IsDigit(line[0]); }

// A content's last paragraph left open with no items holds nothing of the
// document: the export writes no paragraph for it.
bool RemoveEmptyOpenParagraphs(DumpNode& root) {
    DumpNode* contents = Section(root, "contents");
    if (contents == nullptr) return false;
    bool removed = false;
    for (DumpNode& c : contents->children) {
        auto& paragraphs = c.children;
        if (paragraphs.empty()) continue;
        const DumpNode& last = paragraphs.back();
        if (!StartsWith(last.line, "paragraph ") || last.line.find(" open") == std::string::npos) continue;
        if (std::any_of(last.children.begin(), last.children.end(),
                        [](const DumpNode& n) { return IsItem(n.line); }))
            continue;
        paragraphs.pop_back();
        removed = true;
    }
    return removed;
}

// For a format whose last paragraph end, before the document's last page
// end, is not read as one: a content's last paragraph, ended or left open,
// is the same paragraph.
bool OpenLastParagraphs(DumpNode& root) {
    DumpNode* contents = Section(root, "contents");
    if (contents == nullptr) return false;
    bool changed = false;
    for (DumpNode& c : contents->children) {
        if (c.children.empty() || !StartsWith(c.children.back().line, "paragraph ")) continue;
        DumpNode& last = c.children.back();
        if (!last.children.empty() && last.children.back().line == "end") {
            last.children.pop_back();
            changed = true;
        }
        const size_t open = last.line.find(" open");
        if (open == std::string::npos) {
            last.line += " open";
            changed = true;
        }
    }
    return changed;
}

// For a format whose notes follow the main text on pages of their own: the
// page end before them comes back as a page break ending the main text.
bool RemoveNotePageBreak(DumpNode& root) {
    DumpNode* contents = Section(root, "contents");
    if (contents == nullptr || contents->children.empty()) return false;
    auto& paragraphs = contents->children.front().children;
    if (paragraphs.empty()) return false;
    auto& items = paragraphs.back().children;
    auto last = items.end();
    if (last != items.begin() && std::prev(last)->line == "end") --last;
    if (last == items.begin() || std::prev(last)->line != "break 7") return false;
    items.erase(std::prev(last));
    return true;
}

// For an export that writes no typeface or size changes, nor the document's
// initial font: the font's typeface (29) and size (30) go wherever they are.
bool RemoveTypefaceAndSize(DumpNode& root) {
    bool removed = false;
    std::function<void(DumpNode&, bool)> walk = [&](DumpNode& node, bool inFont) {
        if (inFont) {
            const size_t before = node.children.size();
            node.children.erase(std::remove_if(node.children.begin(), node.children.end(),
                                               [](const DumpNode& n) {
                                                   return StartsWith(n.line, "29 typeface =") ||
                                                          StartsWith(n.line, "30 size =");
                                               }),
                                node.children.end());
            removed = removed || node.children.size() != before;
        }
        for (DumpNode& k : node.children) walk(k, k.line == "28 font");
        // A font left with nothing is no font of its own.
        const size_t before = node.children.size();
        node.children.erase(std::remove_if(node.children.begin(), node.children.end(),
                                           [](const DumpNode& n) { return n.line == "28 font" && n.children.empty(); }),
                            node.children.end());
        removed = removed || node.children.size() != before;
    };
    walk(root, false);
    return removed;
}

// Whether a run holds font values of its own follows from its "local"
// font lines; without the typeface and size the flag says nothing more.
bool DropOwnFontFlag(DumpNode& root) {
    std::function<void(DumpNode&)> walk = [&](DumpNode& node) {
        const std::string flag = " own-font";
        if (StartsWith(node.line, "text \"") && node.line.size() > flag.size() &&
            node.line.compare(node.line.size() - flag.size(), flag.size(), flag) == 0)
            node.line.resize(node.line.size() - flag.size());
        for (DumpNode& k : node.children) walk(k);
    };
    walk(root);
    return false;
}

bool SameSubtree(const DumpNode& a, const DumpNode& b) {
    if (a.line != b.line || a.children.size() != b.children.size()) return false;
    for (size_t i = 0; i < a.children.size(); ++i) {
        if (!SameSubtree(a.children[i], b.children[i])) return false;
    }
    return true;
}

bool SameState(const DumpNode& a, const DumpNode& b) {
    if (a.children.size() != b.children.size()) return false;
    for (size_t i = 0; i < a.children.size(); ++i) {
        if (!SameSubtree(a.children[i], b.children[i])) return false;
    }
    return true;
}

// Where one run ends and the next begins with the same character state is
// not a property of the document (the import splits at codes it drops).
bool MergeRuns(DumpNode& root) {
    std::function<void(DumpNode&)> walk = [&](DumpNode& node) {
        auto& kids = node.children;
        for (size_t i = 0; i + 1 < kids.size();) {
            DumpNode& a = kids[i];
            const DumpNode& b = kids[i + 1];
            if (StartsWith(a.line, "text \"") && StartsWith(b.line, "text \"") && SameState(a, b) &&
                a.line.back() == '"' && b.line.back() == '"') {
                a.line = a.line.substr(0, a.line.size() - 1) + b.line.substr(6);
                kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(i + 1));
                continue;
            }
            ++i;
        }
        for (DumpNode& k : kids) walk(k);
    };
    if (DumpNode* contents = Section(root, "contents")) walk(*contents);
    return false;
}

// ---- paragraphs ------------------------------------------------------------------------------

// The framework's tab set holds 22 stops: the export reads no more of a
// ruler (a format's tab set may hold more), so only the first 22 can come back.
bool CapTabLists(DumpNode& root) {
    constexpr size_t kStops = 22;
    bool capped = false;
    std::function<void(DumpNode&)> walk = [&](DumpNode& node) {
        if (StartsWith(node.line, "tabs ") && node.children.size() > kStops) {
            node.children.resize(kStops);
            const size_t space = node.line.find(' ', 5);
            node.line = "tabs " + std::to_string(kStops) + (space == std::string::npos ? "" : node.line.substr(space));
            capped = true;
        }
        for (DumpNode& k : node.children) walk(k);
    };
    walk(root);
    return capped;
}

// ---- the document ----------------------------------------------------------------------------

// The export writes the summary with every field, so fields the original
// did not have come back empty: an empty field is the same as none.
bool RemoveEmptySummaryFields(DumpNode& root) {
    bool removed = RemoveNodes(root, [](const DumpNode& n) {
        if (StartsWith(n.line, "user-field \"") && n.line.size() > 5 &&
            n.line.compare(n.line.size() - 5, 5, " = \"\"") == 0)
            return true;
        if (n.line == "162 description = \"\" local" || n.line == "197 keywords = \"\" local") return true;
        if (n.line.find(" user-field") != std::string::npos && SegmentName(n.line).size() > 0 &&
            n.children.size() == 1 && n.children[0].line == "106 contents = \"\" local")
            return true;
        return false;
    });
    return removed;
}

// Drops, under every node `under` answers true for, the lines `drop` answers
// true for (at any depth below it).
bool RemoveUnder(DumpNode& root, const std::function<bool(const DumpNode&)>& under,
                 const std::function<bool(const DumpNode&)>& drop) {
    bool removed = false;
    std::function<void(DumpNode&)> walk = [&](DumpNode& node) {
        for (DumpNode& k : node.children) {
            if (under(k)) {
                removed = RemoveNodes(k, drop) || removed;
            } else {
                walk(k);
            }
        }
    };
    walk(root);
    return removed;
}

bool IsLine(const DumpNode& n, const std::string& prefix) { return StartsWith(n.line, prefix); }

// The rulers of the page layouts (their tab lists, printed).
void LayoutRulers(const DumpNode& node, bool inLayout, std::set<std::string>* out) {
    for (const DumpNode& k : node.children) {
        const bool layout = inLayout || (IsLine(k, "6:Layout") && k.line.find(" layout") != std::string::npos);
        if (layout && k.line == "152 ruler") out->insert(PrintDump(k));
        LayoutRulers(k, layout, out);
    }
}

// For a format that keeps no ruler apart from tab-set codes in the text: the export
// writes the layout's ruler as a code, which the import gives each
// paragraph as its own. A paragraph's ruler equal to a layout's is that one.
bool RemoveLayoutRulers(DumpNode& root) {
    std::set<std::string> rulers;
    if (const DumpNode* objects = Section(root, "objects")) LayoutRulers(*objects, false, &rulers);
    DumpNode* contents = Section(root, "contents");
    if (contents == nullptr || rulers.empty()) return false;
    return RemoveUnder(*contents, [](const DumpNode& n) { return IsLine(n, "paragraph "); },
                       [&](const DumpNode& n) { return n.line == "152 ruler" && rulers.count(PrintDump(n)); });
}

// Single spacing is what a paragraph has without a spacing code: the export
// writes none for it.
bool RemoveSingleSpacing(DumpNode& root) {
    DumpNode* contents = Section(root, "contents");
    if (contents == nullptr) return false;
    return RemoveUnder(*contents, [](const DumpNode& n) { return IsLine(n, "paragraph "); },
                       [](const DumpNode& n) {
                           return n.line == "174 spacing" && n.children.size() == 3 &&
                                  n.children[0].line == "141 line-type = 0 local" &&
                                  n.children[1].line == "151 line-amount = 65536L local" &&
                                  n.children[2].line == "164 line-size = 0L local";
                       });
}

// An indent whose every part is 0 is no indent: a format that writes the
// parts as codes of their own reads them back as other parts of zero.
bool RemoveZeroIndents(DumpNode& root) {
    DumpNode* contents = Section(root, "contents");
    if (contents == nullptr) return false;
    return RemoveUnder(*contents, [](const DumpNode& n) { return IsLine(n, "paragraph "); },
                       [](const DumpNode& n) {
                           if (n.line != "118 indent" || n.children.empty()) return false;
                           const std::string zero = " = 0L local";
                           for (const DumpNode& k : n.children)
                               if (k.line.size() < zero.size() ||
                                   k.line.compare(k.line.size() - zero.size(), zero.size(), zero) != 0)
                                   return false;
                           return true;
                       });
}

// The first number of `line` after `from`, as a long ("123L"), or -1.
int64_t LongAfter(const std::string& line, size_t from) {
    size_t i = from;
    while (i < line.size() && !IsDigit(line[i])) ++i;
    size_t j = i;
    while (j < line.size() && IsDigit(line[j])) ++j;
    if (j == i || j >= line.size() || line[j] != 'L' || j - i > 10) return -1;
    return static_cast<int64_t>(std::strtoull(line.substr(i, j - i).c_str(), nullptr, 10));
}

// For a format whose indents go to the next tab stop: the export adds a stop where an
// indent needs one, and the import gives the paragraphs from there on the
// tab set as their own ruler. A ruler whose stops are all at the left edge
// or at an indent of this or an earlier paragraph of the content is such a
// tab set.
bool RemoveIndentStops(DumpNode& root) {
    DumpNode* contents = Section(root, "contents");
    if (contents == nullptr) return false;
    bool removed = false;
    for (DumpNode& c : contents->children) {
        std::set<int64_t> indents{0};
        for (DumpNode& p : c.children) {
            for (const DumpNode& k : p.children) {
                if (k.line != "118 indent") continue;
                for (const DumpNode& v : k.children) indents.insert(LongAfter(v.line, v.line.find(" = ")));
            }
            auto& kids = p.children;
            const size_t before = kids.size();
            kids.erase(std::remove_if(kids.begin(), kids.end(),
                                      [&](const DumpNode& r) {
                                          if (r.line != "152 ruler" || r.children.size() != 1) return false;
                                          const DumpNode& tabs = r.children[0];
                                          if (!IsLine(tabs, "tabs ") || tabs.children.empty()) return false;
                                          return std::all_of(tabs.children.begin(), tabs.children.end(),
                                                             [&](const DumpNode& t) {
                                                                 return IsLine(t, "tab ") &&
                                                                        indents.count(LongAfter(t.line, 4));
                                                             });
                                      }),
                       kids.end());
            removed = removed || kids.size() != before;
        }
    }
    return removed;
}

// The export adds a stop at the left edge where an indent starts from it; a
// ruler's first stop within a twip of the edge says nothing of its own.
bool RemoveEdgeStops(DumpNode& root) {
    DumpNode* contents = Section(root, "contents");
    if (contents == nullptr) return false;
    bool removed = false;
    std::function<void(DumpNode&)> walk = [&](DumpNode& node) {
        if (IsLine(node, "tabs ") && node.children.size() > 1 && IsLine(node.children[0], "tab ")) {
            const int64_t at = LongAfter(node.children[0].line, 4);
            if (at >= 0 && at <= 3277) {
                node.children.erase(node.children.begin());
                const size_t space = node.line.find(' ', 5);
                node.line = "tabs " + std::to_string(node.children.size()) +
                            (space == std::string::npos ? "" : node.line.substr(space));
                removed = true;
            }
        }
        for (DumpNode& k : node.children) walk(k);
    };
    walk(*contents);
    return removed;
}

// A left tab without a leader goes to the next stop either way: the export
// writes it as a plain tab.
bool PlainLeftTabs(DumpNode& root) {
    bool changed = false;
    std::function<void(DumpNode&)> walk = [&](DumpNode& node) {
        for (DumpNode& k : node.children) {
            const size_t sp = k.line.find(' ', 12);
            if (IsLine(k, "special-tab ") && sp != std::string::npos && k.line.substr(sp) == " 0 0 0 0") {
                k.line = "tab";
                changed = true;
            }
            walk(k);
        }
    };
    if (DumpNode* contents = Section(root, "contents")) walk(*contents);
    return changed;
}

// Every special tab as a plain tab: a format whose export writes its
// aligned tabs without their positions.
bool PlainSpecialTabs(DumpNode& root) {
    bool changed = false;
    std::function<void(DumpNode&)> walk = [&](DumpNode& node) {
        for (DumpNode& k : node.children) {
            if (IsLine(k, "special-tab ")) {
                k.line = "tab";
                changed = true;
            }
            walk(k);
        }
    };
    if (DumpNode* contents = Section(root, "contents")) walk(*contents);
    return changed;
}

bool InRun(const DumpNode& n) { return IsLine(n, "text \""); }

// Redline and strikeout (the revision type) come back as none: the
// framework keeps no revision type for a run on export.
bool RemoveRevisionType(DumpNode& root) {
    return RemoveUnder(root, InRun, [](const DumpNode& n) { return IsLine(n, "141 revision-type ="); });
}

// Strike-through off is what a run has without it (the import sets it off
// in table cells, which the export leaves unwritten).
bool RemoveStrikeThroughOff(DumpNode& root) {
    return RemoveUnder(root, InRun, [](const DumpNode& n) { return n.line == "44 strike-through = 0 local"; });
}

// A run tagged with the initial style as its character style, or with its
// character style reverted after a character style that went on over the
// initial style, or a paragraph tagged with it as its paragraph style: the
// tags a document's initial codes give, which no export writes.
bool RemoveInitialStyleTag(DumpNode& root) {
    const bool runs = RemoveUnder(root, InRun, [](const DumpNode& n) {
        return n.line == "39 character-style = \"InitialStyle\" local" || n.line == "39 character-style = \"\" local";
    });
    const bool paragraphs = RemoveUnder(root, [](const DumpNode& n) { return IsLine(n, "paragraph "); },
                                        [](const DumpNode& n) {
                                            return n.line == "9 paragraph-style = \"InitialStyle\" local";
                                        });
    return runs || paragraphs;
}

// Every transform by its rule name: whether its firing is reported (the
// form rules fire on every dump) and what it does. In order: what goes
// first, then the form of what is left.
struct Transform {
    const char* name;
    bool reported;
    bool (*apply)(DumpNode&, const std::vector<CountedName>& counted);
};

template <bool (*F)(DumpNode&)>
bool Plain(DumpNode& root, const std::vector<CountedName>&) {
    return F(root);
}

const Transform kTransforms[] = {
    {"alternate-format", true, Plain<RemoveAlternateFormat>},
    {"frames", true, Plain<RemoveFrames>},
    {"comments", true, Plain<RemoveComments>},
    {"page-paragraph-borders", true, Plain<RemovePageAndParagraphBorders>},
    {"cell-joins", true, Plain<RemoveCellJoins>},
    {"cell-layout-styles", true, Plain<SpreadCellLayoutStyles>},
    {"column-margins", true, Plain<RemoveCellSideMargins>},
    {"cell-shared-sides", true, Plain<ShareInteriorCellSides>},
    {"default-rows", true, Plain<RemoveDefaultRows>},
    {"note-options", true, Plain<RemoveNoteNumberStyles>},
    {"shared-header-texts", true, Plain<ShareHeaderTexts>},
    {"bookmark-names", true, Plain<NameBookmarksByMark>},
    {"user-field-order", true, Plain<SortUserFields>},
    {"unreferenced-contents", true, Plain<RemoveUnreferencedContents>},
    {"empty-open-paragraph", true, Plain<RemoveEmptyOpenParagraphs>},
    {"last-paragraph-open", false, Plain<OpenLastParagraphs>},
    {"note-page-break", true, Plain<RemoveNotePageBreak>},
    {"typeface-size", true, Plain<RemoveTypefaceAndSize>},
    {"own-font", false, Plain<DropOwnFontFlag>},
    {"tabs-22", true, Plain<CapTabLists>},
    {"layout-ruler", true, Plain<RemoveLayoutRulers>},
    {"indent-stops", true, Plain<RemoveIndentStops>},
    {"edge-stops", true, Plain<RemoveEdgeStops>},
    {"left-special-tab", true, Plain<PlainLeftTabs>},
    {"special-tabs-plain", true, Plain<PlainSpecialTabs>},
    {"single-spacing", true, Plain<RemoveSingleSpacing>},
    {"zero-indents", true, Plain<RemoveZeroIndents>},
    {"strike-through-off", true, Plain<RemoveStrikeThroughOff>},
    {"revision-type", true, Plain<RemoveRevisionType>},
    {"initial-style-tag", true, Plain<RemoveInitialStyleTag>},
    {"empty-summary", true, Plain<RemoveEmptySummaryFields>},
    {"merge-runs", false, Plain<MergeRuns>},
    {"rename", false, RenameCounted},
};

const DumpRule* Listed(const DumpForm& form, const std::string& name) {
    for (const DumpRule& r : form.rules) {
        if (name == r.name) return &r;
    }
    return nullptr;
}

void Print(const DumpNode& node, size_t depth, std::string* out) {
    for (const DumpNode& k : node.children) {
        out->append(2 * depth, ' ');
        *out += k.line + "\n";
        Print(k, depth + 1, out);
    }
}

bool SameTree(const DumpNode& a, const DumpNode& b) {
    if (a.line != b.line || a.children.size() != b.children.size()) return false;
    for (size_t i = 0; i < a.children.size(); ++i) {
        if (!SameTree(a.children[i], b.children[i])) return false;
    }
    return true;
}

void PrintMarked(const DumpNode& node, char mark, size_t depth, std::string* out) {
    *out += std::string(1, mark) + " " + std::string(2 * depth, ' ') + node.line + "\n";
    for (const DumpNode& k : node.children) PrintMarked(k, mark, depth + 1, out);
}

// The children of two nodes with the same line: equal subtrees are matched
// (longest common subsequence) and left out; between two matches, nodes
// with the same line are compared in turn, the rest shown whole. Each
// difference comes under the lines of the nodes it lies in.
void DiffChildren(const DumpNode& a, const DumpNode& b, size_t depth, std::string* out) {
    const size_t n = a.children.size(), m = b.children.size();
    std::vector<std::vector<uint32_t>> common(n + 1, std::vector<uint32_t>(m + 1, 0));
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m; j-- > 0;) {
            common[i][j] = SameTree(a.children[i], b.children[j]) ? common[i + 1][j + 1] + 1
                                                                  : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    std::vector<const DumpNode*> onlyA, onlyB;
    auto flush = [&]() {
        size_t k = 0;
        for (; k < onlyA.size() && k < onlyB.size() && onlyA[k]->line == onlyB[k]->line; ++k) {
            std::string inner;
            DiffChildren(*onlyA[k], *onlyB[k], depth + 1, &inner);
            *out += "  " + std::string(2 * depth, ' ') + onlyA[k]->line + "\n" + inner;
        }
        for (size_t r = k; r < onlyA.size(); ++r) PrintMarked(*onlyA[r], '-', depth, out);
        for (size_t r = k; r < onlyB.size(); ++r) PrintMarked(*onlyB[r], '+', depth, out);
        onlyA.clear();
        onlyB.clear();
    };
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && SameTree(a.children[i], b.children[j])) {
            flush();
            ++i;
            ++j;
        } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
            onlyB.push_back(&b.children[j++]);
        } else {
            onlyA.push_back(&a.children[i++]);
        }
    }
    flush();
}

}  // namespace

DumpNode ParseDump(const std::string& dump) {
    DumpNode root;
    // The open nodes from the root down, with the indent of each.
    std::vector<std::pair<DumpNode*, size_t>> open{{&root, 0}};
    for (const std::string& raw : Lines(dump)) {
        const size_t indent = std::min(raw.find_first_not_of(' '), raw.size());
        const size_t level = indent / 2 + 1;
        while (open.size() > 1 && open.back().second >= level) open.pop_back();
        DumpNode* parent = open.back().first;
        parent->children.push_back(DumpNode{raw.substr(indent), {}});
        open.emplace_back(&parent->children.back(), level);
    }
    return root;
}

std::string PrintDump(const DumpNode& root) {
    std::string out;
    Print(root, 0, &out);
    return out;
}

const std::vector<CountedName>& HostCountedNames() {
    static const std::vector<CountedName> names = {
        {"Text", 1},   {"Frame", 1},    {"Layout", 1},  {"Header", 1}, {"Footer", 1}, {"Note", 1},
        {"Bullet", 1}, {"Footnote", 1}, {"Endnote", 1}, {"Table", 1},  {"Cell", 1},   {"Mark", 1},
        {"Page", 1},   {"Graphic", 1},  {"Field", 1}};
    return names;
}

bool HasDumpTransform(const std::string& name) {
    for (const Transform& t : kTransforms) {
        if (name == t.name) return true;
    }
    return false;
}

std::string CanonicalDump(const std::string& dump, const DumpForm& form, const std::set<std::string>& asked,
                          std::set<std::string>* fired) {
    std::vector<CountedName> counted = HostCountedNames();
    counted.insert(counted.end(), form.counted.begin(), form.counted.end());
    DumpNode root = ParseDump(dump);
    for (const Transform& t : kTransforms) {
        const DumpRule* rule = Listed(form, t.name);
        if (rule == nullptr || (rule->asked && !asked.count(t.name))) continue;
        if (t.apply(root, counted) && t.reported && fired != nullptr) fired->insert(t.name);
    }
    return PrintDump(root);
}

bool SameDump(const std::string& a, const std::string& b) {
    const std::vector<std::string> la = Lines(a), lb = Lines(b);
    if (la.size() != lb.size()) return false;
    for (size_t i = 0; i < la.size(); ++i) {
        if (la[i] != lb[i]) return false;
    }
    return true;
}

std::string DumpLineDiff(const std::string& expected, const std::string& actual) {
    const DumpNode a = ParseDump(expected), b = ParseDump(actual);
    std::string out;
    DiffChildren(a, b, 0, &out);
    return out;
}

}  // namespace qptest

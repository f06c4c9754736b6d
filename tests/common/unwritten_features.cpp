/*
 * Edits a dump tree in place so that one kind of feature at a time is gone or brought to a single
 * form, and tells the caller whether anything was found to change. The public functions recognise
 * nodes by the text of their lines, in the sections "objects", "contents" and "named". These
 * sections refer to one another by quoted name, so a typical function first gathers names in a
 * set, then hands it to the Remove helpers, which clear the sections that use those names. A
 * function that lacks the section it works on returns false and leaves the tree alone. No state
 * passes from one call to the next except through the tree.
 */
#include "tests/common/unwritten_features.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "tests/common/dump_tree.h"

namespace qptest {

using namespace dumptree;

namespace {

bool EndsWith(const std::string& s, const std::string& suffix) {
    // The size test must come first: with a suffix longer than `s` the subtraction would wrap
    // round and `compare` would throw.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// The entry `content "NAME"` of the contents, or null.
DumpNode* ContentOf(DumpNode* contents, const std::string& name) {
    // Accepting null lets callers pass on a missing contents section unchecked. The pointer
    // returned points into `children`, so it holds only until an entry is added to or removed from
    // that vector.
    if (contents == nullptr) return nullptr;
    for (DumpNode& c : contents->children)
        if (c.line == "content " + Quoted(name)) return &c;
    return nullptr;
}

// Whether a content holds text or an embedded object anywhere.
bool HoldsText(const DumpNode& node) {
    // The node's own line is not tested, only those below it, at any depth. An empty `text ""`
    // line counts as text too, since only the opening quote is looked for.
    for (const DumpNode& k : node.children)
        if (StartsWith(k.line, "text \"") || StartsWith(k.line, "embed \"") || HoldsText(k)) return true;
    return false;
}

// Whether a layout names one of the contents as its own ("106 content",
// then `content "NAME"`).
bool HoldsContent(const DumpNode& layout, const std::set<std::string>& names) {
    // Only "106 content" directly under the layout counts. A content held by a layout nested
    // deeper belongs to that inner layout and must not make the outer one match.
    for (const DumpNode& k : layout.children) {
        if (k.line != "106 content") continue;
        for (const DumpNode& c : k.children)
            if (names.count(QuotedAfter(c.line, "content "))) return true;
    }
    return false;
}

// Drops the contents of these names, the objects of these names and the
// layouts that hold them as their content.
bool RemoveContentsAndObjects(DumpNode& root, const std::set<std::string>& gone) {
    bool removed = false;
    if (DumpNode* contents = Section(root, "contents")) {
        auto& kids = contents->children;
        const size_t before = kids.size();
        kids.erase(std::remove_if(kids.begin(), kids.end(),
                                  [&](const DumpNode& c) { return gone.count(QuotedAfter(c.line, "content ")) != 0; }),
                   kids.end());
        removed = kids.size() != before;
    }
    if (DumpNode* objects = Section(root, "objects")) {
        // The call stands to the left of `||` on purpose: with `removed` first, a content already
        // dropped would short-circuit the test and the objects would stay.
        removed = RemoveNodes(*objects, [&](const DumpNode& n) {
                      return gone.count(SegmentName(n.line)) != 0 ||
                             (StartsWith(n.line, "6(") && EndsWith(n.line, ") layout") && HoldsContent(n, gone));
                  }) ||
                  removed;
    }
    return removed;
}

// Drops the named entries of these names or under objects of these names.
bool RemoveNamedEntries(DumpNode& root, const std::set<std::string>& gone) {
    DumpNode* named = Section(root, "named");
    if (named == nullptr) return false;
    auto& kids = named->children;
    const size_t before = kids.size();
    kids.erase(std::remove_if(kids.begin(), kids.end(),
                              [&](const DumpNode& e) {
                                  // An entry goes for its own name or for a name in its path, so
                                  // entries that sit under a removed object do not outlive it.
                                  return gone.count(EntryName(e.line)) || PathHolds(EntryPath(e.line), gone);
                              }),
               kids.end());
    return kids.size() != before;
}

// Drops only the places in the text where these objects are embedded. The objects and their named
// entries stay, so callers that want them gone remove those separately.
bool RemoveEmbeds(DumpNode& root, const std::set<std::string>& gone) {
    DumpNode* contents = Section(root, "contents");
    if (contents == nullptr) return false;
    return RemoveNodes(*contents,
                       [&](const DumpNode& n) { return StartsWith(n.line, "embed \"") && gone.count(QuotedAfter(n.line, "embed ")); });
}

// Renames through the whole tree, with the quotes as part of the match, so that renaming "Text1"
// leaves "Text12" alone. The pairs are applied one after another, so a new name that is also an
// old one could be renamed again; the map from ShareHeaderTexts has no such name.
void ReplaceQuoted(DumpNode& node, const std::map<std::string, std::string>& names) {
    for (const auto& m : names) {
        const std::string from = Quoted(m.first), to = Quoted(m.second);
        // The search resumes after the inserted text, so a replacement is not matched again and
        // the loop ends even when both names are equal.
        for (size_t at = node.line.find(from); at != std::string::npos; at = node.line.find(from, at + to.size()))
            node.line.replace(at, from.size(), to);
    }
    for (DumpNode& k : node.children) ReplaceQuoted(k, names);
}

// A cell layout "6(25,ROW,COLUMN) layout": its row and column.
bool CellPosition(const std::string& line, int* row, int* col) {
    // "6(25,2,1) layout" gives row 2, column 1. The ending is checked apart because sscanf already
    // returns 2 once both numbers are read, whatever follows them.
    return StartsWith(line, "6(25,") && EndsWith(line, ") layout") &&
           std::sscanf(line.c_str(), "6(25,%d,%d)", row, col) == 2;
}

// Calls fn(cell, row, column) for every cell layout of the objects.
void ForEachCell(DumpNode& node, const std::function<void(DumpNode&, int, int)>& fn) {
    for (DumpNode& k : node.children) {
        int row = 0, col = 0;
        // `fn` runs before the descent, so cells nested in this one are visited in the state `fn`
        // left them. It may change the cell's children, but must not add or remove siblings, as
        // this loop is walking them.
        if (CellPosition(k.line, &row, &col)) fn(k, row, col);
        ForEachCell(k, fn);
    }
}

// The property of a line "NUMBER name = value local": its part before " = ".
std::string PropertyOf(const std::string& line) {
    // "14 left-margin = 5L local" gives "14 left-margin". A line without a value, such as "76
    // border", gives an empty string, which callers must not take for a property.
    const size_t at = line.find(" = ");
    return at == std::string::npos ? std::string() : line.substr(0, at);
}

}  // namespace

// Drops row layouts that say nothing beyond the defaults. The match is strict: exactly these five
// lines, in this order, with nothing beneath them. A row with one value changed, missing or added
// is kept.
bool RemoveDefaultRows(DumpNode& root) {
    DumpNode* objects = Section(root, "objects");
    if (objects == nullptr) return false;
    static const std::vector<std::string> kDefaults = {"12 length = 0L local", "73 row-spans-pages = 0 local",
                                                       "97 heading-row = 0 local", "193 grow-down = 0 local",
                                                       "467 resizable = 1 local"};
    return RemoveNodes(*objects, [](const DumpNode& n) {
        if (!StartsWith(n.line, "6(24,") || !EndsWith(n.line, ") layout") || n.children.size() != kDefaults.size())
            return false;
        for (size_t i = 0; i < kDefaults.size(); ++i)
            if (n.children[i].line != kDefaults[i] || !n.children[i].children.empty()) return false;
        return true;
    });
}

// Takes joins and cells without text out of the table grids, then the contents those cells named
// and the layouts holding them.
bool RemoveCellJoins(DumpNode& root) {
    DumpNode* named = Section(root, "named");
    if (named == nullptr) return false;
    DumpNode* contents = Section(root, "contents");
    bool removed = false;
    std::set<std::string> gone;
    for (DumpNode& entry : named->children) {
        if (!StartsWith(entry.line, "table \"")) continue;
        for (DumpNode& grid : entry.children) {
            if (!StartsWith(grid.line, "grid ")) continue;
            auto& cells = grid.children;
            const size_t before = cells.size();
            cells.erase(std::remove_if(cells.begin(), cells.end(),
                                       [&](const DumpNode& cell) {
                                           // The predicate does two jobs: it decides whether the
                                           // line goes and collects the texts of empty cells in
                                           // `gone`. A cell that names no text at all is dropped
                                           // as well.
                                           if (StartsWith(cell.line, "join ")) return true;
                                           if (!StartsWith(cell.line, "cell ")) return false;
                                           for (const DumpNode& k : cell.children) {
                                               const std::string text = QuotedAfter(k.line, "text ");
                                               if (text.empty()) continue;
                                               // A text whose content cannot be found counts as
                                               // empty, just like one with neither text nor an
                                               // embedded object in it.
                                               const DumpNode* content = ContentOf(contents, text);
                                               if (content != nullptr && HoldsText(*content)) return false;
                                               gone.insert(text);
                                           }
                                           return true;
                                       }),
                        cells.end());
            removed = removed || cells.size() != before;
        }
    }
    return RemoveContentsAndObjects(root, gone) || removed;
}

// Replaces a shared cell style by its values: where a node has a "297 default-cell-layout" line,
// the style's values are copied into the cells directly under that node, and the style itself is
// then removed.
bool SpreadCellLayoutStyles(DumpNode& root) {
    DumpNode* objects = Section(root, "objects");
    if (objects == nullptr) return false;
    std::set<std::string> styles;
    std::function<void(DumpNode&)> walk = [&](DumpNode& node) {
        for (DumpNode& content : node.children) {
            auto& kids = content.children;
            const auto tag = std::find_if(kids.begin(), kids.end(), [](const DumpNode& n) {
                return StartsWith(n.line, "297 default-cell-layout = \"");
            });
            if (tag == kids.end()) {
                walk(content);
                continue;
            }
            // The name is copied before the erase, which invalidates `tag`. The search for the
            // style has to follow the erase too, because erasing shifts the siblings that `style`
            // may point to.
            const std::string name = QuotedAfter(tag->line, "297 default-cell-layout = ");
            kids.erase(tag);
            styles.insert(name);
            const DumpNode* style = nullptr;
            std::function<void(const DumpNode&)> find = [&](const DumpNode& n) {
                for (const DumpNode& k : n.children) {
                    if (SegmentName(k.line) == name) style = &k;
                    if (style == nullptr) find(k);
                }
            };
            find(content);
            if (style == nullptr) continue;
            // A copy, not a reference: the style may lie inside one of the cells, whose children
            // move in memory when the missing values are inserted.
            const std::vector<DumpNode> values = style->children;
            for (DumpNode& cell : kids) {
                int row = 0, col = 0;
                if (!CellPosition(cell.line, &row, &col)) continue;
                std::vector<DumpNode> missing;
                for (const DumpNode& v : values) {
                    const std::string property = PropertyOf(v.line);
                    // The cell's own value wins. With a style of left-margin 5 and right-margin 5
                    // and a cell that sets left-margin 9, only right-margin is copied. Lines
                    // without " = " are not copied.
                    const bool has = std::any_of(cell.children.begin(), cell.children.end(), [&](const DumpNode& c) {
                        return PropertyOf(c.line) == property;
                    });
                    if (!property.empty() && !has) missing.push_back(v);
                }
                // Inserted in front as one block, which keeps the style's order and leaves the
                // cell's own lines in theirs.
                cell.children.insert(cell.children.begin(), missing.begin(), missing.end());
            }
        }
    };
    walk(*objects);
    if (styles.empty()) return false;
    // The styles go only after the whole walk, since several nodes may name the same one and still
    // need to read its values.
    RemoveNodes(*objects, [&](const DumpNode& n) { return styles.count(SegmentName(n.line)) != 0; });
    RemoveNamedEntries(root, styles);
    return true;
}

// Only the left and right margins set directly on a cell go; its other properties are kept.
bool RemoveCellSideMargins(DumpNode& root) {
    DumpNode* objects = Section(root, "objects");
    if (objects == nullptr) return false;
    bool removed = false;
    ForEachCell(*objects, [&](DumpNode& cell, int, int) {
        auto& kids = cell.children;
        const size_t before = kids.size();
        kids.erase(std::remove_if(kids.begin(), kids.end(),
                                  [](const DumpNode& n) {
                                      return StartsWith(n.line, "14 left-margin =") ||
                                             StartsWith(n.line, "16 right-margin =");
                                  }),
                   kids.end());
        removed = removed || kids.size() != before;
    });
    return removed;
}

// Leaves a side shared by two cells to the cell on its left or above it: a cell beyond column 0
// gives up its left side, one beyond row 0 its top. The table's outer left and top sides stay with
// the first column and row.
bool ShareInteriorCellSides(DumpNode& root) {
    DumpNode* objects = Section(root, "objects");
    if (objects == nullptr) return false;
    bool changed = false;
    ForEachCell(*objects, [&](DumpNode& cell, int row, int col) {
        for (DumpNode& border : cell.children) {
            if (border.line != "76 border") continue;
            // Side bits: 1 left, 2 right, 4 top, 8 bottom.
            unsigned drop = (col > 0 ? 1u : 0u) | (row > 0 ? 4u : 0u);
            auto& lines = border.children;
            const size_t before = lines.size();
            lines.erase(std::remove_if(lines.begin(), lines.end(),
                                       [&](const DumpNode& n) {
                                           return ((drop & 1u) && n.line == "384 left-line") ||
                                                  ((drop & 4u) && n.line == "385 top-line");
                                       }),
                        lines.end());
            for (DumpNode& n : lines) {
                unsigned sides = 0;
                if (std::sscanf(n.line.c_str(), "100 sides = %u local", &sides) != 1) continue;
                // For the cell at row 2, column 3, `drop` is 1 + 4 = 5, so sides 15 become 10
                // (right and bottom). At row 0, column 0 nothing is dropped and the line comes out
                // as it was.
                const std::string line = "100 sides = " + std::to_string(sides & ~drop) + " local";
                changed = changed || line != n.line;
                n.line = line;
            }
            changed = changed || lines.size() != before;
        }
    });
    return changed;
}

// `bookmark "a" mark "b"` becomes `bookmark "b" mark "b"`. Bookmarks with no mark, or an empty
// one, keep their line, and whatever followed the mark is not carried over.
bool NameBookmarksByMark(DumpNode& root) {
    DumpNode* named = Section(root, "named");
    if (named == nullptr) return false;
    bool changed = false;
    for (DumpNode& e : named->children) {
        const std::string mark = QuotedAfter(e.line, " mark ");
        if (!StartsWith(e.line, "bookmark \"") || mark.empty()) continue;
        const std::string line = "bookmark " + Quoted(mark) + " mark " + Quoted(mark);
        changed = changed || line != e.line;
        e.line = line;
    }
    return changed;
}

// Sorts user fields by their whole line, but only within a run of neighbours: in b, a, other
// entry, d, c the result is a, b, other entry, c, d. Entries of other kinds keep their places.
bool SortUserFields(DumpNode& root) {
    DumpNode* named = Section(root, "named");
    if (named == nullptr) return false;
    auto& kids = named->children;
    const auto isField = [](const DumpNode& n) { return StartsWith(n.line, "user-field \""); };
    bool changed = false;
    for (auto from = kids.begin(); from != kids.end();) {
        if (!isField(*from)) {
            ++from;
            continue;
        }
        auto to = std::find_if_not(from, kids.end(), isField);
        const auto less = [](const DumpNode& a, const DumpNode& b) { return a.line < b.line; };
        // Tested first so that true is returned only for an order that really changes.
        if (!std::is_sorted(from, to, less)) {
            std::stable_sort(from, to, less);
            changed = true;
        }
        from = to;
    }
    return changed;
}

// Strips the name from bullet definitions, keeping what starts at " @ ", and empties the contents
// they name without removing them. The new line no longer begins with `bullet-definition "`, so a
// second call finds nothing to do.
bool RemoveNoteNumberStyles(DumpNode& root) {
    DumpNode* named = Section(root, "named");
    if (named == nullptr) return false;
    DumpNode* contents = Section(root, "contents");
    bool changed = false;
    for (DumpNode& e : named->children) {
        if (!StartsWith(e.line, "bullet-definition \"")) continue;
        const size_t at = e.line.find(" @ ");
        e.line = "bullet-definition" + (at == std::string::npos ? std::string() : e.line.substr(at));
        changed = true;
        for (const DumpNode& k : e.children)
            if (DumpNode* text = ContentOf(contents, QuotedAfter(k.line, "text "))) text->children.clear();
    }
    return changed;
}

// Makes headers and footers with equal text use one content, the first met in the named section.
// Contents without text are not shared.
bool ShareHeaderTexts(DumpNode& root) {
    DumpNode* named = Section(root, "named");
    DumpNode* contents = Section(root, "contents");
    if (named == nullptr || contents == nullptr) return false;
    std::map<std::string, std::string> firstOf;  // printed paragraphs -> the first text of them
    std::map<std::string, std::string> same;     // a later text -> the first
    for (const DumpNode& e : named->children) {
        for (const DumpNode& k : e.children) {
            if (!StartsWith(k.line, "kind \"Header\"") && !StartsWith(k.line, "kind \"Footer\"")) continue;
            const std::string name = QuotedAfter(k.line, "content ");
            const DumpNode* content = ContentOf(contents, name);
            if (content == nullptr || !HoldsText(*content) || same.count(name)) continue;
            DumpNode paragraphs;
            // The paragraphs are printed under a nameless node, so that the content's own name,
            // which differs between duplicates, takes no part in the comparison.
            paragraphs.children = content->children;
            const std::string printed = PrintDump(paragraphs);
            // `emplace` keeps an entry that is already there, so `it` gives the first text with
            // this print. If that is `name` itself, used by two headers, it is not recorded as its
            // own duplicate.
            const auto it = firstOf.emplace(printed, name).first;
            if (it->second != name) same[name] = it->second;
        }
    }
    if (same.empty()) return false;
    std::set<std::string> gone;
    for (const auto& m : same) gone.insert(m.first);
    // Removal must come before renaming. Renaming first would turn the duplicates' own `content
    // "NAME"` lines into the first text's name, and the old names in `gone` would then match
    // nothing.
    RemoveContentsAndObjects(root, gone);
    ReplaceQuoted(root, same);
    return true;
}

// Page layouts with a border, background or shadow are treated in two ways: those embedded in the
// text are removed outright, the others only lose that look. Paragraph lines that hold a border
// are removed whole.
bool RemovePageAndParagraphBorders(DumpNode& root) {
    DumpNode* named = Section(root, "named");
    DumpNode* objects = Section(root, "objects");
    DumpNode* contents = Section(root, "contents");
    if (named == nullptr || objects == nullptr) return false;
    std::set<std::string> layouts;
    for (const DumpNode& e : named->children)
        if (StartsWith(e.line, "page-layout \"")) layouts.insert(EntryName(e.line));
    const auto isLook = [](const DumpNode& n) {
        return n.line == "76 border" || n.line == "81 background" || n.line == "82 shadow";
    };
    // Page layouts with a border or background of their own, and those of
    // them that the text begins.
    std::set<std::string> bordered, gone;
    std::function<void(const DumpNode&)> find = [&](const DumpNode& node) {
        for (const DumpNode& k : node.children) {
            if (layouts.count(SegmentName(k.line)) && std::any_of(k.children.begin(), k.children.end(), isLook))
                bordered.insert(SegmentName(k.line));
            find(k);
        }
    };
    find(*objects);
    std::function<void(const DumpNode&)> embedded = [&](const DumpNode& node) {
        for (const DumpNode& k : node.children) {
            const std::string name = QuotedAfter(k.line, "embed ");
            if (StartsWith(k.line, "embed \"") && bordered.count(name)) gone.insert(name);
            embedded(k);
        }
    };
    if (contents != nullptr) embedded(*contents);
    // `gone` must be complete by now, as it is read from the embeds that this call removes. In the
    // lines below the call again precedes `|| changed`, so that it runs in any case.
    bool changed = RemoveEmbeds(root, gone);
    changed = RemoveNamedEntries(root, gone) || changed;
    changed = RemoveNodes(*objects, [&](const DumpNode& n) { return gone.count(SegmentName(n.line)) != 0; }) || changed;
    // The document's own page layouts keep their pages, without the look.
    std::function<void(DumpNode&, bool)> strip = [&](DumpNode& node, bool inLayout) {
        for (DumpNode& k : node.children) {
            const bool layout = layouts.count(SegmentName(k.line)) != 0;
            // The left and right pages count only directly under a page layout; `inLayout` is true
            // for that one level. Elsewhere, lines with the same beginning keep their borders.
            const bool page = inLayout && (StartsWith(k.line, "14 left-page") || StartsWith(k.line, "16 right-page"));
            if (layout || page) {
                const size_t before = k.children.size();
                k.children.erase(std::remove_if(k.children.begin(), k.children.end(), isLook), k.children.end());
                changed = changed || k.children.size() != before;
            }
            strip(k, layout);
        }
    };
    strip(*objects, false);
    if (contents != nullptr) {
        changed = RemoveNodes(*contents, [](const DumpNode& n) {
                      return n.line == "37 paragraph-lines" &&
                             std::any_of(n.children.begin(), n.children.end(),
                                         [](const DumpNode& k) { return k.line == "76 border"; });
                  }) ||
                  changed;
    }
    return changed;
}

// Removes comments with all that hangs on them: the embeds in the text, the named entries, the
// contents with their words, and the objects. The names of the texts stand only under the named
// entries here, so they are collected before those entries go.
bool RemoveComments(DumpNode& root) {
    DumpNode* named = Section(root, "named");
    if (named == nullptr) return false;
    std::set<std::string> notes, texts;
    for (const DumpNode& e : named->children) {
        if (!StartsWith(e.line, "comment-note \"")) continue;
        notes.insert(EntryName(e.line));
        for (const DumpNode& k : e.children)
            if (StartsWith(k.line, "text \"")) texts.insert(QuotedAfter(k.line, "text "));
    }
    if (notes.empty()) return false;
    RemoveEmbeds(root, notes);
    RemoveNamedEntries(root, notes);
    // Notes and their texts go in one set because objects may bear the name of either, or be
    // layouts that hold one of the texts.
    std::set<std::string> gone = texts;
    gone.insert(notes.begin(), notes.end());
    RemoveContentsAndObjects(root, gone);
    return true;
}

}  // namespace qptest

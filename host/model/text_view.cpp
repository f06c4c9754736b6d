// The plain-text view: the main body, one paragraph a line (a line or page
// break ends its line too), in UTF-8, then the other bodies marked as roots
// of kind 106 in their order; a table placed in the text, or a table that is
// a body itself (a worksheet), gives one line per row with its cells
// separated by tabs; the contents of other objects placed in the
// text (notes, frames, footnotes) follow the main body, in the order they
// were placed, and then the headers and footers, in the order their
// sub-layouts were made.
//
// Text in the two symbol typefaces of the WordPerfect sets 3 and 4 holds the
// set's character number + 33; it shows as the Unicode value that the set's
// code-set table in the application directory the view is given (the
// host's own, never the one the last road left behind) holds for it.
#include "host/model/text_view.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/model/store.h"

namespace qphost {
namespace {

// Windows ANSI (code page 1252) 0x80-0x9F; the bytes it leaves undefined
// become U+FFFD. Every other byte is the code point of the same value.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

void PutUtf8(uint32_t cp, std::string* out) {
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void PutAnsi(std::string_view text, std::string* out) {
    size_t i = 0;
    while (i < text.size()) {
        // A run of ASCII goes over as it is.
        size_t ascii = i;
        while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
        out->append(text.data() + i, ascii - i);
        if (ascii == text.size()) break;
        const unsigned char ch = static_cast<unsigned char>(text[ascii]);
        PutUtf8(ch < 0xA0 ? kCp1252High[ch - 0x80] : ch, out);
        i = ascii + 1;
    }
}

// The typefaces that show a WordPerfect character set, the set's table
// file, and where a character lies in the typeface.
struct SymbolFace {
    const char* typeface;
    const char* table;
};
constexpr SymbolFace kSymbolFaces[] = {
    {"MerrowWP Box", "qpd-103.cst"},
    {"MerrowWP Type", "qpd-104.cst"},
};
constexpr size_t kSymbolFaceCount = sizeof kSymbolFaces / sizeof kSymbolFaces[0];
constexpr unsigned char kSymbolOffset = 33;
// The to-Unicode part of a code-set table file (tag byte 0, u16 byte count
// N, N/2 u16 values); empty when the file is missing, short or malformed.
std::vector<uint16_t> ReadToUnicode(const std::string& path) {
    std::vector<uint16_t> values;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return values;
    unsigned char header[3];
    std::vector<unsigned char> body;
    if (std::fread(header, 1, sizeof header, f) == sizeof header && header[0] == 0) {
        body.resize(static_cast<size_t>(header[1] | (header[2] << 8)));
        if (body.size() % 2 != 0 || std::fread(body.data(), 1, body.size(), f) != body.size()) body.clear();
    }
    std::fclose(f);
    for (size_t at = 0; at + 1 < body.size(); at += 2) {
        values.push_back(static_cast<uint16_t>(body[at] | (body[at + 1] << 8)));
    }
    return values;
}

}  // namespace

std::string AnsiToUtf8(const std::string& text) {
    std::string out;
    PutAnsi(text, &out);
    return out;
}

class TextViewWriter {
public:
    TextViewWriter(const Store& store, std::string appDir, const std::function<void(std::string_view)>* sink = nullptr)
        : s_(store), appDir_(std::move(appDir)), sink_(sink) {}

    std::string Write() {
        const Content* main = s_.MainContent();
        CellPlace cell;
        const bool compactMain = main == nullptr && s_.CompactMain(&cell);
        if (main == nullptr && !compactMain) return std::string();
        std::string out;
        if (sink_ == nullptr) out.reserve(TextSize());
        if (main != nullptr) {
            Body(*main, &out);
        } else {
            CompactBody(cell, &out);
        }
        // Later bodies (a worksheet split into several tables), in order.
        for (const RootEntry& root : s_.Roots()) {
            if (root.kind != kKindContent) continue;
            const Content* c = s_.FindContent(root.name);
            if (c != nullptr && !visited_.count(c)) Body(*c, &out);
            if (c == nullptr && s_.CompactTextNamed(root.name, &cell)) CompactBody(cell, &out);
        }
        for (size_t i = 0; i < later_.size(); ++i) WriteContent(*later_[i], false, &out);
        for (const auto& n : s_.NamedObjects()) {
            if (n->role != NamedRole::Header && n->role != NamedRole::Footer) continue;
            const Content* c = LayoutContent(*n->node);
            if (c != nullptr && !visited_.count(c)) WriteContent(*c, false, &out);
        }
        if (sink_ != nullptr && !out.empty()) {
            (*sink_)(out);
            out.clear();
        }
        return out;
    }

private:
    // A body: a table's rows when it is a table's content (a worksheet),
    // then any text of its own.
    void Body(const Content& c, std::string* out) {
        if (const Table* table = TableOf(c)) {
            visited_.insert(&c);
            Rows(*table, out);
            visited_.erase(&c);
        }
        WriteContent(c, false, out);
    }

    // A compact cell's text as a body.
    void CompactBody(const CellPlace& place, std::string* out) {
        const Table& t = *s_.Tables().Numbered(place.table);
        CompactText(t, place, t.compact[place.row][place.col], false, out);
    }

    // The table whose content (106) `c` is, or null.
    const Table* TableOf(const Content& c) const {
        for (const auto& t : s_.Tables().All()) {
            if (t->contentNode != nullptr && t->contentNode->content == &c) return t.get();
        }
        return nullptr;
    }

    // About the size of the view: the bytes of every text run.
    size_t TextSize() const {
        size_t size = 0;
        auto add = [&size](const FribList& fribs, size_t first, size_t count) {
            for (size_t i = first; i < first + count; ++i) size += fribs.Text(i).size() + 1;
        };
        for (const Content* c : s_.Contents()) {
            if (c != nullptr) add(c->fribs.List(), c->fribs.First(), c->fribs.size());
        }
        s_.EachCompactCell([&](const Table&, const CellPlace&, const CompactCell& cell) {
            if (cell.LoneRun()) {
                size += cell.fribCount + 1;
            } else {
                add(s_.Fribs(), cell.fribFirst, cell.fribCount);
            }
        });
        return size;
    }

    // The node of an object placed in the text: a layout, comment note or
    // footnote the host named, or a footnote selected by name; or null.
    const Node* Placed(const std::string& name) const {
        for (uint16_t kind : {uint16_t{6}, uint16_t{17}, uint16_t{228}}) {
            if (const Named* n = s_.FindNamed(kind, name)) return n->node;
        }
        // Of several, the one first in path order.
        const std::string segment = "228:" + name;
        const Node* found = nullptr;
        std::string foundPath;
        s_.Tree().Walk([&](const Node& n, const std::string& path) {
            if (n.segment == segment && (found == nullptr || path < foundPath)) {
                found = &n;
                foundPath = path;
            }
        });
        return found;
    }

    // The text of a placed object: a note's own text, else the content its
    // property 106 names, else its own content (106 selected without one).
    const Content* LayoutContent(const Node& node) const {
        const Named* n = s_.NamedOf(&node);
        if (n != nullptr && n->content != nullptr) return n->content;
        const ObjectData* data = node.objects.Find(PathTable::kSelf);
        if (data != nullptr) {
            auto it = data->props.find(kKindContent);
            if (it != data->props.end() && it->second.type == Value::Type::String) {
                if (const Content* c = s_.FindContent(it->second.text)) return c;
            }
        }
        return s_.OwnContent(&node);
    }

    // The symbol typeface in force in a frib written in `chars` in a
    // paragraph of `para`, or -1; runs in a row mostly share their states.
    int SymbolFace(const FormatState* chars, const FormatState* para) {
        const std::pair<const FormatState*, const FormatState*> key(chars, para);
        if (key == lastStates_) return lastFace_;
        auto known = faces_.find(key);
        int found = -1;
        if (known != faces_.end()) {
            found = known->second;
        } else {
            const std::optional<PositionValue> face =
                s_.CharacterValueIn(chars, para, PathKinds{kKindFont}, kPropName);
            if (face && face->value.type == Value::Type::String) {
                for (size_t i = 0; i < kSymbolFaceCount; ++i) {
                    if (face->value.text == kSymbolFaces[i].typeface) found = static_cast<int>(i);
                }
            }
            faces_.emplace(key, found);
        }
        lastStates_ = key;
        lastFace_ = found;
        return found;
    }

    // A run in a symbol typeface: each character through its set's table;
    // one the table does not hold shows as the code page's character.
    void PutSymbols(std::string_view text, size_t face, std::string* out) {
        if (!tableRead_[face]) {
            tables_[face] = ReadToUnicode(appDir_ + "/" + kSymbolFaces[face].table);
            tableRead_[face] = true;
        }
        const std::vector<uint16_t>& table = tables_[face];
        for (const char ch : text) {
            const unsigned char b = static_cast<unsigned char>(ch);
            const uint16_t u = b >= kSymbolOffset && b - kSymbolOffset < static_cast<int>(table.size())
                                   ? table[b - kSymbolOffset] : 0;
            if (u != 0) {
                PutUtf8(u, out);
            } else {
                PutAnsi(std::string(1, ch), out);
            }
        }
    }

    // Text of a content; `inCell` joins its paragraphs with spaces.
    void WriteContent(const Content& c, bool inCell, std::string* out) {
        if (!visited_.insert(&c).second) return;  // a content placed in itself
        Runs(c.fribs.List(), c.fribs.First(), c.fribs.size(), inCell, out, [&](size_t i) {
            return SymbolFace(c.charAt[i], s_.ParagraphStateAt(c, i));
        });
    }

    // The text of a compact cell, read where its table keeps it; `inCell`
    // as WriteContent's.
    void CompactText(const Table& t, const CellPlace& place, const CompactCell& cell, bool inCell,
                     std::string* out) {
        // Once, as WriteContent a content.
        std::vector<bool>& shown = compactShown_[place.table];
        if (shown.empty()) shown.resize(size_t{t.rows} * t.cols);
        const size_t at = size_t{place.row} * t.cols + place.col;
        if (shown[at]) return;
        shown[at] = true;
        const CellLook look = s_.CompactLook(place);
        if (cell.LoneRun()) {
            std::string line;
            PutRun(s_.Fribs().CharsAt(cell.fribFirst, cell.fribCount),
                   SymbolFace(look.runState, look.paraState), &line);
            EndLine(inCell, &line, out);
            return;
        }
        Runs(s_.Fribs(), cell.fribFirst, cell.fribCount, inCell, out, [&](size_t i) {
            return SymbolFace(s_.Fribs().State(cell.fribFirst + i), s_.CompactParagraphStateAt(place, i));
        });
    }

    // A run of text; face: its symbol typeface, or -1.
    void PutRun(std::string_view text, int face, std::string* line) {
        if (face < 0) {
            PutAnsi(text, line);
        } else {
            PutSymbols(text, static_cast<size_t>(face), line);
        }
    }

    // The `count` fribs of `fribs` from `first`; faceAt(i) is the symbol
    // typeface of the i-th of them.
    template <typename FaceAt>
    void Runs(const FribList& fribs, size_t first, size_t count, bool inCell, std::string* out,
              const FaceAt& faceAt) {
        std::string line;
        bool open = false;
        for (size_t n = 0; n < count; ++n) {
            const size_t i = first + n;
            const FribKind kind = fribs.Kind(i);
            open = true;
            switch (kind) {
            case FribKind::Text: PutRun(fribs.Text(i), faceAt(n), &line); break;
            case FribKind::Tab:
            case FribKind::SpecialTab: line += '\t'; break;
            case FribKind::HardSpace: PutUtf8(0xA0, &line); break;
            case FribKind::Break: {
                const FribList::Numbers words = fribs.Words(i);
                // A page ends its line as well.
                if (!words.empty() && (words[0] == kBreakLine || words[0] == kBreakPage))
                    line += inCell ? ' ' : '\n';
                break;
            }
            case FribKind::Unicode: {
                const std::string_view text = fribs.Text(i);
                if (text.size() == 2) {
                    PutUtf8(static_cast<unsigned char>(text[0]) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 8),
                            &line);
                }
                break;
            }
            case FribKind::Embed: Embedded(std::string(fribs.Text(i)), inCell, &line, out); break;
            case FribKind::ParaEnd:
                if (inCell) {
                    line += ' ';
                } else {
                    *out += line + '\n';
                    line.clear();
                    Flush(out);
                }
                open = false;
                break;
            default: break;
            }
        }
        if (inCell || open || !line.empty()) EndLine(inCell, &line, out);
    }

    // The last line of a text: in a cell without its trailing spaces, else
    // with its line end.
    static void EndLine(bool inCell, std::string* line, std::string* out) {
        if (inCell) {
            while (!line->empty() && line->back() == ' ') line->pop_back();
            *out += *line;
        } else {
            *out += *line + '\n';
        }
    }

    // An object placed in the text: a table's rows in place, another
    // object's content after the main body.
    void Embedded(const std::string& name, bool inCell, std::string* line, std::string* out) {
        const Named* table = s_.FindNamed(kKindLayout, name);
        if (table != nullptr && table->table != nullptr) {
            if (inCell) return;  // a table in a cell: its text is not shown
            if (!line->empty()) {
                *out += *line + '\n';
                line->clear();
            }
            Rows(*table->table, out);
            return;
        }
        const Node* layout = Placed(name);
        if (layout == nullptr) return;
        const Content* own = LayoutContent(*layout);
        if (own != nullptr && !inCell) later_.push_back(own);
    }

    // A table: a line per row, every column's cell text (empty for a cell
    // with none) separated by tabs.
    void Rows(const Table& t, std::string* out) {
        for (uint32_t row = 0; row < t.rows; ++row) {
            for (uint32_t col = 0; col < t.cols; ++col) {
                if (col > 0) *out += '\t';
                const uint16_t r = static_cast<uint16_t>(row), c = static_cast<uint16_t>(col);
                if (const CompactCell* compact = s_.CompactAt(t, r, c)) {
                    if (compact->textNumber != 0) CompactText(t, CellPlace{t.number, r, c}, *compact, true, out);
                    continue;
                }
                const GridObject* cell = s_.FindGridCell(t, r, c);
                const Content* text = cell == nullptr ? nullptr : s_.CellText(*cell);
                CellPlace other;
                if (text != nullptr) {
                    WriteContent(*text, true, out);
                } else if (cell != nullptr && s_.CellCompactText(*cell, &other)) {
                    const Table& at = *s_.Tables().Numbered(other.table);
                    CompactText(at, other, at.compact[other.row][other.col], true, out);
                }
            }
            *out += '\n';
            Flush(out);
        }
    }

    // Hands a full buffer of whole lines to the sink (a cell's text never
    // reaches here: it is part of its row's line).
    void Flush(std::string* out) {
        if (sink_ == nullptr || out->size() < kFlushBytes) return;
        (*sink_)(*out);
        out->clear();
    }

    static constexpr size_t kFlushBytes = 1u << 16;
    const Store& s_;
    const std::string appDir_;
    const std::function<void(std::string_view)>* sink_;
    std::vector<uint16_t> tables_[kSymbolFaceCount];
    bool tableRead_[kSymbolFaceCount] = {};
    std::vector<const Content*> later_;
    std::set<const Content*> visited_;
    // The compact cells whose text was written, by table, row by row.
    std::map<uint32_t, std::vector<bool>> compactShown_;
    std::map<std::pair<const FormatState*, const FormatState*>, int> faces_;
    std::pair<const FormatState*, const FormatState*> lastStates_{nullptr, nullptr};
    int lastFace_ = -1;
};

std::string Store::TextView(const std::string& appDir) const {
    return TextViewWriter(*this, appDir.empty() ? DefaultAppDir() : appDir).Write();
}

std::string Store::TextView() const { return TextView(std::string()); }

void Store::WriteTextView(const std::string& appDir, const std::function<void(std::string_view)>& sink) const {
    TextViewWriter(*this, appDir.empty() ? DefaultAppDir() : appDir, &sink).Write();
}

}  // namespace qphost

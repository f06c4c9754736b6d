/*
 * Brings worksheet cells from three text forms, a CSV, a dump and a tabbed view, to one map keyed
 * by row and column, and decides whether two cell texts mean the same value. CSV is split into
 * records first, the dump is read in one pass and joined by content name in a second, and the
 * tabbed view goes straight into the map. All three leave out empty texts, so an empty cell and a
 * missing key look alike to a comparison. Agreement is tried as equal text, then as numbers, then
 * with a date on the oracle's side.
 */
#include "tests/kq3samples/sheet_cells.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace kq3samples {

namespace {

// One CSV record: its fields and whether each was quoted.
struct CsvRecord {
    std::vector<std::string> fields;
    // Runs parallel to fields: endField pushes to both, so one index serves both.
    std::vector<bool> quoted;
};

std::vector<CsvRecord> ParseCsv(const std::string& csv) {
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::string field;
    bool quoted = false;
    bool inQuotes = false;
    bool any = false;  // the record has begun
    auto endField = [&]() {
        record.fields.push_back(field);
        record.quoted.push_back(quoted);
        field.clear();
        quoted = false;
    };
    // A line on which nothing has begun adds no record, so blank lines take no row number. The
    // call after the loop picks up a last record without a line break, and adds nothing when the
    // text ended with one.
    auto endRecord = [&]() {
        if (any) {
            endField();
            records.push_back(record);
        }
        record = CsvRecord();
        any = false;
    };
    for (size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        // Inside quotes commas, line breaks and carriage returns are plain text; a quote alone
        // closes, and two in a row give one quote, the second being skipped.
        if (inQuotes) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < csv.size() && csv[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                inQuotes = false;
            }
            continue;
        }
        // Setting any here lets a record that is just "" count as one empty field rather than as a
        // blank line.
        if (c == '"') {
            inQuotes = true;
            quoted = true;
            any = true;
        } else if (c == ',') {
            endField();
            any = true;
        } else if (c == '\n') {
            // A carriage return outside quotes is dropped without setting any, so CR LF ends a
            // record as LF does, and a line holding just a CR is still blank.
            endRecord();
        } else if (c != '\r') {
            field += c;
            any = true;
        }
    }
    endRecord();
    return records;
}

// One field that is quoted or out of sequence turns the whole record into data: "Col1,Col3" fails
// at the second field, where Col2 is due.
bool IsColumnHeader(const CsvRecord& r) {
    for (size_t i = 0; i < r.fields.size(); ++i) {
        if (r.quoted[i] || r.fields[i] != "Col" + std::to_string(i + 1)) return false;
    }
    return !r.fields.empty();
}

// The dump's nesting is read from this count. An empty line gives 0 and so counts as unindented.
size_t Indent(const std::string& line) {
    size_t n = 0;
    while (n < line.size() && line[n] == ' ') ++n;
    return n;
}

// `at` must not lie past the end of the line, or compare throws; callers pass an indent they have
// just counted. A line too short for the word just compares unequal.
bool StartsWith(const std::string& s, size_t at, const char* word) {
    return s.compare(at, std::char_traits<char>::length(word), word) == 0;
}

// The string literal that follows `word` at `at` ("word \"...\""); false
// when the line does not have that form.
bool WordString(const std::string& line, size_t at, const char* word, std::string* out) {
    // Text after the closing quote is ignored, so `table "Table1" @ ...` gives Table1. On false
    // `out` may hold part of a literal, so use it only after true.
    if (!StartsWith(line, at, word)) return false;
    size_t pos = at + std::char_traits<char>::length(word);
    if (pos >= line.size() || line[pos] != ' ') return false;
    ++pos;
    return pos < line.size() && line[pos] == '"' && ReadDumpString(line, &pos, out);
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    // Division rounds toward zero, so negative years are shifted first to round down to their
    // 400-year era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // For 1 March 1900 the era is 4, yoe 300, doy 0 and doe 109572, which gives day -25508.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// One digit before the point and five after: 123456789 becomes "1.23457e+08".
std::string SixDigits(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.5e", v);
    return buf;
}

}  // namespace

Cells CellsFromCsv(const std::string& csv) {
    std::vector<CsvRecord> records = ParseCsv(csv);
    size_t first = 0;
    if (!records.empty() && IsColumnHeader(records[0])) first = 1;
    Cells cells;
    for (size_t r = first; r < records.size(); ++r) {
        for (size_t c = 0; c < records[r].fields.size(); ++c) {
            // An empty field is not stored but still uses up its column number; rows count from
            // the first record after the header.
            if (!records[r].fields[c].empty()) {
                cells[{static_cast<uint32_t>(r - first), static_cast<uint32_t>(c)}] =
                    records[r].fields[c];
            }
        }
    }
    return cells;
}

// `pos` moves only on success, while `out` is cleared as soon as the opening quote is found.
bool ReadDumpString(const std::string& line, size_t* pos, std::string* out) {
    size_t i = *pos;
    if (i >= line.size() || line[i] != '"') return false;
    out->clear();
    for (++i; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            *pos = i + 1;
            return true;
        }
        if (c != '\\') {
            *out += c;
            continue;
        }
        if (i + 1 >= line.size()) return false;
        const char e = line[++i];
        if (e == 'x') {
            if (i + 2 >= line.size()) return false;
            const std::string hex = line.substr(i + 1, 2);
            char* end = nullptr;
            // The end check refuses a pair where strtol stops early, such as "4g".
            const long v = std::strtol(hex.c_str(), &end, 16);
            if (end != hex.c_str() + 2) return false;
            *out += static_cast<char>(v);
            // Stops on the second digit; the loop's own step then passes it.
            i += 2;
        } else {
            *out += e;
        }
    }
    return false;
}

std::vector<Cells> TablesFromDump(const std::string& dump) {
    // Pass 1: the grids (named section) and the contents' texts.
    struct GridCell {
        uint32_t row, col;
        std::string content;
    };
    // Grid cells hold just a content name until the second pass, so the two sections may come in
    // either order.
    std::vector<std::vector<GridCell>> grids;
    std::map<std::string, std::vector<std::string>> paragraphs;  // content -> its paragraphs

    std::istringstream in(dump);
    std::string section;
    bool inTable = false;  // under a "table" entry of the named section
    std::string content;   // the content being read in the contents section
    for (std::string line; std::getline(in, line);) {
        const size_t indent = Indent(line);
        if (indent == 0) {
            section = line;
            inTable = false;
            content.clear();
            continue;
        }
        if (section == "named") {
            std::string name;
            if (indent == 2) {
                // Any other entry at this indent ends the table, which keeps a frame's lines out
                // of the last grid.
                inTable = WordString(line, 2, "table", &name);
                if (inTable) grids.emplace_back();
            } else if (inTable && indent == 6 && StartsWith(line, 6, "cell ")) {
                unsigned row = 0, col = 0;
                if (std::sscanf(line.c_str() + 6, "cell %u %u", &row, &col) == 2) {
                    grids.back().push_back({row, col, std::string()});
                }
            } else if (inTable && indent == 8 && !grids.back().empty() &&
                       WordString(line, 8, "text", &name)) {
                grids.back().back().content = name;
            }
        } else if (section == "contents") {
            std::string name;
            if (indent == 2) {
                content = WordString(line, 2, "content", &name) ? name : std::string();
                if (!content.empty()) paragraphs[content];
            } else if (!content.empty() && indent == 4 && StartsWith(line, 4, "paragraph ")) {
                paragraphs[content].emplace_back();
            } else if (!content.empty() && indent == 6 && !paragraphs[content].empty()) {
                // Items are appended to the paragraph opened last. Other lines at this indent,
                // such as "end" or an attribute, match no branch and add nothing.
                std::string& p = paragraphs[content].back();
                if (WordString(line, 6, "text", &name)) {
                    p += name;
                } else if (line.compare(6, std::string::npos, "tab") == 0 ||
                           StartsWith(line, 6, "special-tab")) {
                    p += '\t';
                } else if (line.compare(6, std::string::npos, "hard-space") == 0) {
                    p += ' ';
                }
            }
        }
    }

    std::vector<Cells> tables;
    for (const auto& grid : grids) {
        Cells cells;
        for (const GridCell& cell : grid) {
            // A cell without a text line has an empty content name, which is never a key here, so
            // it is skipped.
            auto it = paragraphs.find(cell.content);
            if (it == paragraphs.end()) continue;
            std::string text;
            for (size_t i = 0; i < it->second.size(); ++i) {
                if (i) text += ' ';
                text += it->second[i];
            }
            if (!text.empty()) cells[{cell.row, cell.col}] = AnsiToUtf8(text);
        }
        // A grid without any text still gives an empty map, so positions match the table entries.
        tables.push_back(std::move(cells));
    }
    return tables;
}

Cells CellsFromTextView(const std::string& text) {
    Cells cells;
    std::istringstream in(text);
    uint32_t row = 0;
    // The row advances on blank lines too, unlike in the CSV, where they are dropped.
    for (std::string line; std::getline(in, line); ++row) {
        uint32_t col = 0;
        size_t start = 0;
        for (;;) {
            const size_t tab = line.find('\t', start);
            const std::string cell = line.substr(start, tab == std::string::npos ? tab : tab - start);
            if (!cell.empty()) cells[{row, col}] = cell;
            if (tab == std::string::npos) break;
            start = tab + 1;
            ++col;
        }
    }
    return cells;
}

std::string AnsiToUtf8(const std::string& ansi) {
    // Code page 1252 from 0x80 to 0x9F; 0 marks the undefined bytes.
    static const uint16_t k80[32] = {
        0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    std::string out;
    for (const char ch : ansi) {
        // char may be signed, so the byte is made unsigned before it is compared or used as an
        // index.
        const uint8_t b = static_cast<uint8_t>(ch);
        uint32_t u = b;
        if (b >= 0x80 && b < 0xA0) u = k80[b - 0x80] ? k80[b - 0x80] : 0xFFFD;
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // Three bytes are enough, as no code point here exceeds 0xFFFD. Byte 0x80 maps to
            // 0x20AC and is written E2 82 AC.
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

bool ParseNumber(const std::string& text, double* value) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    if (b == e) return false;
    const std::string t = text.substr(b, e - b);
    // Decimal text only: strtod also takes "nan", "inf" and hexadecimal.
    for (const char c : t) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' ||
              c == 'e' || c == 'E')) {
            return false;
        }
    }
    char* end = nullptr;
    *value = std::strtod(t.c_str(), &end);
    // All the text must be used up: "1-2" passes the character check, but strtod stops after the
    // 1. `value` has been written even then.
    return end == t.c_str() + t.size();
}

bool DateSerial(const std::string& text, double* serial) {
    unsigned y = 0, m = 0, d = 0;
    char tail = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4u-%2u-%2u%c", &y, &m, &d, &tail) != 3 ||
        m < 1 || m > 12 || d < 1 || d > 31) {
        return false;
    }
    const int64_t day = DaysFromCivil(y, m, d);
    // The two bases differ by one day: 28 February 1900 gives 59 and 1 March gives 61.
    const int64_t march1900 = DaysFromCivil(1900, 3, 1);
    // From March 1900 on the count includes the 29 February 1900 the
    // system believes in.
    const int64_t base = day >= march1900 ? DaysFromCivil(1899, 12, 30) : DaysFromCivil(1899, 12, 31);
    *serial = static_cast<double>(day - base);
    return true;
}

bool CellsAgree(const std::string& ours, const std::string& oracle) {
    // Equal texts agree without being numbers, so "nan" matches "nan" and a date matches itself.
    if (ours == oracle) return true;
    double a = 0, b = 0;
    if (!ParseNumber(ours, &a)) return false;
    // "2014-02-19" passes the character check but strtod stops after 2014, so it falls through to
    // DateSerial, which overwrites b.
    if (!ParseNumber(oracle, &b) && !DateSerial(oracle, &b)) return false;
    // Zero is compared directly because a negative zero would print with a minus sign and differ
    // as text.
    if (a == 0 || b == 0) return a == b;
    return SixDigits(a) == SixDigits(b);
}

}  // namespace kq3samples

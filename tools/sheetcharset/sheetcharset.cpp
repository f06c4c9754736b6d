// sheetcharset: derives the Unicode table of MERROW_LATIN, the set of the
// Tricode group-1 characters 0x01 x with x below 0x80, by reading a worksheet
// through an independent worksheet reader.
//
//   sheetcharset worksheet FILE
//     writes a KQ3 worksheet of text group 1 holding one row per character:
//     column A names it, column B holds "[" 0x01 x "]", for x = 1..127, after
//     two reference rows: "absent" with a two-byte sequence of a group no set
//     defines (0x0F 0x0F), which shows what the reader puts in place of a
//     character it does not know, and "check" with 0x01 0x82, the e acute of
//     code page 850, which shows whether the reader decodes group 1 at all.
//   sheetcharset table READER < CSV > TABLE
//     parses the reader's UTF-8 CSV of that worksheet and writes the table:
//     one line "code hex-Unicode" per code 0..255, 0 where the reader gives
//     nothing, its stand-in, U+FFFD, or not exactly one BMP character, where
//     it swallows the closing bracket (it reads a longer sequence), and for
//     the codes not probed (0 and 128-255). READER names the reader and its
//     version for the header.
//
// Exit status: 0 done, 1 failed (unreadable CSV, rows out of order, a reader
// that decodes none of the characters, a write that fails), 2 usage.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/derive_support.h"

namespace {

using derive::DecodeUtf8;
using derive::Format;
using derive::Hex;
using derive::Put16;
using derive::Today;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kFirstProbed = 1;   // 0 would end the NUL-terminated label
constexpr int kLastProbed = 127;  // 128-255 are code page 850
constexpr uint8_t kGroupPrefix = 0x01;
constexpr uint8_t kUndefinedGroup = 0x0F;  // 0x0F 0x0F: a character of no set
constexpr uint8_t kCheckCode = 0x82;        // code page 850: e acute
constexpr uint32_t kCheckValue = 0x00E9;

constexpr uint16_t kBof = 0x00;
constexpr uint16_t kEof = 0x01;
constexpr uint16_t kLabel = 0x16;
constexpr uint16_t kKq3Version = 0x1000;
constexpr uint8_t kLeftPrefix = 0x27;  // label prefix: left aligned
constexpr uint8_t kTricodeGroup = 1;
constexpr uint16_t kBofLength = 26;

void PutRecord(std::string* out, uint16_t type, const std::string& payload) {
    Put16(out, type);
    Put16(out, static_cast<uint16_t>(payload.size()));
    *out += payload;
}

// A label cell of worksheet 0: row, worksheet, column, prefix, text, NUL.
void PutLabel(std::string* out, uint16_t row, uint8_t column, const std::string& text) {
    std::string payload;
    Put16(&payload, row);
    payload.push_back(0);
    payload.push_back(static_cast<char>(column));
    payload.push_back(static_cast<char>(kLeftPrefix));
    payload += text;
    payload.push_back('\0');
    PutRecord(out, kLabel, payload);
}

std::string Bracketed(uint8_t prefix, uint8_t code) {
    std::string s = "[";
    s.push_back(static_cast<char>(prefix));
    s.push_back(static_cast<char>(code));
    s += "]";
    return s;
}

std::string CodeLabel(int code) {
    char label[8];
    std::snprintf(label, sizeof label, "%03d", code);
    return label;
}

// BOF (KQ3, the extents of the used block, text group 1), the two reference
// rows, one row per probed code, EOF.
std::string Worksheet() {
    constexpr int kRows = 2 + kLastProbed - kFirstProbed + 1;
    std::string bof(kBofLength, '\0');
    bof[0] = static_cast<char>(kKq3Version & 0xFF);
    bof[1] = static_cast<char>(kKq3Version >> 8);
    bof[2] = 4;
    bof[8] = static_cast<char>((kRows - 1) & 0xFF);  // last row
    bof[9] = static_cast<char>((kRows - 1) >> 8);
    bof[11] = 1;  // last column
    bof[16] = static_cast<char>(kTricodeGroup);
    std::string out;
    PutRecord(&out, kBof, bof);
    uint16_t row = 0;
    PutLabel(&out, row, 0, "absent");
    PutLabel(&out, row++, 1, Bracketed(kUndefinedGroup, kUndefinedGroup));
    PutLabel(&out, row, 0, "check");
    PutLabel(&out, row++, 1, Bracketed(kGroupPrefix, kCheckCode));
    for (int code = kFirstProbed; code <= kLastProbed; ++code) {
        PutLabel(&out, row, 0, CodeLabel(code));
        PutLabel(&out, row++, 1, Bracketed(kGroupPrefix, static_cast<uint8_t>(code)));
    }
    PutRecord(&out, kEof, "");
    return out;
}

int WriteWorksheet(const char* path) {
    const std::string bytes = Worksheet();
    return derive::WriteBytes("sheetcharset", path, bytes);
}

// The records of CSV text: fields separated by commas, a field in double
// quotes may hold commas, line breaks and doubled quotes. Blank lines give
// no record. False when a quoted field is not closed or is followed by
// something other than a separator.
bool ParseCsv(const std::string& text, std::vector<std::vector<std::string>>* records) {
    std::vector<std::string> record;
    std::string field;
    bool fieldStarted = false;
    size_t i = 0;
    const auto endRecord = [&]() {
        if (fieldStarted || !record.empty()) {
            record.push_back(field);
            records->push_back(record);
        }
        record.clear();
        field.clear();
        fieldStarted = false;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' && !fieldStarted) {
            fieldStarted = true;
            for (++i;; ++i) {
                if (i == text.size()) return false;
                if (text[i] != '"') {
                    field.push_back(text[i]);
                } else if (i + 1 < text.size() && text[i + 1] == '"') {
                    field.push_back('"');
                    ++i;
                } else {
                    break;
                }
            }
            ++i;  // the closing quote
            if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') return false;
        } else if (c == ',') {
            record.push_back(field);
            field.clear();
            fieldStarted = false;  // the record is not empty, so a field follows
            ++i;
        } else if (c == '\n' || c == '\r') {
            endRecord();
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        } else {
            field.push_back(c);
            fieldStarted = true;
            ++i;
        }
    }
    endRecord();
    return true;
}

// How the reader gave one probed cell "[text]".
enum class Cell { kText, kOpenBracket, kUnreadable };

// The text between the brackets as code points; kOpenBracket when the
// closing bracket is missing (the reader took it into a longer sequence).
Cell RowText(const std::vector<std::string>& record, const std::string& label, std::string* text,
             std::vector<uint32_t>* cps) {
    if (record.size() != 2 || record[0] != label) return Cell::kUnreadable;
    const std::string& cell = record[1];
    if (cell.empty() || cell.front() != '[') return Cell::kUnreadable;
    if (cell.back() != ']' || cell.size() < 2) return Cell::kOpenBracket;
    *text = cell.substr(1, cell.size() - 2);
    return DecodeUtf8(*text, cps) ? Cell::kText : Cell::kUnreadable;
}

int WriteTable(const std::string& reader) {
    std::string input;
    if (!derive::ReadInput("sheetcharset", &input)) return kExitFailed;
    std::vector<std::vector<std::string>> records;
    constexpr int kProbed = kLastProbed - kFirstProbed + 1;
    // The reader's first row names the columns.
    if (!ParseCsv(input, &records) || records.size() != 1 + 2 + kProbed) {
        std::fprintf(stderr,
                     "sheetcharset: expected CSV of a heading, the two reference rows and %d character rows, "
                     "got %zu rows\n",
                     kProbed, records.size());
        return kExitFailed;
    }
    std::string absent;
    std::vector<uint32_t> absentCps;
    if (RowText(records[1], "absent", &absent, &absentCps) != Cell::kText) {
        std::fprintf(stderr, "sheetcharset: the reference row \"absent\" is unreadable\n");
        return kExitFailed;
    }
    const std::string absentHex = absentCps.empty() ? "nothing" : Hex(absentCps);
    std::string check;
    std::vector<uint32_t> checkCps;
    if (RowText(records[2], "check", &check, &checkCps) != Cell::kText) {
        std::fprintf(stderr, "sheetcharset: the reference row \"check\" is unreadable\n");
        return kExitFailed;
    }
    const std::string checkHex = checkCps.empty() ? "nothing" : Hex(checkCps);
    derive::CodeTable table;
    for (int code = kFirstProbed; code <= kLastProbed; ++code) {
        std::string text;
        std::vector<uint32_t> cps;
        switch (RowText(records[3 + code - kFirstProbed], CodeLabel(code), &text, &cps)) {
            case Cell::kUnreadable:
                std::fprintf(stderr, "sheetcharset: row for code %d unreadable\n", code);
                return kExitFailed;
            case Cell::kOpenBracket:
                table.notes[code] = "the reader reads a longer sequence (the closing bracket is lost)";
                continue;
            case Cell::kText:
                break;
        }
        derive::Enter(&table, code, text, cps, absent);
    }
    if (table.mapped == 0) {
        std::fprintf(stderr,
                     "sheetcharset: the reader decodes none of the characters 0x01 x, x = %d-%d (it gives %s "
                     "for an undefined group, %s for 0x01 0x%02X, code page 850's U+%04X)\n",
                     kFirstProbed, kLastProbed, absentHex.c_str(), checkHex.c_str(), kCheckCode,
                     static_cast<unsigned>(kCheckValue));
        return kExitFailed;
    }
    std::string header;
    header += "# MERROW_LATIN: the Unicode value of each Tricode group-1 character 0x01 x, x < 0x80.\n";
    header += Format("# Derived by reading a generated worksheet with wks2csv, version %s, on %s:\n",
                     reader.c_str(), Today().c_str());
    header += "#   sheetcharset worksheet merrow-probe.wk3\n";
    header += "#   wks2csv merrow-probe.wk3 > merrow-probe.csv\n";
    header += Format("#   sheetcharset table '%s' < merrow-probe.csv > merrow_latin.txt\n", reader.c_str());
    header += Format("# (tools/sheetcharset/README.md). %d characters mapped. 0 marks a character the\n",
                     table.mapped);
    header += Format("# reader does not know (it gives %s for those, as for an undefined group;\n",
                     absentHex.c_str());
    header += Format("# %s for 0x01 0x%02X, code page 850's U+%04X) or one it gives as several\n",
                     checkHex.c_str(), kCheckCode, static_cast<unsigned>(kCheckValue));
    header += "# characters or reads as a longer sequence (noted on its line), and the\n";
    header += "# codes not probed: 0 (it would end the label) and 128-255 (code page 850).\n";
    return derive::WriteTable("sheetcharset", header, table);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "worksheet") == 0) return WriteWorksheet(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "table") == 0) return WriteTable(argv[2]);
    std::fprintf(stderr, "usage: sheetcharset worksheet FILE\n       sheetcharset table READER < CSV > TABLE\n");
    return kExitUsage;
}

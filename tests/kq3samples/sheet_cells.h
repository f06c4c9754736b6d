// Cell values of a worksheet as two readers show them, brought to one form:
// the independent reader's CSV, and our import's canonical dump (table
// mode) or plain-text view (merge mode). Cells are keyed by (row, column)
// from 0; empty cells are left out; texts are UTF-8.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kq3samples {

using CellKey = std::pair<uint32_t, uint32_t>;  // row, column
using Cells = std::map<CellKey, std::string>;

// CSV with fields in double quotes (a doubled quote inside stands for one),
// separated by commas, one record a line (a quoted field may hold line
// breaks). A first record of unquoted "Col1", "Col2", ... is the reader's
// column header and is left out.
Cells CellsFromCsv(const std::string& csv);

// Every table of the dump, in the order the host named them: each cell of
// its grid with the text of its content (runs in order, a tab item as a
// tab, a hard space as a blank, paragraphs joined by one blank), converted
// from Windows ANSI to UTF-8.
std::vector<Cells> TablesFromDump(const std::string& dump);

// Merge data in the plain-text view: one line a row, cells separated by
// tabs.
Cells CellsFromTextView(const std::string& text);

// The text of a canonical-dump string literal ("..." with \" \\ \xNN);
// `pos` is at the opening quote and moves past the closing one. False when
// the literal is not closed.
bool ReadDumpString(const std::string& line, size_t* pos, std::string* out);

// Windows ANSI (code page 1252) to UTF-8; the five undefined bytes become
// U+FFFD.
std::string AnsiToUtf8(const std::string& ansi);

// Whether our cell text and the independent reader's agree: equal texts, or
// two numbers equal to 6 significant digits. Our side may write a number
// with its sign apart and any number of decimals ("-0.500000000000000");
// a date of the reader ("2014-02-19", written so by asking it for that
// form) stands for its serial day number in the 1900 system, in which 1900
// is a leap year (serial 1 = 1 January 1900, 60 = 29 February 1900).
bool CellsAgree(const std::string& ours, const std::string& oracle);

// A number written as decimal text (blanks around it allowed); false for
// anything else.
bool ParseNumber(const std::string& text, double* value);

// The serial day number of a "YYYY-MM-DD" date in the 1900 system; false
// when the text is not such a date.
bool DateSerial(const std::string& text, double* serial);

}  // namespace kq3samples

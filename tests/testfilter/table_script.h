// The actions on tables, cells, text items and footnotes: their parts and
// the parser of their lines (SCRIPT.md, "Table and item actions").
#pragma once

#include <cstdint>

#include "tests/testfilter/object_script.h"
#include "tests/testfilter/script.h"
#include "tests/testfilter/script_lex.h"

namespace tf {

// args[0] of Op::Table, Op::Cell, Op::Item and Op::Footnote.
enum TablePart : int32_t {
    // table: args[1] and args[2] the numbers given, args[3] a flag
    kTableStart = 1,    // rows, columns, parallel
    kTableEnd,
    kTableCell,         // row, column, keep the pending changes
    kTableRowHeight,    // row, height, lock
    kTableColWidth,     // column, width, lock
    kTableDefaultHeight,
    kTableDefaultWidth,
    kTableRowMargins,   // row, top, bottom
    kTableColMargins,   // column, left, right
    kTableGutter,       // column, gutter
    kTableVisitCells,   // 0/1
    kTableAttr,         // CFTable::tblattr bit, 0/1
    kTableRowAttr,      // row, tblattr bit, 0/1
    // cell
    kCellFormat,      // args[1] CFTableNumbers::celltype, args[2] decimals or -1
    kCellNumberText,  // args[1] part (0 any, 1 negative, 2 zero), args[2] 0 before / 1 after, text
    kCellFormula,     // text
    kCellPageBreak,
    kCellProtect,     // args[1] 0/1
    kCellLeader,      // args[1] CFCell::leadertype
    // items
    kItemPageNumber,  // args[1] style | high << 8 | low << 12 | option4 << 16, args[2] base,
                      // args[3] value, text before, text2 after
    kItemField,       // args[1] type, args[2] date letter (0: the item's own), text the formula
    kItemDocVariable, // args[1] type, text the name
    kItemDde,         // text, text2, text3: application, topic, item
    kItemUnicode,     // args[1] the code unit
    kItemOutline,     // args[1] kind, args[2] level or -1
    // footnote
    kFootnotePlacement,  // args[1] 0-2
};

// The number formats by the listing's words (the rest by number).
extern const Word kCellFormats[17];

// Parses the rest of a line whose first word is keyword when keyword is
// one of the table, cell, item or footnote actions.
ParseResult ParseTableAction(const uint8_t* keyword, Cursor& c, Action* out, const char** error);

}  // namespace tf

// The layout of one table cell: position, joins, protection, page break,
// leader dots, numeric format, formula, bookmark and value on top of the
// common layout attributes. The local layout of every cell text stream
// (type 24), and the class of cell layout styles. The allocator sets the
// layout type (CELL).
#pragma once

#include <cstdint>

#include "blackbox/basic_layout.h"
#include "blackbox/table_numbers.h"

class CFCell : public CFBasicLayout {
public:
    enum leadertype : uint16_t { NO_LEADER = 0, LEADER_DOT = 1, LEADER_DASH = 2, LEADER_UNDER = 3 };

    enum : uint16_t {
        kObjectLayout = 6,
        kObjectFormula = 318,
        kObjectMark = 309,
        kPropTagName = 9,
        kPropContentName = 106,
        kPropProtect = 129,
        kPropConnectedRows = 301,
        kPropConnectedCols = 302,
        kPropLeaderDots = 322,
        kPropValue = 325,
        kVerbFormulaGet = 61,
        kVerbMark = 68,
        kVerbFormulaSet = 94,
    };
    // Border contexts: with cbCheckBorders, else as a layout.
    enum : uint8_t { kBorderContextChecked = 24, kBorderContextLayout = 27 };

    // Row and column; no strings; cbCheckBorders 0; then ClearCellAttributes.
    CFCell(uint16_t row, uint16_t col);
    ~CFCell() override;

    // Joins, protection, page break, leader dots, the numeric format's
    // format and decimals, and fresh copies of value, formula and format
    // style. Not the basic layout, row, column, cbCheckBorders or bookmark:
    // the host applies a default cell layout's own attributes itself.
    CFCell& operator=(const CFCell& other);

    // No graphic; joins, protection, page break, leader 0; margins 0;
    // numeric format cleared; border and colour cleared; the four strings
    // freed.
    void ClearCellAttributes();

    void SetRowCol(uint16_t row, uint16_t col) {
        cRow = row;
        cCol = col;
    }
    uint16_t GetRow() const { return cRow; }
    uint16_t GetColumn() const { return cCol; }
    void AddPageBreak() { cbHasPageBreak = 1; }
    int16_t HasPageBreak() const { return cbHasPageBreak; }
    void SetProtect(int16_t on) { cbProtect = on; }
    int16_t IsProtect() const { return cbProtect; }
    void SetLeaderDots(leadertype leader) { cLeaderDots = leader; }
    leadertype GetLeaderDots() const { return cLeaderDots; }
    void SetCheckBorders(int16_t on) { cbCheckBorders = on; }
    int16_t IsCheckBorders() const { return cbCheckBorders; }
    uint16_t GetConnectedRows() const { return cConnectedRows; }
    uint16_t GetConnectedCols() const { return cConnectedCols; }
    // The first cell of a join: it spans more than one row or column.
    int16_t IsTopLeft() const { return cConnectedRows > 1 || cConnectedCols > 1 ? 1 : 0; }

    // Owned copies; null or empty clears.
    void SetCellValue(const uint8_t* text);
    void SetFormula(const uint8_t* text);
    void SetBookmark(const uint8_t* name);
    void SetFormatStyle(const uint8_t* name);
    uint8_t* GetCellValue() const { return cpValue; }
    uint8_t* GetFormula() const { return cpFormula; }
    uint8_t* GetBookmark() const { return cpBookmark; }
    uint8_t* GetFormatStyle() const { return cpFormatStyle; }
    CFTableNumbers* GetNumericFormat() { return &cNumericFormat; }

    // The basic layout or the numeric format changed.
    int16_t ChangeOn() override;
    void SetChangeOff() override;

    using CFChangeNode::Fetch;
    using CFChangeNode::Send;
    // Import: the cell (selected by its host layout name) or the cell
    // layout style. A cell without a layout name sends nothing.
    void Send() override;
    // Export, with the cell (or for a style, nothing) selected: the value
    // and formula of a table cell (not of parallel columns), the common
    // properties, the numeric format, protection, joins, leader dots.
    void Fetch(int16_t parallelColumns) override;

    // Parts of Send and Fetch.
    void SendFormula();
    void SendBookmark();
    void FetchFormula();

    uint16_t cRow;
    uint16_t cCol;
    uint16_t cConnectedRows;
    uint16_t cConnectedCols;
    int16_t cbCheckBorders;
    int16_t cbProtect;
    int16_t cbHasPageBreak;
    leadertype cLeaderDots;
    uint8_t* cpValue;
    uint8_t* cpFormula;
    uint8_t* cpBookmark;
    uint8_t* cpFormatStyle;
    CFTableNumbers cNumericFormat;

    CFCell(const CFCell&) = delete;
};

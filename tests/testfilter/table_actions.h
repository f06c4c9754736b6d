// The import side of the table, cell, item and footnote actions
// (table_actions.cpp, item_actions.cpp).
#pragma once

#include <cstdint>

#include "tests/testfilter/script.h"

class CFBlackBox;
class CFText;

namespace tf {

struct FilterState;

// The stream the text, attribute and item actions write to: the current
// cell of the innermost table the script started, while no stream was
// started after it (null while that table has no cell yet); else the
// black box's current stream.
CFText* TargetStream(FilterState& state, CFBlackBox* blackBox);

// Forgets the tables whose stream was ended (after EndTextStream).
void ForgetEndedTables(FilterState& state, CFBlackBox* blackBox);

// Table, TableJoin and Cell actions; false when the action is none of them.
bool TableAction(FilterState& state, CFBlackBox* blackBox, const Action& a);

// Item actions on the stream, and the footnote action on the black box's
// current stream; false when the action is none of them.
bool ItemAction(CFBlackBox* blackBox, CFText* stream, const Action& a);

// The number of open text streams of the black box.
uint16_t StreamCount(CFBlackBox* blackBox);

}  // namespace tf

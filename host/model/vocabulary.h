// The wire numbers the model gives a meaning to: verbs, object kinds,
// properties, and the words some verbs and selections take. Each is
// declared here once; the kind catalogue (catalogue.cpp) and the verb table
// (verb_table.cpp) say what the model does with them.
#pragma once

#include <cstdint>

namespace qphost {

// Verbs (argument 0 of a command block).
enum Verb : uint16_t {
    kVerbSelect = 1,
    kVerbDeselect = 2,
    kVerbDde = 3,
    kVerbInsert = 5,
    kVerbAddItem = 7,
    kVerbSetProp = 9,
    kVerbGetProp = 10,
    kVerbPicture = 13,
    kVerbText = 16,
    kVerbCreate = 21,
    kVerbQueryStyle = 30,
    kVerbEnum = 32,
    kVerbPara = 35,
    kVerbGoToEnd = 37,
    kVerbStep = 38,
    kVerbJoin = 45,
    kVerbMacroPurge = 47,
    kVerbTab = 48,
    kVerbEmbed = 55,
    kVerbWhy = 58,
    kVerbBreak = 59,
    kVerbFrib = 61,  // also a ruler's tab listing, a cell's formula
    kVerbClear = 62,
    kVerbHardSpace = 64,
    kVerbRevert = 65,
    kVerbMark = 68,
    kVerbSetArray = 69,
    kVerbGetArray = 70,
    kVerbLogged71 = 71,
    kVerbSetAll = 74,
    kVerbOutlineNumber = 87,
    kVerbLookup = 93,
    kVerbFormula = 94,
    kVerbNamedProp = 95,
    kVerbCopyPicture = 102,
    kVerbPictureSize = 104,
    kVerbListMarks = 110,
    kVerbOutlineCount = 133,
    kVerbPageNumber = 152,
    kVerbDocVariable = 160,
    kVerbRoot = 187,
    kVerbOle1 = 203,
    kVerbOle2 = 204,
    kVerbPictureInfo = 209,
    kVerbMacroPlay = 0x8001,
};

// Object numbers with behaviour of their own (also the words of the
// enumerations, verb 32, that name the kind they list).
enum ObjectKind : uint16_t {
    kKindApplication = 1,
    kKindDocument = 2,
    kKindLayout = 6,
    kKindStyle = 9,
    kKindLeftPage = 14,
    kKindRightPage = 16,
    kKindNote = 17,
    kKindText = 18,
    kKindFont = 28,
    kKindFontInfo = 40,
    kKindDefaults = 45,
    kKindTextColour = 53,
    kKindBorder = 76,
    kKindFoundry = 84,  // also the application's base foundry (a property)
    kKindBackground = 99,
    kKindContent = 106,
    kKindHeader = 107,
    kKindFooter = 108,
    kKindPicture = 150,
    kKindRuler = 152,
    kKindFootnote = 228,
    kKindOle = 299,
    kKindLayoutFrames = 307,  // the frames added to a layout (verb 7)
    kKindBookmarks = 313,
    kKindRangeMark = 317,
    kKindFormula = 318,
    kKindPowerField = 329,  // what verb 21 creates a field (540) with
    kKindRoots = 359,
    kKindTable = 429,
    kKindLanguage = 462,
    kKindTextAttributes = 463,
    kKindBullet = 491,
    kKindDivisions = 522,
    kKindParallelColumns = 531,
    kKindField = 540,
    kKindLocalFont = 543,
    kKindCharacterStyles = 547,
    kKindUserField = 604,
    kKindUserFields = 643,
};

// Property numbers.
enum Property : uint16_t {
    kPropStyle = 9,  // a paragraph style at a text position, a cell's layout style
    kPropWidth = 11,
    kPropLength = 12,  // also a row's height
    kPropDivisionContent = 23,
    kPropFirstRow = 24,  // of a range mark
    kPropName = 29,      // also a font's typeface
    kPropCharacterStyle = 39,
    kPropFirstColumn = 43,  // of a range mark
    kPropFieldLocked = 54,
    kPropRowSpansPages = 73,
    kPropColumns = 86,
    kPropRows = 87,
    kPropLocalRuler = 93,     // derived: the paragraph holds a ruler
    kPropNoLocalFormat = 98,  // derived: 0 when the paragraph holds local formatting
    kPropContent = 106,
    kPropContentKind = 109,
    kPropOutlineLevel = 113,
    kPropFacing = 127,
    kPropPlacement = 141,  // of a footnote
    kPropNumber = 151,     // of a footnote
    kPropAutoRowGrow = 193,
    kPropScaleWidth = 270,
    kPropScaleHeight = 271,
    kPropDefaultColumnWidth = 276,
    kPropDefaultRowHeight = 277,
    kPropFieldUpdate = 291,
    kPropDefaultCellLayout = 297,
    kPropJoinedRows = 301,
    kPropJoinedColumns = 302,
    kPropFieldDate = 308,
    kPropLinked = 379,
    kPropLinkedFile = 380,
    kPropSpanPages = 382,
    kPropReading = 408,    // opens the content for reading
    kPropFlowBreak = 414,  // paragraph scope, word (sent after verb 35)
    kPropContentType = 479,
    kPropDivision = 522,  // of a footnote
};

// The last word of a create (6, w) or (9, s, w).
enum CreateKind : uint16_t {
    kCreatePage = 7,
    kCreateFrame = 8,
    kCreateNote = 17,
    kCreateTableStyle = 23,
    kCreateCellStyle = 25,
    kCreateParagraphStyle = 35,
    kCreateCharacterStyle = 39,
};

// The parts of a table's grid, as SELECT (6, part, ...) and verb 5 name them.
enum GridPartWord : uint16_t {
    kPartRow = 24,
    kPartCell = 25,
    kPartColumn = 43,
};

// The first word of verb 59.
enum BreakKind : uint16_t {
    kBreakPage = 7,
    kBreakFlow = 34,
    kBreakLine = 37,
    kBreakSoftHyphen = 38,
    kBreakColumn = 43,
};

// The first word of verb 68 (the kind of a mark) and the ops of a text mark.
enum MarkWord : uint16_t {
    kMarkStart = 231,
    kMarkBookmark = 309,
    kMarkDde = 315,
    kMarkEnd = 409,
    kMarkField = 604,
};

// The first word of verbs 61 and 38 at a content opened for reading.
constexpr uint16_t kFribUnits = 10;
// The word of verb 62 that clears the text.
constexpr uint16_t kClearText = 34;

}  // namespace qphost

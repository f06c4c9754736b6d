// CFPOWERFIELD.
#include "blackbox/power_field.h"

#include <cstring>

#include "blackbox/cmd_block.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "filtlib/alloc.h"

namespace {

// A type number is its row's position plus one, so rows cannot be reordered or dropped without
// changing what every later number means. Three keywords stand twice, once for the date and once
// for the time: CreateDate is both 3 and 43.
struct FieldType {
    const char* keyword;
    uint16_t kind;
};

// Types 1-45: keyword and the host's field kind.
const FieldType kFieldTypes[] = {
    {"", 3},                  // 1
    {"Call", 3},              // 2
    {"CreateDate", 3},        // 3 date
    {"Decide", 3},            // 4
    {"Defined", 3},           // 5
    {"Description", 3},       // 6
    {"EditDate", 3},          // 7 date
    {"Exec", 3},              // 8
    {"FileSize", 3},          // 9
    {"FormatNum$", 3},        // 10
    {"GetBookmark", 3},       // 11
    {"IF", 3},                // 12
    {"Include", 3},           // 13
    {"Index", 8},             // 14
    {"LCase$", 3},            // 15
    {"Left$", 3},             // 16
    {"Len", 3},               // 17
    {"MergeField", 12},       // 18
    {"MergeRec", 3},          // 19
    {"Message", 3},           // 20
    {"Mid$", 3},              // 21
    {"NextRec", 3},           // 22
    {"Now()", 3},             // 23 date
    {"NumChars", 3},          // 24
    {"NumEdits", 3},          // 25
    {"NumPages", 3},          // 26
    {"NumWords", 3},          // 27
    {"PageRef", 3},           // 28
    {"PrintEscape", 7},       // 29
    {"Query$", 3},            // 30
    {"Right$", 3},            // 31
    {"Seq", 4},               // 32
    {"Set", 5},               // 33
    {"Skip", 3},              // 34
    {"StrCat$", 3},           // 35
    {"StrField$", 3},         // 36
    {"TOC", 11},              // 37
    {"TotalEditingTime", 3},  // 38
    {"UCase$", 3},            // 39
    {"User", 9},              // 40
    {"Void", 3},              // 41
    {"Button", 6},            // 42
    {"CreateDate", 3},        // 43 time
    {"EditDate", 3},          // 44 time
    {"Now()", 3},             // 45 time
};

// Kind 3 formulas are tried against these types in this order; "Len" (17)
// is not among them.
const uint16_t kKind3Types[] = {30, 13, 2,  4,  5,  6,  8,  9,  10, 11, 12, 15, 16, 19, 20,
                                21, 22, 24, 25, 26, 27, 28, 31, 34, 35, 36, 38, 39, 41};

// The one type each other kind stands for.
struct KindType {
    uint16_t kind;
    uint16_t type;
};
// The reverse of the kinds other than 3 in kFieldTypes, and it has to agree with them: Seq has
// kind 4 there, and kind 4 leads to type 32 here. A kind with no row, such as 10, leaves the
// parsed type at 0.
const KindType kKindTypes[] = {{4, 32}, {5, 33}, {6, 42}, {7, 29}, {8, 14}, {9, 40}, {11, 37}, {12, 18}};

const uint8_t* Bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

size_t Length(const uint8_t* s) { return s ? std::strlen(reinterpret_cast<const char*>(s)) : 0; }

// A new string of a, b and c (nulls as empty); null when memory is short.
uint8_t* Concat(const uint8_t* a, const uint8_t* b, const uint8_t* c) {
    const size_t na = Length(a), nb = Length(b), nc = Length(c);
    uint8_t* out = QpNewArray<uint8_t>(na + nb + nc + 1);
    if (!out) return nullptr;
    // A null part has length 0 and is skipped here, since memcpy must not be given a null pointer
    // even for no bytes.
    if (na) std::memcpy(out, a, na);
    if (nb) std::memcpy(out + na, b, nb);
    if (nc) std::memcpy(out + na + nb, c, nc);
    out[na + nb + nc] = 0;
    return out;
}

}  // namespace

CFPOWERFIELD::CFPOWERFIELD()
    : cFieldType(0),
      cFieldKind(kDefaultKind),
      cpFormula(nullptr),
      cpFieldName(nullptr),
      cbProperty54(0),
      cbProperty291(0),
      cbProperty308(0),
      cDateFormat('a') {}

CFPOWERFIELD::~CFPOWERFIELD() {
    QpFreeString(cpFormula);
    QpFreeString(cpFieldName);
}

const char* CFPOWERFIELD::Keyword(uint16_t type) {
    if (type < kFirstType || type > kLastType) return nullptr;
    return kFieldTypes[type - kFirstType].keyword;
}

uint16_t CFPOWERFIELD::KindOf(uint16_t type) {
    if (type < kFirstType || type > kLastType) return kDefaultKind;
    return kFieldTypes[type - kFirstType].kind;
}

bool CFPOWERFIELD::IsDateType(uint16_t type) { return type == 3 || type == 7 || type == 23; }

bool CFPOWERFIELD::IsTimeType(uint16_t type) { return type == 43 || type == 44 || type == 45; }

void CFPOWERFIELD::SETFORMULA(const uint8_t* formula) {
    // The old formula is freed before the copy is made, so the argument must not point into the
    // item's own formula.
    QpFreeString(cpFormula);
    cpFormula = QpStrDup(formula);
}

void CFPOWERFIELD::CLEARFORMULA() {
    QpFreeString(cpFormula);
    // Nulling the pointer keeps the destructor or the next SETFORMULA from freeing the same string
    // again.
    cpFormula = nullptr;
}

uint8_t* CFPOWERFIELD::GETFIELDTOKEN(uint16_t type, int16_t setKind) {
    const char* keyword = Keyword(type);
    if (!keyword) return nullptr;
    // SEND relies on this side effect: CREATEFIELD sends cFieldKind next to the formula, so the
    // kind must match the type by then.
    if (setKind) cFieldKind = KindOf(type);
    return QpStrDup(Bytes(keyword));
}

unsigned char* CFPOWERFIELD::SEND() {
    // A type outside the table has no keyword: nothing is created.
    if (!Keyword(cFieldType)) return nullptr;
    // Date and time fields ignore any formula set by the caller; theirs is built from the type and
    // the format letter.
    if (IsDateType(cFieldType) || IsTimeType(cFieldType)) {
        SENDDATE();
    } else {
        uint8_t* keyword = GETFIELDTOKEN(cFieldType, 1);
        // Keyword, a space, the formula; without a formula the keyword and
        // its space. A fetched formula keeps the space that followed its
        // keyword: it is not doubled, so a field sent again stays the same.
        const bool spaced = cpFormula && cpFormula[0] == ' ';
        // Type 13 with "a.txt" or " a.txt" gives "Include a.txt" either way. Type 1 has an empty
        // keyword, so "x" goes out as " x"; fetched back as " x", it is sent unchanged the next
        // time.
        uint8_t* text = keyword ? Concat(keyword, Bytes(spaced ? "" : " "), cpFormula) : nullptr;
        if (text) CREATEFIELD(text, 0);
        QpFreeString(text);
        QpFreeString(keyword);
    }
    return cpFieldName;
}

// Rebuilds cpFormula as the whole text, keyword included, unlike the other types, which keep only
// the rest. With the letter 'a', type 3 gives "CreateDate %Da" and type 43 gives "CreateDate %Ta".
// SEND has already checked that the type has a keyword.
void CFPOWERFIELD::SENDDATE() {
    CLEARFORMULA();
    const char format[] = {'%', IsTimeType(cFieldType) ? 'T' : 'D', static_cast<char>(cDateFormat), 0};
    cpFormula = Concat(Bytes(Keyword(cFieldType)), Bytes(" "), Bytes(format));
    // The item may still hold another kind from an earlier fetch or send; the six date and time
    // types all have kind 3.
    cFieldKind = kDefaultKind;
    if (cpFormula) CREATEFIELD(cpFormula, 1);
}

// Runs in a fixed order: create the field, select it by the name the host answered, then set its
// formula and properties while it is selected. The formula argument may be cpFormula itself,
// because only the name is freed here.
void CFPOWERFIELD::CREATEFIELD(const uint8_t* formula, int16_t isDate) {
    QpFreeString(cpFieldName);
    // If the creation fails, the name stays null, which is also what SEND then returns.
    cpFieldName = nullptr;
    if (!BBCMDBUFF) return;
    BBCMDBUFF->SelectBaseFoundry();
    if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kCreate)) {
        if (block->PutWordArgument(kCreateField)) {
            SENDCOMMAND(block);
            const uint8_t* name = nullptr;
            // An empty answer names nothing.
            if (block->GetStringResponseReference(0, &name) && name && *name) cpFieldName = QpStrDup(name);
        }
        // The name has been copied by now, so cpFieldName does not depend on the block. The block
        // is freed whether or not the command was sent.
        FREECOMMAND(block);
    }
    // A field the host did not name is skipped up to its DESELECT.
    SELECTNAMED(kObjField, cpFieldName);
    if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbSetFormula)) {
        // Formula and kind travel in one command; if either cannot be put into the block, neither
        // is sent.
        if (block->PutStringArgument(formula, 0) && block->PutWordArgument(cFieldKind)) SENDCOMMAND(block);
        FREECOMMAND(block);
    }
    SETSIMPLEPROPERTY(kPropProperty54, cbProperty54 ? 1 : 0);
    SETSIMPLEPROPERTY(kPropProperty291, cbProperty291 ? 1 : 0);
    // The other two properties are written as 0 or 1 for each field, but this one only when it is
    // on, and only for dates and times.
    if (isDate && cbProperty308) SETSIMPLEPROPERTY(kPropProperty308, 1);
    // Closes the field first and then the foundry, the reverse of the order in which they were
    // selected.
    DESELECT();
    BBCMDBUFF->DeselectBaseFoundry();
}

// Response entries used: 2 formula, 3 name, 4 property 291, 5 property 54, 6 kind, 8 property 308.
// A null block leaves the item without formula and name, while type, kind and properties keep
// their values.
void CFPOWERFIELD::FETCH(CCmdLog* block) {
    CLEARFORMULA();
    QpFreeString(cpFieldName);
    cpFieldName = nullptr;
    if (!block) return;
    const uint8_t* text = nullptr;
    if (block->GetStringResponseReference(2, &text)) cpFormula = QpStrDup(text);
    if (block->GetStringResponseReference(3, &text)) cpFieldName = QpStrDup(text);
    uint16_t word = 0;
    // The word counts only if it was read, so a missing entry gives 0 instead of the value left by
    // the previous read.
    cbProperty291 = (block->GetWordResponse(4, &word) && word) ? 1 : 0;
    cbProperty54 = (block->GetWordResponse(5, &word) && word) ? 1 : 0;
    cbProperty308 = (block->GetWordResponse(8, &word) && word) ? 1 : 0;
    // Without a kind the default one stays.
    if (block->GetWordResponse(6, &word)) cFieldKind = word;
    // Has to come last: the split depends on both the formula and the kind read above.
    PARSEFORMULA();
}

// Works out cFieldType from the kind and the formula's leading keyword. With a null formula no
// keyword matches, so kind 3 ends as type 1 and another kind as type 0.
void CFPOWERFIELD::PARSEFORMULA() {
    cFieldType = 0;
    if (cFieldKind == kDefaultKind) {
        // Each pair shares one keyword, so the date check itself chooses between the two types.
        // These types are absent from kKind3Types and would otherwise end as type 1.
        if (CHECKDATETIMEFIELD(3, 43) || CHECKDATETIMEFIELD(7, 44) || CHECKDATETIMEFIELD(23, 45)) return;
        for (uint16_t type : kKind3Types)
            if (CHECKFIELD(type)) return;
        // Anything else is a plain expression, kept whole.
        cFieldType = 1;
        return;
    }
    for (const KindType& k : kKindTypes) {
        if (k.kind == cFieldKind) {
            // With kind 4, "Seq fig" becomes type 32 and " fig". If the keyword does not match,
            // the type stays 0 and the formula stays whole.
            CHECKFIELD(k.type);
            return;
        }
    }
}

// On a match, stores the type and cuts the keyword off the formula; otherwise changes nothing. The
// comparison is case-sensitive. "Include a.txt" matches over 7 characters and leaves " a.txt",
// with the leading space that SEND looks for.
int16_t CFPOWERFIELD::CHECKFIELD(uint16_t type) {
    const char* keyword = Keyword(type);
    if (!keyword || !cpFormula) return 0;
    const size_t n = std::strlen(keyword);
    if (std::strncmp(reinterpret_cast<const char*>(cpFormula), keyword, n) != 0) return 0;
    // The rest lies inside the current formula, so it is copied before that is freed.
    uint8_t* rest = QpStrDup(cpFormula + n);
    cFieldType = type;
    CLEARFORMULA();
    cpFormula = rest;
    return 1;
}

// Sets type and format letter but leaves the formula whole, as SENDDATE builds a new one from
// those two.
int16_t CFPOWERFIELD::CHECKDATETIMEFIELD(uint16_t dateType, uint16_t timeType) {
    const char* keyword = Keyword(dateType);
    if (!keyword || !cpFormula) return 0;
    const size_t n = std::strlen(keyword);
    if (std::strncmp(reinterpret_cast<const char*>(cpFormula), keyword, n) != 0) return 0;
    // The keyword is followed by a space, "%", the D or T and the format
    // letter; a shorter formula keeps the date type and the letter.
    const size_t length = Length(cpFormula);
    cFieldType = dateType;
    // For "CreateDate %Tb" n is 10 and the length 14: position 12 holds 'T', giving the time type,
    // and position 13 gives the letter 'b'. The length tests keep both reads inside the string.
    if (length > n + 2 && cpFormula[n + 2] != 'D') cFieldType = timeType;
    if (length > n + 3) cDateFormat = cpFormula[n + 3];
    return 1;
}

// CFDocumentSettings and its parts: CFDocInfo, CFLineNumbers, CFRevision,
// CFTypographicOptions.
#include "blackbox/doc_settings.h"

#include "blackbox/cmd_block.h"
#include "blackbox/commands.h"
#include "filtlib/alloc.h"
#include "win16/win16.h"

namespace {

// The host gets exactly 0 or 1, so -1 or 5 is sent as 1.
uint16_t Flag(int16_t on) { return on ? 1 : 0; }
int16_t Answered(uint16_t value) { return value ? 1 : 0; }

bool IsEmpty(const uint8_t* s) { return !s || !*s; }

// Frees the old copy and keeps a copy of a non-null text.
void ReplaceText(uint8_t** field, const uint8_t* text) {
    // Empty text is kept as an empty string; only null clears the field. Send tells the two apart,
    // sending the first and skipping the second.
    QpFreeString(*field);
    *field = text ? QpStrDup(text) : nullptr;
}

// The comparison is case-sensitive, so "Client" and "client" are two fields.
bool SameName(const uint8_t* a, const uint8_t* b) {
    return lstrcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0;
}

}  // namespace

// ---- CFDocInfo ----------------------------------------------------------------------

CFDocInfo::CFDocInfo()
    : cCreateTime(0),
      cRevisionTime(0),
      cpDescription(nullptr),
      cpKeywords(nullptr),
      cNumFields(0),
      cpFieldList(nullptr),
      cpCurrentField(nullptr) {}

// cpCurrentField only points into the list and is not freed on its own.
CFDocInfo::~CFDocInfo() {
    QpFreeString(cpDescription);
    QpFreeString(cpKeywords);
    delete cpFieldList;
}

void CFDocInfo::SetDescription(const uint8_t* text) {
    ReplaceText(&cpDescription, text);
    SetChangeOn();
}

void CFDocInfo::SetKeywords(const uint8_t* text) {
    ReplaceText(&cpKeywords, text);
    SetChangeOn();
}

// Field names are the key: a known name gets new contents in place, and an unknown one becomes a
// new node. Without a name, or when memory runs out for the list or node, nothing is marked as
// changed.
void CFDocInfo::SetField(const uint8_t* name, const uint8_t* contents) {
    if (!name) return;
    if (!cpFieldList) cpFieldList = QpNew<CFStrList>();
    if (!cpFieldList) return;
    if (CFStrNode* node = cpFieldList->FindNode(1, name)) {
        node->SetString(2, contents);
    } else {
        if (!cpFieldList->AddNode(name, contents)) return;
        // Counts new nodes only; replacing contents leaves the number alone.
        ++cNumFields;
    }
    SetChangeOn();
}

void CFDocInfo::SetCreateTime(uint32_t time) {
    cCreateTime = time;
    SetChangeOn();
}

void CFDocInfo::SetRevisionTime(uint32_t time) {
    cRevisionTime = time;
    SetChangeOn();
}

// Ownership depends on remove. With 0 the result still belongs to the list; otherwise the field
// leaves the list and the caller owns the string. Null means that no such field was found, or,
// with remove 0, that it has no contents.
uint8_t* CFDocInfo::GetFieldContents(const uint8_t* name, int16_t remove) {
    if (!cpFieldList || !name) return nullptr;
    CFStrNode* node = cpFieldList->FindNode(1, name);
    if (!node) return nullptr;
    if (!remove) return node->cpString2;
    // The contents go to the caller with the node; the cursor stays in
    // the list.
    uint8_t* contents = node->cpString2;
    // Detached before the delete, so that the string handed to the caller doesn't go with the
    // node.
    node->cpString2 = nullptr;
    // Stepping back lets the next GetNextField reach the field after the removed one. If there is
    // no earlier node, the null cursor makes it begin at the new first field.
    if (cpCurrentField == node) cpCurrentField = static_cast<CFStrNode*>(node->PrevLink());
    cpFieldList->Remove(node);
    delete node;
    if (cNumFields > 0) --cNumFields;
    // A field without contents gives an empty copy, as a field does.
    return contents ? contents : QpNewArray<uint8_t>(1);
}

// Moves the cursor and returns 1 while it stands on a field. With two fields, successive calls
// return 1, 1, 0; the 0 leaves the cursor null, so the following call starts again at the first.
int16_t CFDocInfo::GetNextField() {
    if (!cpFieldList) {
        cpCurrentField = nullptr;
        return 0;
    }
    cpCurrentField = cpCurrentField ? cpCurrentField->Next() : cpFieldList->FirstStr();
    return cpCurrentField ? 1 : 0;
}

uint8_t* CFDocInfo::GetCurrentFieldName() const { return cpCurrentField ? cpCurrentField->cpString1 : nullptr; }

uint8_t* CFDocInfo::GetCurrentFieldContents() const {
    return cpCurrentField ? cpCurrentField->cpString2 : nullptr;
}

// Asks the host for the names of the user fields, with the user-fields object selected by the
// caller. The names are the responses of the returned block, which the caller must keep while it
// uses them and then pass to FREECOMMAND.
CCmdLog* CFDocInfo::EnumerateFields() {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kEnumerate);
    if (!block) return nullptr;
    if (!block->PutWordArgument(kObjUserField)) {
        FREECOMMAND(block);
        return nullptr;
    }
    SENDCOMMAND(block);
    return block;
}

// Updates a field the host already has, or creates it. names may be null only with a count of 0,
// which is how Send passes a failed enumeration; each field is then created.
void CFDocInfo::AddField(CCmdLog* names, uint16_t count, const uint8_t* name, const uint8_t* contents) {
    bool found = false;
    for (uint16_t i = 0; i < count && !found; ++i) {
        const uint8_t* known = nullptr;
        if (names->GetStringResponseReference(i, &known) && known) found = SameName(known, name);
    }
    // Opens and closes its own level, so the caller must have left the user-fields object before
    // calling.
    SELECT(kObjUserFields);
    if (found) {
        SELECT(kObjUserField, name);
        SETSTRINGPROPERTY(kPropFieldContents, contents);
        DESELECT();
    } else if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbCreateField)) {
        // Creation takes name, contents and a word 0. All three must go in before the block is
        // sent.
        if (block->PutStringArgument(name, 0) && block->PutStringArgument(contents, 0) &&
            block->PutWordArgument(0))
            SENDCOMMAND(block);
        FREECOMMAND(block);
    }
    DESELECT();
}

void CFDocInfo::Send() {
    SELECT(kObjDocument);
    SELECT(kObjDocInfo);
    if (cpDescription) SETSTRINGPROPERTY(kPropDescription, cpDescription);
    if (cpKeywords) SETSTRINGPROPERTY(kPropKeywords, cpKeywords);
    if (cpFieldList) {
        SELECT(kObjUserFields);
        // The names are read once and serve all fields in the loop. The level is closed right
        // after, since AddField selects the user fields itself.
        CCmdLog* names = EnumerateFields();
        const uint16_t count = names ? names->GetResponseCount() : 0;
        DESELECT();
        // A field without a name could never be addressed again.
        for (CFStrNode* node = cpFieldList->FirstStr(); node; node = node->Next())
            if (!IsEmpty(node->cpString1)) AddField(names, count, node->cpString1, node->cpString2);
        FREECOMMAND(names);
    }
    // Time 0 stands for "not set" and is not sent.
    if (cCreateTime) SETLONGPROPERTY(kPropCreateTime, cCreateTime);
    if (cRevisionTime) SETLONGPROPERTY(kPropRevisionTime, cRevisionTime);
    DESELECT();
    DESELECT();
}

void CFDocInfo::Fetch() {
    SELECT(kObjDocument);
    SELECT(kObjDocInfo);
    // GETSTRINGPROPERTY returns a new copy that this object then owns, so the previous one is
    // freed first.
    QpFreeString(cpDescription);
    cpDescription = GETSTRINGPROPERTY(kPropDescription);
    QpFreeString(cpKeywords);
    cpKeywords = GETSTRINGPROPERTY(kPropKeywords);
    cNumFields = 0;

    SELECT(kObjUserFields);
    if (CCmdLog* names = EnumerateFields()) {
        const uint16_t count = names->GetResponseCount();
        if (count > 0) {
            if (cpFieldList)
                cpFieldList->Destroy();
            else
                cpFieldList = QpNew<CFStrList>();
            // The cursor may point at a node of the old list, so it is reset along with the list.
            cpCurrentField = nullptr;
        }
        for (uint16_t i = 0; i < count && cpFieldList; ++i) {
            const uint8_t* name = nullptr;
            // Nameless fields are skipped, as in Send. name points into the names block, which is
            // why that block is freed only after the loop.
            if (!names->GetStringResponseReference(i, &name) || IsEmpty(name)) continue;
            SELECT(kObjUserField, name);
            uint8_t* contents = GETSTRINGPROPERTY(kPropFieldContents);
            DESELECT();
            if (cpFieldList->AddNode(name, contents)) ++cNumFields;
            // The node was given its contents by AddNode; this fetched copy is still ours to free,
            // whether or not the node was added.
            QpFreeString(contents);
        }
        FREECOMMAND(names);
    }
    DESELECT();

    // The times are properties of the document info, so they are read after the user-fields level
    // has closed.
    cCreateTime = GETLONGPROPERTY(kPropCreateTime);
    cRevisionTime = GETLONGPROPERTY(kPropRevisionTime);
    DESELECT();
    DESELECT();
}

// ---- CFLineNumbers ------------------------------------------------------------------

CFLineNumbers::CFLineNumbers() : cNumbering(NO_NUMBERS), cLineCount(1), cbReset(0), cSpacing(0), cDistanceX(0) {}

// Each setter here marks the part as changed. CFDocumentSettings::Send passes over an unmarked
// part, so assigning a field directly is not enough to get it sent.
void CFLineNumbers::SetNumbering(number_opts numbering) {
    cNumbering = numbering;
    SetChangeOn();
}

void CFLineNumbers::SetLineCount(uint16_t count) {
    cLineCount = count;
    SetChangeOn();
}

void CFLineNumbers::SetReset(int16_t on) {
    cbReset = on;
    SetChangeOn();
}

void CFLineNumbers::SetSpacing(int32_t spacing) {
    cSpacing = spacing;
    SetChangeOn();
}

void CFLineNumbers::SetDistanceX(int32_t distance) {
    cDistanceX = distance;
    SetChangeOn();
}

// Sends the whole set, whichever member was changed. After SetSpacing alone on a new object, the
// line count of 1 and the reset flag of 0 go out too.
void CFLineNumbers::Send() {
    SELECT(kObjDivisions);
    SELECT(kObjLineNumbers);
    SETSTATEPROPERTY(kPropReset, Flag(cbReset));
    SETSIMPLEPROPERTY(kPropLineCount, cLineCount);
    SETUNITPROPERTY(kPropSpacing, cSpacing);
    SETUNITPROPERTY(kPropDistance, cDistanceX);
    // A value beyond the last known option is held back, and the host keeps its own numbering.
    if (cNumbering <= NUMBER_TEXTONLY) SETSIMPLEPROPERTY(kPropNumbering, cNumbering);
    DESELECT();
    DESELECT();
}

void CFLineNumbers::Fetch() {
    SELECT(kObjDivisions);
    SELECT(kObjLineNumbers);
    // Only an answer of exactly 1 turns reset on.
    cbReset = GETSIMPLEPROPERTY(kPropReset) == 1 ? 1 : 0;
    cLineCount = GETSIMPLEPROPERTY(kPropLineCount);
    cSpacing = GETUNITPROPERTY(kPropSpacing, nullptr);
    cDistanceX = GETUNITPROPERTY(kPropDistance, nullptr);
    const uint16_t numbering = GETSIMPLEPROPERTY(kPropNumbering);
    // An answer outside the enum's range would make an invalid number_opts, so the earlier value
    // stays.
    if (numbering <= NUMBER_TEXTONLY) cNumbering = static_cast<number_opts>(numbering);
    DESELECT();
    DESELECT();
}

// ---- CFRevision ---------------------------------------------------------------------

CFRevision::CFRevision() : cMode(REV_MODE_OFF), cpUsername(nullptr) {}

CFRevision::~CFRevision() { QpFreeString(cpUsername); }

void CFRevision::SetMode(rev_mode mode) {
    cMode = mode;
    SetChangeOn();
}

// Unlike the description and keywords, an empty name is stored as null here.
void CFRevision::SetUsername(const uint8_t* name) {
    QpFreeString(cpUsername);
    cpUsername = IsEmpty(name) ? nullptr : QpStrDup(name);
    SetChangeOn();
}

// On and locked are separate properties of the document, and just the one matching the mode is set
// to 1. With any other mode nothing is selected or sent.
void CFRevision::Send() {
    uint16_t property;
    if (cMode == REV_MODE_ON)
        property = kPropRevisionOn;
    else if (cMode == REV_MODE_LOCKED)
        property = kPropRevisionLocked;
    else
        return;
    SELECT(kObjDocument);
    SETSIMPLEPROPERTY(property, 1);
    DESELECT();
}

void CFRevision::Fetch() {
    // Off is the starting point and stays when neither property answers.
    cMode = REV_MODE_OFF;
    QpFreeString(cpUsername);
    cpUsername = nullptr;
    SELECT(kObjDocument);
    // Locked is tested first, so a document reporting both comes out as locked.
    if (GETSIMPLEPROPERTY(kPropRevisionLocked) == 1)
        cMode = REV_MODE_LOCKED;
    else if (GETSIMPLEPROPERTY(kPropRevisionOn) != 0)
        cMode = REV_MODE_ON;
    DESELECT();
}

// ---- CFTypographicOptions -----------------------------------------------------------

CFTypographicOptions::CFTypographicOptions()
    : cHyphZoneBefore(5),
      cHyphZoneAfter(3),
      cbHyphPara(0),
      cbHyphColPage(0),
      cbWidowOrphan(0),
      cbAutoHyphen(0),
      cbIgnoreSoftHyphen(0),
      cMaxHyphenLines(2) {}

void CFTypographicOptions::SetHyphZoneBefore(uint16_t zone) {
    cHyphZoneBefore = zone;
    SetChangeOn();
}

void CFTypographicOptions::SetHyphZoneAfter(uint16_t zone) {
    cHyphZoneAfter = zone;
    SetChangeOn();
}

void CFTypographicOptions::SetHyphPara(int16_t on) {
    cbHyphPara = on;
    SetChangeOn();
}

void CFTypographicOptions::SetHyphColPage(int16_t on) {
    cbHyphColPage = on;
    SetChangeOn();
}

void CFTypographicOptions::SetWidowOrphan(int16_t on) {
    cbWidowOrphan = on;
    SetChangeOn();
}

void CFTypographicOptions::SetAutoHyphen(int16_t on) {
    cbAutoHyphen = on;
    SetChangeOn();
}

void CFTypographicOptions::SetIgnoreSoftHyphen(int16_t on) {
    cbIgnoreSoftHyphen = on;
    SetChangeOn();
}

void CFTypographicOptions::SetMaxHyphenLines(uint16_t lines) {
    cMaxHyphenLines = lines;
    SetChangeOn();
}

// Widow control lies under the document, hyphenation three levels deep under the divisions object,
// so the first branch is closed completely before the second opens.
void CFTypographicOptions::Send() {
    SELECT(kObjDocument);
    SELECT(kObjWidow);
    SETSIMPLEPROPERTY(kPropWidowOrphan, Flag(cbWidowOrphan));
    DESELECT();
    DESELECT();
    SELECT(kObjDivisions);
    SELECT(kObjTypography);
    SELECT(kObjHyphenation);
    // All hyphenation values go out together: after SetHyphZoneBefore(8) on a new object, the host
    // also gets zone after 3, a limit of 2 lines and the four flags as 0.
    SETSIMPLEPROPERTY(kPropZoneBefore, cHyphZoneBefore);
    SETSIMPLEPROPERTY(kPropZoneAfter, cHyphZoneAfter);
    SETSIMPLEPROPERTY(kPropHyphPara, Flag(cbHyphPara));
    SETSIMPLEPROPERTY(kPropHyphColPage, Flag(cbHyphColPage));
    SETSIMPLEPROPERTY(kPropAutoHyphen, Flag(cbAutoHyphen));
    SETSIMPLEPROPERTY(kPropIgnoreSoftHyphen, Flag(cbIgnoreSoftHyphen));
    SETSIMPLEPROPERTY(kPropMaxHyphenLines, cMaxHyphenLines);
    DESELECT();
    DESELECT();
    DESELECT();
}

void CFTypographicOptions::Fetch() {
    SELECT(kObjDocument);
    SELECT(kObjWidow);
    // Any nonzero answer counts as on, unlike the reset flag of the line numbers, which needs a 1.
    cbWidowOrphan = Answered(GETSIMPLEPROPERTY(kPropWidowOrphan));
    DESELECT();
    DESELECT();
    SELECT(kObjDivisions);
    SELECT(kObjTypography);
    SELECT(kObjHyphenation);
    cHyphZoneBefore = GETSIMPLEPROPERTY(kPropZoneBefore);
    cHyphZoneAfter = GETSIMPLEPROPERTY(kPropZoneAfter);
    cbHyphPara = Answered(GETSIMPLEPROPERTY(kPropHyphPara));
    cbHyphColPage = Answered(GETSIMPLEPROPERTY(kPropHyphColPage));
    cbAutoHyphen = Answered(GETSIMPLEPROPERTY(kPropAutoHyphen));
    cbIgnoreSoftHyphen = Answered(GETSIMPLEPROPERTY(kPropIgnoreSoftHyphen));
    cMaxHyphenLines = GETSIMPLEPROPERTY(kPropMaxHyphenLines);
    // Closes hyphenation, typography and divisions, in that order.
    DESELECT();
    DESELECT();
    DESELECT();
}

// ---- CFDocumentSettings -------------------------------------------------------------

CFDocumentSettings::CFDocumentSettings() : cpPrinterName(nullptr), cbDefaultPrinter(0) {}

CFDocumentSettings::~CFDocumentSettings() { QpFreeString(cpPrinterName); }

// Sends the parts that were marked, each through its own selections, so they don't depend on a
// level left open by another. The marks are not cleared here: a second call sends the same parts
// again.
void CFDocumentSettings::Send() {
    if (cDocInfo.cbChanged) cDocInfo.Send();
    // The filters mark the members of the note options they set.
    if (cFootnoteOptions.IsAnyChanged()) cFootnoteOptions.Send();
    if (cLineNumbers.cbChanged) cLineNumbers.Send();
    if (cRevision.cbChanged) cRevision.Send();
    if (cLanguage.cbChanged) cLanguage.Send();
    if (cTypographicOptions.cbChanged) cTypographicOptions.Send();
    // The printer has no change mark; having a name is what decides, and the default-printer flag
    // goes only along with it.
    if (cpPrinterName) {
        SELECT(kObjDocument);
        SELECT(kObjPrinter);
        SETSIMPLEPROPERTY(kPropDefaultPrinter, Flag(cbDefaultPrinter));
        SETSTRINGPROPERTY(kPropPrinterName, cpPrinterName);
        DESELECT();
        DESELECT();
    }
}

// Reads every part whatever its change mark. The fetches of the document info, line numbers,
// revision and typographic options set no mark, so values that were only read don't make Send
// write them back.
void CFDocumentSettings::Fetch() {
    cDocInfo.Fetch();
    cFootnoteOptions.Fetch();
    cLineNumbers.Fetch();
    cRevision.Fetch();
    cLanguage.Fetch();
    cTypographicOptions.Fetch();
    SELECT(kObjDocument);
    SELECT(kObjPrinter);
    // The old name is released before the host's copy replaces it; the destructor frees the last
    // one.
    QpFreeString(cpPrinterName);
    cpPrinterName = GETSTRINGPROPERTY(kPropPrinterName);
    cbDefaultPrinter = Answered(GETSIMPLEPROPERTY(kPropDefaultPrinter));
    DESELECT();
    DESELECT();
}

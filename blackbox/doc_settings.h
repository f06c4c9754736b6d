// Document-wide settings: document information (2 -> 210), note options,
// line numbering (522 -> 538), revision marking, the document language,
// hyphenation and widow/orphan control, and the printer (2 -> 91). The
// black box keeps one CFDocumentSettings per conversion; on import only
// the changed parts are sent, on export it is fetched whole.
#pragma once

#include <cstdint>

#include "blackbox/change.h"
#include "blackbox/language.h"
#include "blackbox/note_options.h"
#include "filtlib/str_list.h"

class CFDocInfo final : public CFBaseChange {
public:
    enum : uint16_t {
        kObjDocument = 2,
        kObjDocInfo = 210,
        kObjUserFields = 643,
        kObjUserField = 604,
        kPropDescription = 162,
        kPropKeywords = 197,
        kPropCreateTime = 198,
        kPropRevisionTime = 211,
        kPropFieldContents = 106,
        kVerbCreateField = 7,
    };

    // Times 0, no strings, no fields; not changed, reverting.
    CFDocInfo();
    ~CFDocInfo();
    CFDocInfo(const CFDocInfo&) = delete;
    CFDocInfo& operator=(const CFDocInfo&) = delete;

    // Each setter marks the information changed. The strings: the old copy
    // is freed, a non-null one copied.
    void SetDescription(const uint8_t* text);
    void SetKeywords(const uint8_t* text);
    // A field of that name (exact comparison) takes the contents; any other
    // name is appended (the list is made on first use). A null name is
    // ignored.
    void SetField(const uint8_t* name, const uint8_t* contents);
    void SetCreateTime(uint32_t time);
    void SetRevisionTime(uint32_t time);
    uint8_t* GetDescription() const { return cpDescription; }
    uint8_t* GetKeywords() const { return cpKeywords; }
    uint32_t GetCreateTime() const { return cCreateTime; }
    uint32_t GetRevisionTime() const { return cRevisionTime; }
    uint16_t GetNumFields() const { return cNumFields; }
    CFStrList* GetFieldList() const { return cpFieldList; }

    // The contents of the first field of that name, or null. Without
    // remove they belong to the list; with remove they are a new copy for
    // the caller and the field is deleted.
    uint8_t* GetFieldContents(const uint8_t* name, int16_t remove);
    // Moves the cursor to the next field (the first when none is current);
    // 1 while a field is current, 0 at the end.
    int16_t GetNextField();
    uint8_t* GetCurrentFieldName() const;
    uint8_t* GetCurrentFieldContents() const;

    void Send();
    void Fetch();

    uint32_t cCreateTime;
    uint32_t cRevisionTime;
    uint8_t* cpDescription;  // owned, or null
    uint8_t* cpKeywords;     // owned, or null
    uint16_t cNumFields;
    CFStrList* cpFieldList;  // string 1 the field name, string 2 its contents
    CFStrNode* cpCurrentField;

private:
    // Updates the field when the host already has its name (one of count
    // string responses of names), else creates it.
    void AddField(CCmdLog* names, uint16_t count, const uint8_t* name, const uint8_t* contents);
    // The names of the host's fields, as string responses of a sent block
    // (under 643, which the caller selected); null when there is no block.
    static CCmdLog* EnumerateFields();
};

class CFLineNumbers final : public CFBaseChange {
public:
    enum number_opts : uint16_t { NO_NUMBERS = 0, NUMBER_ALL = 1, NUMBER_TEXTONLY = 2 };

    enum : uint16_t {
        kObjDivisions = 522,
        kObjLineNumbers = 538,
        kPropReset = 234,
        kPropLineCount = 229,
        kPropSpacing = 174,
        kPropDistance = 143,
        kPropNumbering = 141,
    };

    // NO_NUMBERS, every line, no reset, spacing and distance 0.
    CFLineNumbers();
    ~CFLineNumbers() = default;

    // Each setter marks the line numbers changed.
    void SetNumbering(number_opts numbering);
    void SetLineCount(uint16_t count);
    void SetReset(int16_t on);
    void SetSpacing(int32_t spacing);
    void SetDistanceX(int32_t distance);
    number_opts GetNumbering() const { return cNumbering; }
    uint16_t GetLineCount() const { return cLineCount; }
    int16_t IsReset() const { return cbReset; }
    int32_t GetSpacing() const { return cSpacing; }
    int32_t GetDistanceX() const { return cDistanceX; }

    void Send();
    void Fetch();

    number_opts cNumbering;
    uint16_t cLineCount;
    int16_t cbReset;
    int32_t cSpacing;
    int32_t cDistanceX;
};

class CFRevision final : public CFBaseChange {
public:
    enum rev_mode : uint16_t { REV_MODE_OFF = 0, REV_MODE_ON = 1, REV_MODE_LOCKED = 2 };

    enum : uint16_t { kObjDocument = 2, kPropRevisionOn = 196, kPropRevisionLocked = 291 };

    // REV_MODE_OFF, no user name.
    CFRevision();
    ~CFRevision();
    CFRevision(const CFRevision&) = delete;
    CFRevision& operator=(const CFRevision&) = delete;

    // The setters mark the revision changed.
    void SetMode(rev_mode mode);
    // Frees the old name; copies a non-null, non-empty one. Never sent.
    void SetUsername(const uint8_t* name);
    rev_mode GetMode() const { return cMode; }
    uint8_t* GetUsername() const { return cpUsername; }

    // Only a mode that is on or locked is sent.
    void Send();
    void Fetch();

    rev_mode cMode;
    uint8_t* cpUsername;  // owned, or null
};

class CFTypographicOptions final : public CFBaseChange {
public:
    enum : uint16_t {
        kObjDocument = 2,
        kObjWidow = 130,
        kPropWidowOrphan = 132,
        kObjDivisions = 522,
        kObjTypography = 131,
        kObjHyphenation = 132,
        kPropZoneBefore = 241,
        kPropZoneAfter = 242,
        kPropHyphPara = 35,
        kPropHyphColPage = 43,
        kPropAutoHyphen = 424,
        kPropIgnoreSoftHyphen = 131,
        kPropMaxHyphenLines = 37,
    };

    // Zone before 5, after 3, every flag 0, at most 2 hyphenated lines.
    CFTypographicOptions();
    ~CFTypographicOptions() = default;

    // Each setter marks the options changed.
    void SetHyphZoneBefore(uint16_t zone);
    void SetHyphZoneAfter(uint16_t zone);
    void SetHyphPara(int16_t on);
    void SetHyphColPage(int16_t on);
    void SetWidowOrphan(int16_t on);
    void SetAutoHyphen(int16_t on);
    void SetIgnoreSoftHyphen(int16_t on);
    void SetMaxHyphenLines(uint16_t lines);
    uint16_t GetHyphZoneBefore() const { return cHyphZoneBefore; }
    uint16_t GetHyphZoneAfter() const { return cHyphZoneAfter; }
    int16_t IsHyphPara() const { return cbHyphPara; }
    int16_t IsHyphColPage() const { return cbHyphColPage; }
    int16_t IsWidowOrphan() const { return cbWidowOrphan; }
    int16_t IsAutoHyphen() const { return cbAutoHyphen; }
    int16_t IsIgnoreSoftHyphen() const { return cbIgnoreSoftHyphen; }
    uint16_t GetMaxHyphenLines() const { return cMaxHyphenLines; }

    void Send();
    void Fetch();

    uint16_t cHyphZoneBefore;
    uint16_t cHyphZoneAfter;
    int16_t cbHyphPara;
    int16_t cbHyphColPage;
    int16_t cbWidowOrphan;
    int16_t cbAutoHyphen;
    int16_t cbIgnoreSoftHyphen;
    uint16_t cMaxHyphenLines;
};

class CFDocumentSettings final : public CFBaseChange {
public:
    enum : uint16_t { kObjDocument = 2, kObjPrinter = 91, kPropDefaultPrinter = 98, kPropPrinterName = 29 };

    // Every part at its defaults, no printer; nothing changed.
    CFDocumentSettings();
    ~CFDocumentSettings();
    CFDocumentSettings(const CFDocumentSettings&) = delete;
    CFDocumentSettings& operator=(const CFDocumentSettings&) = delete;

    uint8_t* GetPrinterName() const { return cpPrinterName; }
    int16_t IsDefaultPrinter() const { return cbDefaultPrinter; }
    CFDocInfo* GetDocInfo() { return &cDocInfo; }
    CFFootnoteOptions* GetFootnoteOptions() { return &cFootnoteOptions; }
    CFLineNumbers* GetLineNumbers() { return &cLineNumbers; }
    CFRevision* GetRevision() { return &cRevision; }
    CFLanguage* GetLanguage() { return &cLanguage; }
    CFTypographicOptions* GetTypographicOptions() { return &cTypographicOptions; }

    // The changed parts in order, then the printer when it is named.
    void Send();
    // Every part, then the printer.
    void Fetch();

    uint8_t* cpPrinterName;  // owned, or null; only Fetch sets it
    int16_t cbDefaultPrinter;
    CFDocInfo cDocInfo;
    CFFootnoteOptions cFootnoteOptions;
    CFLineNumbers cLineNumbers;
    CFRevision cRevision;
    CFLanguage cLanguage;
    CFTypographicOptions cTypographicOptions;
};

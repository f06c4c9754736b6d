// A field in the text: a formula the host evaluates (a date, a merge field,
// a sequence number, a contents entry ...). On import the filter sets a
// field type and a formula and the text stream sends the item, which
// creates the field (object 540) and answers its name; on export the item
// reads the field's frib and splits the host's formula back into a type and
// the rest.
#pragma once

#include <cstdint>

#include "blackbox/change.h"

class CCmdLog;

class CFPOWERFIELD : public CFChange {
public:
    enum : uint16_t {
        kObjField = 540,
        kCreateField = 329,  // word of verb 21
        kVerbSetFormula = 94,
        kPropProperty54 = 54,
        kPropProperty291 = 291,
        kPropProperty308 = 308,
        kFirstType = 1,
        kLastType = 45,
        kDefaultKind = 3,
    };

    // Type 0, kind 3, no formula, no name, properties 0, date letter 'a'.
    CFPOWERFIELD();
    ~CFPOWERFIELD() override;
    CFPOWERFIELD(const CFPOWERFIELD&) = delete;
    CFPOWERFIELD& operator=(const CFPOWERFIELD&) = delete;

    token_type WhatIsIt() override { return POWER_FIELD; }
    using CFChange::Send;
    // Creates the field; answers its host name (owned by the item), or null
    // when the type is outside 1-45 (nothing is sent then) or the host gave
    // no name.
    unsigned char* Send() override { return SEND(); }
    // Reads the field's frib block.
    void Fetch(CCmdLog* block) override { FETCH(block); }

    unsigned char* SEND();
    void FETCH(CCmdLog* block);

    // Replaces the formula with a copy (null clears).
    void SETFORMULA(const uint8_t* formula);
    void CLEARFORMULA();
    // A new copy of the type's keyword (empty for type 1), null outside
    // 1-45; with setKind the kind of the type is set too.
    uint8_t* GETFIELDTOKEN(uint16_t type, int16_t setKind);

    // The keyword of a type (empty for 1), null outside 1-45; not a copy.
    static const char* Keyword(uint16_t type);
    // The host's field kind of a type: 3 for most, null type gives 3.
    static uint16_t KindOf(uint16_t type);
    // Types 3, 7, 23 (date) and 43, 44, 45 (time).
    static bool IsDateType(uint16_t type);
    static bool IsTimeType(uint16_t type);

    void SetFieldType(uint16_t type) { cFieldType = type; }
    uint16_t GetFieldType() const { return cFieldType; }
    uint16_t GetFieldKind() const { return cFieldKind; }
    uint8_t* GetFormula() const { return cpFormula; }
    // The host's name of the field; it is also the field's mark name.
    uint8_t* GetFieldName() const { return cpFieldName; }
    uint8_t* GetMarkName() const { return cpFieldName; }
    void SetDateFormat(uint8_t letter) { cDateFormat = letter; }
    uint8_t GetDateFormat() const { return cDateFormat; }
    void SetProperty54(int16_t on) { cbProperty54 = on ? 1 : 0; }
    void SetProperty291(int16_t on) { cbProperty291 = on ? 1 : 0; }
    void SetProperty308(int16_t on) { cbProperty308 = on ? 1 : 0; }

    uint16_t cFieldType;     // 0-45; 0 = none
    uint16_t cFieldKind;     // the host's kind, sent with the formula
    uint8_t* cpFormula;      // owned: the text after the keyword
    uint8_t* cpFieldName;    // owned: the host's name of the field
    int16_t cbProperty54;    // 0 or 1
    int16_t cbProperty291;   // 0 or 1
    int16_t cbProperty308;   // 0 or 1, date and time fields only
    uint8_t cDateFormat;     // letter of the date or time format

private:
    void CREATEFIELD(const uint8_t* formula, int16_t isDate);
    void SENDDATE();
    void PARSEFORMULA();
    int16_t CHECKFIELD(uint16_t type);
    int16_t CHECKDATETIMEFIELD(uint16_t dateType, uint16_t timeType);
};

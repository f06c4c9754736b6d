// Function-code objects of the WordPerfect document area: one short-lived
// object per code, of the kind its code byte gives (single-byte, fixed
// length, variable length), that reads its data, imports itself through the
// operation the reader state picks, or is prepared and written by a writer.
#pragma once

#include <cstdint>

#include "wordperfect/code_frame.h"

class CFText;
class CWPState;
class CWPStyle;

class CWPCode {
public:
    enum : int16_t { kVariable = 1, kFixed = 2, kSingle = 3 };

    // Code byte; length 0, no data, subfunction 0, no text. Kind 0 until a
    // derived class sets it.
    explicit CWPCode(uint8_t code);
    // Frees the data unless it is the caller's.
    virtual ~CWPCode();
    CWPCode(const CWPCode&) = delete;
    CWPCode& operator=(const CWPCode&) = delete;

    // Slot 1: reads the data. 1 when the data covers the data length; 0
    // when it could not be read whole or not allocated (the code must not
    // be imported then). Reads once: a second call only reports.
    virtual int16_t ReadData();
    // Slot 2 (reader states 1 and 4). Returns the code-string bytes
    // consumed beyond the code's own bytes.
    virtual int32_t Import(int32_t remaining, uint32_t position, int16_t readHeader);
    // Slot 3 (reader states 2 and 7: a style definition, the initial codes).
    virtual int32_t ImportInStyleDefinition(int32_t remaining, uint32_t position);
    // Slot 4 (reader states 5 and 6: a style's begin and end codes met in
    // the text).
    virtual int32_t ImportInStyleCodes(int32_t remaining, uint32_t position);
    // Slot 5: the data length of the kind and a zero-filled buffer. 1 when
    // prepared, 0 when the buffer could not be allocated.
    virtual int16_t PrepareWrite();

    // Marks the data read and sets the data length to n; unless the data is
    // the caller's, and when n is not 0, replaces an owned buffer with n
    // bytes: read from the input in import mode, zero-filled otherwise. 1
    // when the buffer holds n bytes, 0 when the read was short or the
    // allocation failed.
    int16_t AllocData(uint16_t n);
    // 1 when the data was read whole and holds at least count bytes: a
    // handler tests this before it reads a field at count - 1 or below.
    int16_t HasData(uint32_t count) const;
    // Points the object at data inside a code string of the caller:
    // available is the number of bytes of the string from data on.
    void SetCallersData(const uint8_t* data, uint32_t available);

    uint8_t cCode;
    // Variable-length codes: the subfunction byte; 0 until it was read.
    uint8_t cSubfunction;
    // Fixed-length codes: bytes after the code byte (total length - 1).
    // Variable-length codes: the length word (data and the four closing
    // bytes).
    uint16_t cDataLength;
    // 1 when cpData points into a code string of the caller (never freed).
    uint8_t cbCallersData;
    uint8_t* cpData;
    int16_t cKind;
    // Set once the data was read or prepared.
    uint8_t cbDataRead;
    // The host text the code's import writes to.
    CFText* cpText;
    // The bytes held from cpData on: of the caller's code string, or of the
    // owned buffer.
    uint32_t cAvailable;
    // 1 when the data read or prepared covers cDataLength.
    uint8_t cbDataComplete;
};

// The code byte alone.
class CWPSingleCode : public CWPCode {
public:
    explicit CWPSingleCode(uint8_t code);
    ~CWPSingleCode() override {}

    int16_t ReadData() override;
    int32_t Import(int32_t remaining, uint32_t position, int16_t readHeader) override;
    int32_t ImportInStyleDefinition(int32_t remaining, uint32_t position) override;
    int32_t ImportInStyleCodes(int32_t remaining, uint32_t position) override;
    int16_t PrepareWrite() override;
};

// A code of fixed total length: code byte, data, closing code byte.
class CWPFixedCode : public CWPCode {
public:
    explicit CWPFixedCode(uint8_t code);
    ~CWPFixedCode() override {}

    int16_t ReadData() override;
    int32_t Import(int32_t remaining, uint32_t position, int16_t readHeader) override;
    int32_t ImportInStyleDefinition(int32_t remaining, uint32_t position) override;
    int32_t ImportInStyleCodes(int32_t remaining, uint32_t position) override;
    int16_t PrepareWrite() override;
};

// A code that carries its length: code byte, subfunction, length word L,
// L - 4 data bytes, length word, subfunction, code byte.
class CWPVarCode : public CWPCode {
public:
    // With data given the buffer is the caller's (never freed); its size is
    // not known, so it counts as covering any length.
    CWPVarCode(uint8_t code, uint8_t subfunction, uint8_t* data = nullptr);
    ~CWPVarCode() override {}

    // Export mode: 0. Import mode: the header (ReadVarHeader), then the
    // data of the length word.
    int16_t ReadData() override;
    int32_t Import(int32_t remaining, uint32_t position, int16_t readHeader) override;
    int32_t ImportInStyleDefinition(int32_t remaining, uint32_t position) override;
    int32_t ImportInStyleCodes(int32_t remaining, uint32_t position) override;
    int16_t PrepareWrite() override;

    // Set by SetVarCodeLength when the default length is 0: the writer
    // fills in the length after the data.
    int16_t cbLengthLater;
    // Set once the header (subfunction and length word) was read.
    uint8_t cbHeaderRead;
    // Set when the header read gives room for the head and closing bytes.
    uint8_t cbLengthValid;
};

// The code object a code byte read from a document takes, by the filter's
// byte classes (CodeKind); text bytes take a single-byte one.
class CWPReadCode {
public:
    explicit CWPReadCode(uint8_t code) : cByte(code), cSingle(code), cFixed(code), cVar(code, 0) {}
    CWPReadCode(const CWPReadCode&) = delete;
    CWPReadCode& operator=(const CWPReadCode&) = delete;

    CWPCode& Code() {
        const int16_t kind = CodeKind(cByte);
        return kind == CWPCode::kVariable ? static_cast<CWPCode&>(cVar)
               : kind == CWPCode::kFixed  ? static_cast<CWPCode&>(cFixed)
                                          : static_cast<CWPCode&>(cSingle);
    }

private:
    uint8_t cByte;
    CWPSingleCode cSingle;
    CWPFixedCode cFixed;
    CWPVarCode cVar;
};

// Reads the header of a variable-length code once: from the caller's data
// (advancing the data pointer) or from the input; the subfunction only
// while it is 0. The data length is the code's total less its head. 1 when
// the header is there and the total has room for the head and the closing
// bytes; 0 when it is short (cbHeaderRead stays 0) or the total is too
// small (no valid code; cbHeaderRead is 1).
int16_t ReadVarHeader(CWPVarCode* code);

// The style whose end codes are counted: the current style in reader
// state 6; null otherwise.
CWPStyle* EndCodeStyle(CWPState* state);
// Stores the style's new end-code count (not below 0); once it is 0 the
// codes that follow are read as begin codes (state 5). A code that already
// left state 6 (the style's closing code) keeps the state it set.
void StoreEndCodeCount(CWPState* state, CWPStyle* style, int32_t count);

// Writes the code to the state's first stream: single-byte the code byte;
// fixed code byte, the first data length - 1 data bytes, code byte;
// variable code byte, subfunction, the data length as length word, the
// data bytes the code's total leaves between head and closing bytes, the
// closing bytes of the filter's layout (zeros where there is no data, when
// the layout pads). 1 when written, 0 without a state or stream, and, where
// the layout does not pad, for a code whose data the object does not hold
// whole or a variable-length code shorter than the layout's smallest.
int16_t WriteCode(CWPCode* code);
// The data length of a fixed-length code from its code byte (total - 1).
void SetFixedCodeLength(CWPCode* code);
// The default length word of a variable-length code from its group and
// subfunction (the filter's table); a table value of 0 sets the
// length-later flag.
void SetVarCodeLength(CWPVarCode* code);

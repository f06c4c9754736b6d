// How a document area frames its codes: which bytes are text, which start
// a single-byte, a fixed-length or a variable-length code, how long a code
// is and whether its closing bytes repeat its head. The byte classes and
// lengths are the filter's own (FilterCodeLayout); everything that walks
// codes (the reader, the look-ahead scans, the tests) frames them here.
#pragma once

#include <cstdint>

class CWPCode;
class CWPStream;

// A filter's code layout.
struct CWPCodeLayout {
    // Text characters.
    uint8_t cFirstText;
    uint8_t cLastText;
    // Fixed-length codes: totals (code bytes included) from cFirstFixed on;
    // codes of the range beyond the table take cFixedDefaultTotal.
    uint8_t cFirstFixed;
    uint8_t cLastFixed;
    const uint8_t* cpFixedTotals;
    uint8_t cFixedTotalCount;
    uint8_t cFixedDefaultTotal;
    // Variable-length codes: code byte, subfunction, length word, data,
    // closing bytes (length word, the subfunction again when
    // cbClosingSubfunction, code byte).
    uint8_t cFirstVariable;
    uint8_t cLastVariable;
    // 1: the length word is the code's total size; 0: the bytes after the
    // head.
    uint8_t cbWordCountsHead;
    uint8_t cbClosingSubfunction;
    // Every other byte is a single-byte code.
    // Text bytes below cFirstPlainText are characters of the filter's own
    // that cpMapLowCharacter gives in the host code set (null: none).
    uint8_t cFirstPlainText;
    uint8_t (*cpMapLowCharacter)(uint8_t b);
    // Writing: 1 pads data a code object does not hold with zeros; 0
    // refuses such a code. The smallest total a written variable-length
    // code may have (0: any).
    uint8_t cbPadShortData;
    uint8_t cMinWrittenVarTotal;
};

// The layout of the filter's document area (each filter defines it).
const CWPCodeLayout& FilterCodeLayout();

enum : int16_t { kCodeText = 0 };
// Code byte, subfunction and length word of a variable-length code.
enum : uint32_t { kVarHeadBytes = 4 };

// kCodeText, or the CWPCode kind the byte starts.
int16_t CodeKind(uint8_t b);
// The total bytes of a fixed-length code with that code byte, code bytes
// included (2 for a byte outside the fixed-length range).
uint16_t FixedCodeTotalLength(uint8_t code);
// The bytes after a variable-length code's data that repeat its head.
uint32_t VarClosingBytes();
// The total of a variable-length code with that length word.
uint32_t VarCodeTotal(uint16_t word);
// The length word a variable-length code of that data length (data and
// closing bytes) carries.
uint16_t VarCodeWord(uint16_t dataLength);

// One code framed in a view of bytes.
struct CWPFrame {
    uint8_t cCode;
    int16_t cKind;
    // The bytes the head gives, from the code byte to the last; 0 when the
    // view does not hold the head. A variable-length code too short for
    // its head and closing bytes is no code: its first byte alone, whole,
    // not closed.
    uint32_t cTotal;
    // The view holds cTotal bytes.
    uint8_t cbWhole;
    // Whole, and the closing bytes match the head. Text and single-byte
    // codes are always closed.
    uint8_t cbClosed;

    // What a walk passes: the whole code when it is closed, else its first
    // byte only.
    uint32_t Step() const { return cbClosed ? cTotal : 1; }
};

// Frames the code whose first byte is bytes[0] in a view of n bytes (n > 0).
CWPFrame FrameCode(const uint8_t* bytes, uint32_t n);

// Frames the code at the input position, reading its head and closing
// bytes; the input is put back. Not whole (cTotal 0) at the end of the
// input.
CWPFrame FrameInputCode(CWPStream* in);

// For a code object whose head and data were read whole: whether its
// closing bytes (the last of its data) match its code byte, subfunction
// and length. Single-byte codes match.
bool ClosingMatches(const CWPCode& code);

// The bytes a look-ahead scan reads after a code, shared by the filters'
// scans.
#pragma once

#include <cstdint>

#include "wordperfect/wp_code.h"
#include "wordperfect/wp_stream.h"

// The bytes the look-ahead reads: the rest of the code string after the
// code, or the input from its position (put back when the source goes).
class CWPScanSource {
public:
    CWPScanSource(CWPCode* code, CWPStream* input) : cpInput(nullptr), cpBytes(nullptr), cLeft(0), cSaved(0), cSavedEnd(0) {
        if (code->cbCallersData) {
            if (code->cpData != nullptr && code->cAvailable > code->cDataLength) {
                cpBytes = code->cpData + code->cDataLength;
                cLeft = code->cAvailable - code->cDataLength;
            }
        } else if (input != nullptr) {
            cpInput = input;
            cSaved = input->Tell();
            cSavedEnd = input->IsAtEnd();
        }
    }
    ~CWPScanSource() {
        if (cpInput == nullptr) return;
        cpInput->Seek(cSaved);
        cpInput->cAtEnd = cSavedEnd;
    }
    CWPScanSource(const CWPScanSource&) = delete;
    CWPScanSource& operator=(const CWPScanSource&) = delete;

    // The byte that starts the next code; false at the end of the source.
    // A code string ends at a 0 byte there (inside a code's data 0 is data).
    bool ReadCodeByte(uint8_t* out) {
        if (!Read(out, 1)) return false;
        if (cpInput == nullptr && *out == 0) {
            cLeft = 0;
            return false;
        }
        return true;
    }
    // n bytes into out; false when they are not all there.
    bool Read(uint8_t* out, uint32_t n) {
        if (cpInput != nullptr) {
            if (cpInput->IsAtEnd()) return false;
            return cpInput->Read(out, n) == n;
        }
        if (cLeft < n) {
            cLeft = 0;
            return false;
        }
        for (uint32_t i = 0; i < n; ++i) out[i] = cpBytes[i];
        cpBytes += n;
        cLeft -= n;
        return true;
    }
    // Passes n bytes; false when they are not all there.
    bool Skip(uint32_t n) {
        if (cpInput != nullptr) {
            uint8_t chunk[16];
            // Read rather than seek: a cut can only be seen by reading.
            while (n > 0) {
                const uint32_t step = n < sizeof chunk ? n : static_cast<uint32_t>(sizeof chunk);
                if (cpInput->Read(chunk, step) != step) return false;
                n -= step;
            }
            return true;
        }
        if (cLeft < n) {
            cLeft = 0;
            return false;
        }
        cpBytes += n;
        cLeft -= n;
        return true;
    }

private:
    CWPStream* cpInput;
    const uint8_t* cpBytes;
    uint32_t cLeft;
    uint32_t cSaved;
    int16_t cSavedEnd;
};

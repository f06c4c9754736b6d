// Line numbering parameters of a master format.
#include "dca/master.h"
#include "dca/messages.h"
#include "dca/state.h"
#include "dca/stream_buf.h"

// A value above 2 leaves the member as it was, whereas the other setters overwrite theirs with a
// fallback.
int16_t LN::SetLocation(uint16_t* member, int16_t value) {
    if (value > 2) {
        ReportWarning("LN:SetLocation-Invalid");
        return 15;
    }
    *member = static_cast<uint16_t>(value);
    return 0;
}

int16_t LN::SetInterval(int16_t value) {
    if (value < 1 || value > 12) {
        ReportWarning("LN:SetInterval: Invalid");
        cInterval = 1;
        return 15;
    }
    cInterval = static_cast<uint8_t>(value);
    return 0;
}

int16_t LN::SetCycle(int16_t value) {
    if (value > 1) {
        ReportWarning("LN:SetCycle- Invalid");
        // The fallback 0 is not the initial value of the member, which is 1, so a rejected byte
        // can still change the setting.
        cCycle = 0;
        return 15;
    }
    cCycle = static_cast<uint16_t>(value);
    return 0;
}

int16_t LN::SetStartNum(int16_t value) {
    if (value < 1 || value > 1000) {
        ReportWarning("LN:SetStartNum- Invalid StartNum");
        cStartNum = 1;
        return 15;
    }
    cStartNum = static_cast<uint16_t>(value);
    return 0;
}

// Takes the same range as SetStartNum but falls back to 1 without a warning.
int16_t LN::SetStartNum2(int16_t value) {
    if (value < 1 || value > 1000) {
        cStartNum2 = 1;
        return 15;
    }
    cStartNum2 = static_cast<uint16_t>(value);
    return 0;
}

int16_t LN::SetBlankLines(int16_t value) {
    if (value < 0 || value > 2) {
        ReportWarning("LN:SetBlankLines-Invalid num of blanks");
        cBlankLines = 1;
        return 15;
    }
    cBlankLines = static_cast<uint16_t>(value);
    return 0;
}

int16_t LN::SetColumnNumbers(int16_t value) {
    if (value != 0 && value != 1) {
        ReportWarning("LN:SetColumnNumbers- Invalid");
        cColumnNumbers = 0;
        return 15;
    }
    cColumnNumbers = static_cast<uint16_t>(value);
    return 0;
}

// Needs nine bytes: five single values and two words. The setter results are dropped, so a value
// out of range does not keep the later fields from being read.
int16_t LN::Read(CStreamBuf* stream, uint16_t* remaining) {
    if (*remaining < 9) return 4;
    auto byte = [stream]() { return stream->GetByte(); };
    auto word = [stream]() {
        const int16_t hi = stream->GetByte();
        const int16_t lo = stream->GetByte();
        // The high byte comes first: 03 E8 gives 1000, the largest start number accepted. A -1
        // from either GetByte makes the whole word -1, which the start number setters replace with
        // 1.
        return (hi == -1 || lo == -1) ? static_cast<int16_t>(-1) : static_cast<int16_t>(hi << 8 | lo);
    };
    SetLocation(&cLocation1, byte());
    SetLocation(&cLocation2, byte());
    SetInterval(byte());
    SetCycle(byte());
    SetStartNum(word());
    SetStartNum2(word());
    SetBlankLines(byte());
    *remaining = static_cast<uint16_t>(*remaining - 9);
    // The trailing words are optional: a 9-byte body leaves both values as they are, 11 bytes set
    // the first and 13 set both.
    if (*remaining >= 2) {
        cLnValue1 = static_cast<uint16_t>(word());
        *remaining = static_cast<uint16_t>(*remaining - 2);
    }
    if (*remaining >= 2) {
        cLnValue2 = static_cast<uint16_t>(word());
        *remaining = static_cast<uint16_t>(*remaining - 2);
    }
    // Only an RFT version takes one more byte; otherwise the rest stays counted in remaining for
    // the caller to skip.
    if (*remaining == 0 || gpVersion == nullptr || !gpVersion->IsRFT()) return 0;
    SetColumnNumbers(byte());
    --*remaining;
    return 0;
}

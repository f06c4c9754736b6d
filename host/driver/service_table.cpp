/*
 * Supplies the functions behind the slots of a CMDBLKCALLBACKS and sets them in one table. The
 * functions take no context argument, so a slot that needs state asks CurrentConversion() at the
 * moment of the call and falls back to a null, zero or silent answer when there is none. Profile
 * reads go on to the win16 profile calls, CBCallNew and CBCallDelete to the memory of the
 * conversion. The refused slots first record the failure through NotCalled, then still return a
 * harmless value, because the filter goes on running.
 */
#include "host/driver/service_table.h"

#include <cstring>
#include <string>

#include "host/driver/block_executor.h"
#include "host/driver/conversion.h"
#include "win16/win16.h"

namespace qphost {
namespace {

// Records the failure on the current conversion but does not stop the caller, so each slot using
// it still has to return a value and fill its buffer. Without a current conversion nothing is
// recorded.
void NotCalled(int slot, const char* name) {
    if (Conversion* c = CurrentConversion()) {
        c->Fail("service slot " + std::to_string(slot) + " (" + name + ") is not for filters");
    }
}

// Returns the characters copied without the terminator: "AM" gives 2 in a buffer of 3, but "A" and
// 1 in a buffer of 2. Size 0 has to leave first, since size - 1u would wrap to a huge limit and
// let the copy run past the buffer.
int16_t CopyTruncated(char* buffer, uint16_t size, const char* text) {
    if (buffer == nullptr || size == 0) return 0;
    size_t n = std::strlen(text);
    if (n > size - 1u) n = size - 1u;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return static_cast<int16_t>(n);
}

// The win16 call takes a signed size: 40000 would turn negative, so it is cut to 32767 and the
// buffer is merely reported smaller than it is.
int16_t ClampSize(uint16_t size) { return static_cast<int16_t>(size > 0x7FFF ? 0x7FFF : size); }

// ---- profiles -------------------------------------------------------------------

int16_t IniIdWriteStringCb(uint16_t, const char*) {
    NotCalled(1, "CBIniIdWriteString");
    return 0;
}
int16_t IniIdGetStringCb(uint16_t, char* buffer, uint16_t size) {
    NotCalled(2, "CBIniIdGetString");
    // Leaves a terminated empty string, so a filter that ignores the result does not read stale
    // bytes.
    CopyTruncated(buffer, size, "");
    return 0;
}
int16_t IniIdWriteWordCb(uint16_t, uint16_t) {
    NotCalled(3, "CBIniIdWriteWord");
    return 0;
}
uint16_t IniIdGetWordCb(uint16_t, uint16_t def) {
    NotCalled(4, "CBIniIdGetWord");
    // The getters hand the caller's default back, the same answer a missing key would give.
    return def;
}
int16_t IniIdWriteUnitCb(uint16_t, int32_t) {
    NotCalled(5, "CBIniIdWriteUnit");
    return 0;
}
int32_t IniIdGetUnitCb(uint16_t, int32_t def) {
    NotCalled(6, "CBIniIdGetUnit");
    return def;
}
int16_t IniIdWriteLongCb(uint16_t, uint32_t) {
    NotCalled(7, "CBIniIdWriteLong");
    return 0;
}
uint32_t IniIdGetLongCb(uint16_t, uint32_t def) {
    NotCalled(8, "CBIniIdGetLong");
    return def;
}
int16_t IniWriteStringCb(const char*, const char*, const char*, uint16_t, const char*) {
    NotCalled(9, "CBIniWriteString");
    return 0;
}

// The location argument is ignored: profile files live in the
// configuration directory.
int16_t IniGetStringCb(const char* section, const char* key, const char* def, char* buffer,
                       uint16_t size, uint16_t, const char* file) {
    if (buffer == nullptr || size == 0) return 0;
    return GetPrivateProfileString(section, key, def != nullptr ? def : "", buffer,
                                   ClampSize(size), file);
}

int16_t IniWriteWordCb(const char*, const char*, uint16_t, uint16_t, const char*) {
    NotCalled(11, "CBIniWriteWord");
    return 0;
}

uint16_t IniGetWordCb(const char* section, const char* key, int32_t def, uint16_t,
                      const char* file) {
    // Without a section and a key there is nothing to look up, so the file is not read.
    if (section == nullptr || key == nullptr) return static_cast<uint16_t>(def);
    // A sentinel default tells a missing key from a present one, so that
    // the default keeps all of its 32 bits.
    // The value is read once and taken as GetPrivateProfileInt takes it (an
    // optional '-', then decimal digits, saturating), unless it did not fit,
    // when that reads the file again for the whole of it.
    static const char kMissing[] = "\x01missing\x01";
    char value[64] = {};
    const int16_t n = GetPrivateProfileString(section, key, kMissing, value, sizeof value, file);
    // A key present with an empty value does not match the sentinel; it goes on with n = 0 and
    // gives 0, not the default.
    if (std::strcmp(value, kMissing) == 0) return static_cast<uint16_t>(def);
    // From 63 characters on the text has filled the buffer and may be cut. The key is known to
    // exist by now, so the 0 passed as default does not hide the caller's.
    if (n < 0 || static_cast<size_t>(n) + 1 >= sizeof value) {
        return GetPrivateProfileInt(section, key, 0, file);
    }
    size_t i = 0;
    const bool negative = n > 0 && value[0] == '-';
    if (negative) ++i;
    int32_t number = 0;
    // Stops at the first character that is not a digit: "12abc" gives 12 and "abc" gives 0.
    for (; i < static_cast<size_t>(n) && value[i] >= '0' && value[i] <= '9'; ++i) {
        // Digits are added only while number is below 134217727, so the largest result is
        // 1342177269 and the signed arithmetic cannot overflow. Further digits are passed over.
        if (number < 0x7FFFFFF) number = number * 10 + (value[i] - '0');
    }
    // Only the low 16 bits go back: "-5" gives 0xFFFB and "70000" gives 4464.
    return static_cast<uint16_t>(static_cast<uint32_t>(negative ? -number : number));
}

int16_t IniWriteUnitCb(const char*, const char*, int32_t, uint16_t, const char*) {
    NotCalled(13, "CBIniWriteUnit");
    return 0;
}
int32_t IniGetUnitCb(const char*, const char*, int32_t def, uint16_t, const char*) {
    NotCalled(14, "CBIniGetUnit");
    return def;
}
int16_t IniWriteLongCb(const char*, const char*, uint32_t, uint16_t, const char*) {
    NotCalled(15, "CBIniWriteLong");
    return 0;
}
uint32_t IniGetLongCb(const char*, const char*, uint32_t def, uint16_t, const char*) {
    NotCalled(16, "CBIniGetLong");
    return def;
}
int16_t ResourceGetStringCb(uint16_t, char* buffer, uint16_t size) {
    NotCalled(17, "CBResourceGetString");
    CopyTruncated(buffer, size, "");
    return 0;
}

// ---- message boxes and memory ---------------------------------------------------

int16_t MessageBoxCb(uint32_t owner, const char* text, const char* caption, uint32_t style) {
    // The owner arrives in 32 bits, of which the low 16 are the window handle.
    return MessageBox(static_cast<HWND>(owner & 0xFFFF), text != nullptr ? text : "", caption,
                      static_cast<UINT>(style & 0xFFFF));
}

void* CallNewCb(uint16_t size) {
    Conversion* c = CurrentConversion();
    return c != nullptr ? c->memory().Allocate(size) : nullptr;
}

void CallDeleteCb(void* memory) {
    Conversion* c = CurrentConversion();
    if (c == nullptr || memory == nullptr) return;
    // Free refuses a pointer it does not hold, which covers a block already deleted whose address
    // has not been handed out again.
    if (!c->memory().Free(memory)) c->Fail("CBCallDelete of memory that is not from CBCallNew");
}

// ---- locale ----------------------------------------------------------------------

uint8_t DateSeparatorCb() { return '/'; }
uint8_t TimeSeparatorCb() { return ':'; }
int16_t AmCb(char* buffer, uint16_t size) { return CopyTruncated(buffer, size, "AM"); }
int16_t PmCb(char* buffer, uint16_t size) { return CopyTruncated(buffer, size, "PM"); }
int16_t LongDateCb(char* buffer, uint16_t size) {
    NotCalled(25, "CBResourceGetLongDateFormat");
    CopyTruncated(buffer, size, "");
    return 0;
}
int16_t ShortDateCb(char* buffer, uint16_t size) {
    NotCalled(26, "CBResourceGetShortDateFormat");
    CopyTruncated(buffer, size, "");
    return 0;
}
int16_t TimeFormatCb(char* buffer, uint16_t size) {
    NotCalled(27, "CBResourceGetTimeFormat");
    CopyTruncated(buffer, size, "");
    return 0;
}
uint8_t ToUpperCharCb(uint8_t c) { return W16_AnsiUpper(c); }
uint8_t ToLowerCharCb(uint8_t c) { return W16_AnsiLower(c); }
// Converts in place, byte by byte; null ends the loop at once. The cast passes bytes above 0x7F as
// 128 to 255 instead of negative values.
void ToUpperStrCb(char* text) {
    for (char* p = text; p != nullptr && *p != '\0'; ++p) {
        *p = static_cast<char>(W16_AnsiUpper(static_cast<uint8_t>(*p)));
    }
}
void ToLowerStrCb(char* text) {
    for (char* p = text; p != nullptr && *p != '\0'; ++p) {
        *p = static_cast<char>(W16_AnsiLower(static_cast<uint8_t>(*p)));
    }
}
int16_t DecimalCb(char* buffer, uint16_t size) { return CopyTruncated(buffer, size, "."); }
int16_t CurrencyCb(char* buffer, uint16_t size) { return CopyTruncated(buffer, size, "$"); }
int16_t ThousandsCb(char* buffer, uint16_t size) { return CopyTruncated(buffer, size, ","); }
// Answers 1 when the currencyAfter option is set, and 0 otherwise or without a current conversion.
int16_t CurrencyPlacementCb() {
    const Conversion* c = CurrentConversion();
    return c != nullptr && c->options().currencyAfter ? 1 : 0;
}

}  // namespace

// The functions defined above bind no conversion, so a table made once serves whichever conversion
// is current when a slot is called.
CMDBLKCALLBACKS MakeServiceCallbacks() {
    CMDBLKCALLBACKS t;
    // Counting these assignments from 0 gives the slot numbers passed to NotCalled:
    // CBIniIdWriteString is 1, CBResourceGetLongDateFormat is 25. The numbers there are written by
    // hand and must follow any change of the layout.
    t.CBSendMessage = ExecuteCurrentBlock;
    t.CBIniIdWriteString = IniIdWriteStringCb;
    t.CBIniIdGetString = IniIdGetStringCb;
    t.CBIniIdWriteWord = IniIdWriteWordCb;
    t.CBIniIdGetWord = IniIdGetWordCb;
    t.CBIniIdWriteUnit = IniIdWriteUnitCb;
    t.CBIniIdGetUnit = IniIdGetUnitCb;
    t.CBIniIdWriteLong = IniIdWriteLongCb;
    t.CBIniIdGetLong = IniIdGetLongCb;
    t.CBIniWriteString = IniWriteStringCb;
    t.CBIniGetString = IniGetStringCb;
    t.CBIniWriteWord = IniWriteWordCb;
    t.CBIniGetWord = IniGetWordCb;
    t.CBIniWriteUnit = IniWriteUnitCb;
    t.CBIniGetUnit = IniGetUnitCb;
    t.CBIniWriteLong = IniWriteLongCb;
    t.CBIniGetLong = IniGetLongCb;
    t.CBResourceGetString = ResourceGetStringCb;
    t.CBMessageBox = MessageBoxCb;
    t.CBCallNew = CallNewCb;
    t.CBCallDelete = CallDeleteCb;
    t.CBResourceGetDateSeparator = DateSeparatorCb;
    t.CBResourceGetTimeSeparator = TimeSeparatorCb;
    t.CBResourceGetAMString = AmCb;
    t.CBResourceGetPMString = PmCb;
    t.CBResourceGetLongDateFormat = LongDateCb;
    t.CBResourceGetShortDateFormat = ShortDateCb;
    t.CBResourceGetTimeFormat = TimeFormatCb;
    t.CBToUpperChar = ToUpperCharCb;
    t.CBToUpperStr = ToUpperStrCb;
    t.CBToLowerChar = ToLowerCharCb;
    t.CBToLowerStr = ToLowerStrCb;
    t.CBResourceGetDecimalSymbol = DecimalCb;
    t.CBResourceGetCurrencySymbol = CurrencyCb;
    t.CBResourceGetThousandsSymbol = ThousandsCb;
    t.CBResourceGetCurrencyPlacement = CurrencyPlacementCb;
    return t;
}

}  // namespace qphost

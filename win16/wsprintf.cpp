// wsprintf: %[-][#][0][width][.precision][l]type with d i u x X c s and %%.
// Without 'l' an integer argument is 16-bit; at most 1,024 bytes are
// written including the NUL, and the output is always terminated.
#include <cstdarg>
#include <cstring>

#include "win16/win16.h"

namespace {

// A field never needs to be wider than the whole output, so widths and precisions are cut to the
// same number.
constexpr size_t kOutputCap = 1024;
constexpr uint32_t kMaxField = kOutputCap;

// Text reaches the buffer only through put, which drops whatever does not fit, so the formatting
// steps need no length checks of their own. The size of the caller's buffer is not known here: it
// must hold the text and its NUL, up to 1,024 bytes.
class Output {
public:
    explicit Output(char* buf) : buf_(buf) {}
    void put(char c) {
        if (n_ < kOutputCap - 1) buf_[n_++] = c;
    }
    void repeat(char c, uint32_t count) {
        for (uint32_t i = 0; i < count && n_ < kOutputCap - 1; ++i) put(c);
    }
    void write(const char* s, size_t len) {
        for (size_t i = 0; i < len; ++i) put(s[i]);
    }
    int16_t finish() {
        // put leaves n_ at 1,023 at most, so the NUL always has room. The result counts the bytes
        // stored, not the length an uncut text would have had.
        buf_[n_] = '\0';
        return static_cast<int16_t>(n_);
    }

private:
    char* buf_;
    size_t n_ = 0;
};

struct Spec {
    bool left = false;
    bool zero = false;
    bool alternate = false;
    bool isLong = false;
    bool hasPrecision = false;
    uint32_t width = 0;
    uint32_t precision = 0;
};

uint32_t readNumber(const char*& p) {
    uint32_t v = 0;
    while (*p >= '0' && *p <= '9') {
        // Past 1,024 the digits are still skipped but no longer added, so v cannot exceed 10,249
        // or overflow. "99999" stops growing at 9,999 and gives 1,024.
        if (v <= kMaxField) v = v * 10 + static_cast<uint32_t>(*p - '0');
        ++p;
    }
    return v > kMaxField ? kMaxField : v;
}

// The prefix goes after the leading spaces but before the zeros, which keeps a sign in front:
// "%05d" of -42 is "-", two zeros and "42", giving "-0042".
void pad(Output& out, const Spec& spec, const char* prefix, size_t prefixLen, const char* body,
         size_t bodyLen, uint32_t zeros) {
    size_t total = prefixLen + zeros + bodyLen;
    // Compared before subtracting because the values are unsigned: a body longer than the width
    // would wrap to a huge fill.
    uint32_t fill = spec.width > total ? static_cast<uint32_t>(spec.width - total) : 0;
    if (!spec.left) out.repeat(' ', fill);
    out.write(prefix, prefixLen);
    out.repeat('0', zeros);
    out.write(body, bodyLen);
    if (spec.left) out.repeat(' ', fill);
}

void formatInteger(Output& out, const Spec& spec, bool negative, uint32_t magnitude,
                   unsigned base, bool upper) {
    char digits[16];
    size_t n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // A zero with precision 0 prints no digits; any other value gives at least one. A 32-bit value
    // has at most 10 digits in base 10 and 8 in base 16, so 16 bytes are enough.
    if (!(spec.hasPrecision && spec.precision == 0 && magnitude == 0)) {
        do {
            digits[n++] = set[magnitude % base];
            magnitude /= base;
        } while (magnitude != 0);
    }
    char body[16];
    for (size_t i = 0; i < n; ++i) body[i] = digits[n - 1 - i];

    char prefix[2];
    size_t prefixLen = 0;
    if (negative) {
        prefix[prefixLen++] = '-';
    } else if (spec.alternate && base == 16 && n > 0 && !(n == 1 && body[0] == '0')) {
        prefix[prefixLen++] = '0';
        prefix[prefixLen++] = upper ? 'X' : 'x';
    }

    uint32_t zeros = 0;
    // A precision overrides the 0 flag, and so does left alignment. "%#06x" of 31 has a 2-byte
    // prefix and 2 digits, so 2 zeros make "0x001f".
    if (spec.hasPrecision) {
        if (spec.precision > n) zeros = static_cast<uint32_t>(spec.precision - n);
    } else if (spec.zero && !spec.left && spec.width > prefixLen + n) {
        zeros = static_cast<uint32_t>(spec.width - prefixLen - n);
    }
    pad(out, spec, prefix, prefixLen, body, n, zeros);
}

int16_t format(char* buf, const char* fmt, va_list ap) {
    Output out(buf);
    const char* p = fmt;
    while (*p) {
        if (*p != '%') {
            out.put(*p++);
            continue;
        }
        ++p;
        Spec spec;
        // Flags may come in any order and repeat. Leading zeros end here, so the width starts at
        // its first nonzero digit.
        for (;; ++p) {
            if (*p == '-') spec.left = true;
            else if (*p == '0') spec.zero = true;
            else if (*p == '#') spec.alternate = true;
            else break;
        }
        spec.width = readNumber(p);
        if (*p == '.') {
            ++p;
            spec.hasPrecision = true;
            spec.precision = readNumber(p);
        }
        if (*p == 'l' || *p == 'L') {
            spec.isLong = true;
            ++p;
        }
        const char type = *p;
        // The format ended inside a specification: stepping on would pass its NUL.
        if (type == '\0') break;
        ++p;
        switch (type) {
        case 'd':
        case 'i': {
            // Variadic arguments arrive promoted to int, so the short form is read as int and then
            // narrowed: 40000 prints as -25536.
            int32_t v = spec.isLong ? va_arg(ap, int32_t) : static_cast<int16_t>(va_arg(ap, int));
            bool negative = v < 0;
            // Negating in unsigned arithmetic also covers the lowest value, whose magnitude
            // 2147483648 does not fit an int32_t.
            uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
            formatInteger(out, spec, negative, magnitude, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            uint32_t v = spec.isLong ? va_arg(ap, uint32_t)
                                     : static_cast<uint16_t>(va_arg(ap, unsigned int));
            formatInteger(out, spec, false, v, type == 'u' ? 10 : 16, type == 'X');
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(ap, int));
            pad(out, spec, "", 0, &c, 1, 0);
            break;
        }
        case 's': {
            const char* s = va_arg(ap, const char*);
            if (!s) s = "(null)";
            // With a precision, at most that many bytes are examined, so the string needs no NUL
            // within them.
            size_t len = spec.hasPrecision ? strnlen(s, spec.precision) : std::strlen(s);
            pad(out, spec, "", 0, s, len, 0);
            break;
        }
        default:
            out.put(type);  // "%%" and unknown types print the character itself
            break;
        }
    }
    return out.finish();
}

}  // namespace

extern "C" {

int16_t wvsprintf(LPSTR out, LPCSTR fmt, va_list args) {
    if (!out) return 0;
    if (!fmt) {
        out[0] = '\0';
        return 0;
    }
    return format(out, fmt, args);
}

int16_t wsprintf(LPSTR out, LPCSTR fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int16_t n = wvsprintf(out, fmt, ap);
    va_end(ap);
    return n;
}

}  // extern "C"

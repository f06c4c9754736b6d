// Small text services: integers from text, directory and file-name
// joining, bounded formatting.
#include <cstring>

#include "pvgdi/pvgdi9.h"

namespace {

constexpr size_t kFormatCap = 1024;  // wvsprintf's own cap, NUL included

// The colon counts so that a drive prefix such as "C:" is treated as a directory part.
bool isSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

}  // namespace

extern "C" {

// Skips blanks and tabs, takes at most one sign, and stops at the first character that is no
// digit: " -12ab" gives -12, and text without digits gives 0.
int32_t PV_StringToInteger(const char* text) {
    if (!text) return 0;
    const char* s = text;
    while (*s == ' ' || *s == '\t') ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        v = v * 10 + (*s - '0');
        // Held at one past INT32_MAX so that -2147483648 still comes out exactly, while v * 10
        // can't overflow 64 bits however many digits follow. The clamps below bring positive
        // values back into range.
        if (v > INT32_MAX) v = static_cast<int64_t>(INT32_MAX) + 1;  // saturate
    }
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    return static_cast<int32_t>(v);
}

// Keeps the closing separator: "a/b.wmf" gives "a/" and returns 2, while a bare file name gives an
// empty string and 0.
int16_t PV_DirectoryOfPath(const char* path, char* out, uint16_t size) {
    if (!out || size == 0) return -1;
    if (!path) {
        out[0] = '\0';
        return 0;
    }
    size_t len = strnlen(path, 65535);
    size_t dir = 0;
    for (size_t i = 0; i < len; ++i) {
        if (isSeparator(path[i])) dir = i + 1;
    }
    // Equality is refused too, because the terminating NUL needs a byte of its own.
    if (dir >= size) {
        out[0] = '\0';
        return -1;
    }
    // memmove allows out and path to be the same buffer or to overlap.
    std::memmove(out, path, dir);
    out[dir] = '\0';
    return static_cast<int16_t>(dir);
}

int16_t PV_AppendFileName(char* buffer, uint16_t size, const char* name) {
    if (!buffer || size == 0 || !name) return -1;
    size_t len = strnlen(buffer, size);
    if (len >= size) return -1;  // not terminated within its size
    size_t add = strnlen(name, 65535);
    // No separator is added to an empty buffer, after an existing one, or before a name that
    // brings its own.
    bool needSeparator = len > 0 && !isSeparator(buffer[len - 1]) && !(add > 0 && isSeparator(name[0]));
    // Follows the style already in the buffer: a backslash only when it has one and no slash, so
    // "C:\dir" and "a.wmf" give "C:\dir\a.wmf".
    char separator = (std::strchr(buffer, '\\') && !std::strchr(buffer, '/')) ? '\\' : '/';
    size_t total = len + (needSeparator ? 1 : 0) + add;
    // Checked before the first write, so a failure leaves the buffer as it was. The second limit
    // keeps the length within the int16_t result.
    if (total >= size || total > 32767) return -1;
    if (needSeparator) buffer[len++] = separator;
    std::memcpy(buffer + len, name, add);
    buffer[total] = '\0';
    return static_cast<int16_t>(total);
}

int16_t PV_FormatText(char* out, uint16_t size, const char* format, ...) {
    if (!out || size == 0) return -1;
    if (!format) {
        out[0] = '\0';
        return 0;
    }
    // wvsprintf takes no buffer size, so it writes here first. The copy is then cut to size - 1
    // characters, and the length returned is that of the cut text.
    char buf[kFormatCap];
    va_list args;
    va_start(args, format);
    int16_t n = wvsprintf(buf, format, args);
    va_end(args);
    if (n < 0) n = 0;
    size_t len = static_cast<size_t>(n);
    if (len >= size) len = size - 1u;
    std::memcpy(out, buf, len);
    out[len] = '\0';
    return static_cast<int16_t>(len);
}

}  // extern "C"

// The plain-text view's character conversion.
#pragma once

#include <string>

namespace qphost {

// Windows ANSI (code page 1252) bytes as UTF-8; the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+FFFD.
std::string AnsiToUtf8(const std::string& text);

}  // namespace qphost

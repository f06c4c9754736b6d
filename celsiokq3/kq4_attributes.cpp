// CKQ4PresentationAttributes: the entry and font questions, the colour
// tables, the border kinds and the currency symbols.
#include "celsiokq3/kq4_attributes.h"

#include <cstring>

#include "blackbox/table_numbers.h"
#include "celsiokq3/number_text.h"
#include "celsiokq3/text_convert.h"
#include "filtlib/char_set.h"
#include "win16/win16.h"

namespace QP_WORKSHEET_NS {

// Indexed by palette number; the row comments give the index of the first value after them, so
// entry 20 is the fifth value under 16, 0x91FFC2. The order must stay as it is, because
// kLinePalette and kBlackEntry store positions in this table.
const uint32_t SCREENCOLORPALETTE[256] = {
    // 0
    0xFFFFFF, 0xCEEFFF, 0xC2FFFF, 0xD0FFFF, 0xBFFFE0, 0xDFFFE0, 0xFFFFE0, 0xFFEFC2,
    0xFFF1E0, 0xFFE0E0, 0xFFE0E8, 0xFFE0F1, 0xFFE0FF, 0xF5E0FF, 0xE6E0FF, 0xFFFFFF,
    // 16
    0xDCE1FF, 0xB0E1FF, 0x80FFFF, 0xB4F1F1, 0x91FFC2, 0xD5FFC1, 0xFFFFC1, 0xFFE2A1,
    0xFFE1C0, 0xFFBFBF, 0xFFBFD2, 0xFFBFE1, 0xFDC1FF, 0xE4C0FF, 0xCEC0FF, 0xF7F7F7,
    // 32
    0xB6C0FF, 0x81C2FF, 0x35FFFF, 0x80F1F1, 0x80FF80, 0xCAFF82, 0xFFFF80, 0xFFE082,
    0xFFC082, 0xFF9F9F, 0xFF9FC2, 0xFF9FE2, 0xFF9FFF, 0xCF9FFF, 0xA99FFF, 0xEFEFEF,
    // 48
    0x9F9FFF, 0x719FFF, 0x00FFFF, 0x74E0E0, 0x32FF41, 0xC7FF42, 0xFFFF42, 0xFFC03F,
    0xE29F81, 0xFF8080, 0xFF82C0, 0xFF81E0, 0xFF7FFF, 0xC282FF, 0xA082FF, 0xE1E1E1,
    // 64
    0x8080FF, 0x4181FF, 0x18E1FF, 0x40E1E1, 0x00FF00, 0xB2FF00, 0xFFFF00, 0xFFBF00,
    0xEF9152, 0xFF8161, 0xFF60A1, 0xFF62C0, 0xFF5FFF, 0xAF60FF, 0x8860FF, 0xD2D2D2,
    // 80
    0x4040FF, 0x1E42FF, 0x18BFFF, 0x00E1E1, 0x00E100, 0xADE100, 0xE0E000, 0xE0A100,
    0xFF8121, 0xFF8141, 0xFF4282, 0xFF40C1, 0xF942FF, 0xA040FF, 0x7040FF, 0xC0C0C0,
    // 96
    0x351FFF, 0x101FFF, 0x0081FF, 0x00BFBF, 0x00C200, 0x96C100, 0xC2C100, 0xBF8200,
    0xFF8000, 0xFF4141, 0xFF2281, 0xFF22C2, 0xFF22FF, 0x972BF5, 0x5922FF, 0xB2B2B2,
    // 112
    0x251FE0, 0x0020E1, 0x0062E2, 0x00A1A1, 0x00A000, 0x829F00, 0x808000, 0xC08141,
    0xE16200, 0xFF0041, 0xE10062, 0xFF00C2, 0xFF00FF, 0x8000FF, 0x4100FF, 0xA2A2A2,
    // 128
    0x0000C2, 0x0000FF, 0x0041BF, 0x008080, 0x008000, 0x508200, 0x626000, 0xA06000,
    0xC24100, 0xC22240, 0xC20041, 0xFF0081, 0xE000E0, 0x7F00DF, 0x4100C2, 0x8F8F8F,
    // 144
    0x0000A0, 0x0000E1, 0x003FA1, 0x006262, 0x006000, 0x3C6000, 0x414000, 0x804000,
    0xE21F00, 0xC24040, 0xA20040, 0xA10060, 0x9F00A1, 0x7F00C0, 0x0F009F, 0x808080,
    // 160
    0x000060, 0x1212C2, 0x004282, 0x004242, 0x004200, 0x234000, 0x3F3200, 0x802F00,
    0xFF0000, 0xA02020, 0xA10022, 0x800040, 0x800080, 0x400082, 0x000080, 0x727272,
    // 176
    0x000040, 0x121FA1, 0x004260, 0x003131, 0x003100, 0x222F00, 0x412000, 0x602000,
    0xC22000, 0xC02222, 0x800000, 0x7F001F, 0x5F0040, 0x420062, 0x120062, 0x5F5F5F,
    // 192
    0x000020, 0x002162, 0x002041, 0x002121, 0x002100, 0x1F2000, 0x2F1F00, 0x4F2000,
    0xE00000, 0xA10000, 0x610000, 0x62001F, 0x420020, 0x400040, 0x120041, 0x4F4F4F,
    // 208
    0x000010, 0x102252, 0x00112F, 0x001010, 0x001000, 0x0C1200, 0x1F1200, 0x401000,
    0xC20000, 0xAF0000, 0x4F0000, 0x400000, 0x310011, 0x2F001F, 0x0F0022, 0x404040,
    // 224
    0xA1B1D0, 0x75A1E0, 0x6AB0D2, 0x7CC2C0, 0x68C182, 0x97C081, 0xBCC27F, 0xCFB271,
    0xD2B1B1, 0xE09F9F, 0xE0A1C0, 0xDE9FE2, 0xEB91EF, 0xC89FE2, 0xBC8FF1, 0x2F2F2F,
    // 240
    0x4F607F, 0x5262A1, 0x106280, 0x3F8282, 0x1F623F, 0x3E613C, 0x5E6037, 0x604110,
    0x824242, 0xA16062, 0x814162, 0x813160, 0x622160, 0x522162, 0x623F81, 0x000000,
};

namespace {

// Palette entries of the 16 border colours; 16-31 are black (entry 255).
const uint8_t kLinePalette[16] = {255, 0, 129, 68, 168, 50, 124, 70, 174, 132, 186, 131, 172, 118, 159, 95};
// The last palette entry, whose value is 0.
constexpr uint8_t kBlackEntry = 255;

const char kCurrencySection[] = "SYM_CURRENCIES";
const char kModifiedKey[] = "Modified_Sym";
const char kConfigSection[] = "CONFIG";
const char kNegativeKey[] = "negative";

// Copies at most size - 1 bytes of the NUL-terminated source; terminated.
void CopyBounded(uint8_t* dest, uint16_t size, const uint8_t* source) {
    // Without a destination or any room, nothing is written, not even the terminator. A null
    // source gives an empty string.
    if (dest == nullptr || size == 0) return;
    uint16_t n = 0;
    if (source != nullptr) {
        // Keeps one byte for the terminator: with size 4, n stops at 3 and the zero goes into the
        // fourth byte.
        while (n + 1u < size && source[n] != 0) {
            dest[n] = source[n];
            ++n;
        }
    }
    dest[n] = 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

CKQ4PresentationAttributes::CKQ4PresentationAttributes()
    : FormatHandle(0), cTricodeNum(0), cNegativeSetting(0), cpCharSet(nullptr), cFontLength(0), cbHaveEntry(0) {
    std::memset(CellFormat, 0, sizeof CellFormat);
    std::memset(FontFormat, 0, sizeof FontFormat);
    std::memset(cModifiedCurrency, 0, sizeof cModifiedCurrency);
}

// Copies a fixed kCellFormatSize bytes, so the caller must supply at least that many. A null
// pointer clears the entry and marks it absent.
void CKQ4PresentationAttributes::SetCellFormat(const uint8_t* bytes) {
    std::memset(CellFormat, 0, sizeof CellFormat);
    if (bytes != nullptr) std::memcpy(CellFormat, bytes, kCellFormatSize);
    cbHaveEntry = bytes != nullptr ? 1 : 0;
}

// A longer record is cut to kFontFormatSize and a shorter one leaves zeros behind it, so attribute
// bytes that were not supplied read as unset. cFontLength keeps the accepted length, which limits
// how far GetFontName reads.
void CKQ4PresentationAttributes::SetFontFormat(const uint8_t* bytes, uint16_t length) {
    std::memset(FontFormat, 0, sizeof FontFormat);
    if (bytes == nullptr) length = 0;
    if (length > kFontFormatSize) length = kFontFormatSize;
    if (length > 0) std::memcpy(FontFormat, bytes, length);
    cFontLength = length;
}

// Resets what belongs to one cell. The code set, the group number, the replaced currencies and the
// negative setting are kept, since they apply beyond a single entry.
void CKQ4PresentationAttributes::Clear() {
    FormatHandle = 0;
    std::memset(CellFormat, 0, sizeof CellFormat);
    std::memset(FontFormat, 0, sizeof FontFormat);
    cFontLength = 0;
    cbHaveEntry = 0;
}

int16_t CKQ4PresentationAttributes::HasAlignment() const {
    return IsLeftAlign() || IsRightAlign() || IsCenterAlign() || IsJustifyAlign();
}

// ---- borders ---------------------------------------------------------------------------

uint8_t CKQ4PresentationAttributes::GetBottomLineColor() const {
    // The five-bit colour straddles two bytes: its low three bits are the top of byte 7 and its
    // high two bits the bottom of byte 8. Bytes 0xA0 and 0x01 give 5 | 8 = 13.
    return static_cast<uint8_t>((Entry(7) >> 5) | ((Entry(8) & 0x03) << 3));
}

uint8_t CKQ4PresentationAttributes::GetTopLineColor() const {
    // Bits 2 to 6 of byte 8, directly above the two bits that belong to the bottom colour.
    return static_cast<uint8_t>((Entry(8) >> 2) & 0x1F);
}

uint8_t CKQ4PresentationAttributes::GetRightLineColor() const { return static_cast<uint8_t>(Entry(9) & 0x1F); }

uint8_t CKQ4PresentationAttributes::GetLeftLineColor() const {
    // Split like the bottom colour, across bytes 9 and 10, with the right colour in the low five
    // bits of byte 9. Bytes 0x43 and 0x02 give right colour 3 and left colour 2 | 16 = 18.
    return static_cast<uint8_t>((Entry(9) >> 5) | ((Entry(10) & 0x03) << 3));
}

// Several kinds share one host style: THICK becomes the same solid line as MYREGULAR, so the width
// cannot be recovered from the result. Unlisted kinds draw no line.
CFLine::style CKQ4PresentationAttributes::GetHostLineType(uint8_t kind) {
    switch (kind) {
        case MYREGULAR:
        case THICK: return CFLine::LINE_SOLID;
        case DREGULAR: return CFLine::LINE_DOUBLE1;
        case NARROW_DOTTED:
        case DOTTED: return CFLine::LINE_SDASH;
        case DASHED: return CFLine::LINE_LDASH;
        case DOT_DASH: return CFLine::LINE_LSDASH;
        case DOT_DOT_DASH: return CFLine::LINE_LSSDASH;
        default: return CFLine::NO_LINE;
    }
}

// Colours 0 to 15 go through kLinePalette: colour 2 selects entry 129, which is 0x0000FF. Colours
// 16 to 31 use kBlackEntry, and larger values, which the five-bit getters cannot produce, give 0.
uint32_t CKQ4PresentationAttributes::GetRGBLineColor(uint8_t color) {
    if (color >= 32) return 0;
    return SCREENCOLORPALETTE[color < 16 ? kLinePalette[color] : kBlackEntry];
}

// ---- font ----------------------------------------------------------------------------------

uint16_t CKQ4PresentationAttributes::GetFontHandle() const {
    // A 12-bit handle: byte 1 and the low four bits of byte 2. Bytes 0x34 and 0x52 give 0x234; the
    // mask removes the upper bits of byte 2, three of which hold the underline setting.
    return static_cast<uint16_t>((Entry(1) | (Entry(2) << 8)) & 0x0FFF);
}

// The name stops at a zero byte, at the end of the stored record or when the buffer is full, and
// is terminated in each case. It is converted in place afterwards; without a code set the bytes
// stay as they were in the file.
uint8_t* CKQ4PresentationAttributes::GetFontName(uint8_t* buffer, uint16_t size) const {
    if (buffer == nullptr || size == 0) return buffer;
    uint16_t n = 0;
    for (uint16_t at = kTypefaceOffset; at < cFontLength && n + 1u < size && FontFormat[at] != 0; ++at)
        buffer[n++] = FontFormat[at];
    buffer[n] = 0;
    if (cpCharSet != nullptr) Translate(*cpCharSet, cTricodeNum, buffer, size);
    return buffer;
}

// Bold and italic come from the font record alone: the low bits of a
// presentation handle number the entries (the named styles are handles
// 1-16), they are no attributes.
int16_t CKQ4PresentationAttributes::HaveFontAttributes() const {
    return FontFormat[16] != 0 || (Entry(2) & 0xE0) != 0;
}

int16_t CKQ4PresentationAttributes::IsBold() const { return (FontFormat[16] & 0x01) != 0; }

int16_t CKQ4PresentationAttributes::IsItalic() const { return (FontFormat[16] & 0x02) != 0; }

int16_t CKQ4PresentationAttributes::IsUnderline() const {
    // A non-zero value in the top three bits of byte 2 counts, so an entry with 0x40 there answers
    // yes both here and in IsDoubleUnder.
    return (FontFormat[16] & 0x04) != 0 || Entry(2) >= 0x20;
}

int16_t CKQ4PresentationAttributes::IsDoubleUnder() const {
    // Both sources must hold exactly the value 2 in a three-bit field: the top of entry byte 2,
    // where it reads 0x40, or the bottom of font byte 17. An entry field of 0x60 is underlined but
    // not double.
    return (Entry(2) & 0xE0) == 0x40 || (FontFormat[17] & 0x07) == 2;
}

// ---- currencies --------------------------------------------------------------------------

uint8_t CKQ4PresentationAttributes::GetCurrencyType() const { return numtext::CurrencyType(Entry(13)); }

const MODIFIEDCURRENCY& CKQ4PresentationAttributes::GetModifiedCurrency(uint8_t type) const {
    // The argument goes through the same mapping as in GetCurrencyType, so both arrive at the same
    // slot of the array.
    return cModifiedCurrency[numtext::CurrencyType(type)];
}

// Returns 1 when the symbol goes before the number and 0 when it goes after. A symbol from the
// profile takes precedence over the built-in one. Both text and numbers may be null, in which case
// that output is left out.
int16_t CKQ4PresentationAttributes::GetCurrencySymbol(uint8_t* text, uint16_t size, CFTableNumbers* numbers) const {
    const uint8_t type = GetCurrencyType();
    const MODIFIEDCURRENCY& modified = cModifiedCurrency[type];
    // An empty string marks a currency that was not replaced.
    if (modified.currencystr[0] != 0) {
        // The profile's text is the host's own: it goes as it is.
        CopyBounded(text, size, modified.currencystr);
        const int16_t before = modified.currencypos == 0 ? 1 : 0;
        if (numbers != nullptr) {
            // A replaced symbol travels as literal text attached to the number, whereas a built-in
            // one is passed below as a cell type.
            if (before)
                numbers->GetAnyNumber()->SetTextBefore(modified.currencystr);
            else
                numbers->GetAnyNumber()->SetTextAfter(modified.currencystr);
        }
        return before;
    }
    const uint8_t* symbol = nullptr;
    const int16_t before = numtext::GetBuiltInCurrency(type, &symbol);
    CopyBounded(text, size, symbol);
    if (text != nullptr && cpCharSet != nullptr) {
        // Code page 437 characters, each to the host's set ('*' without one).
        for (uint8_t* p = text; *p != 0; ++p) {
            // The conversion is one byte for one byte in place, so a result that is zero or does
            // not fit in a byte cannot be stored; zero would also cut the text short.
            const uint16_t c = cpCharSet->ToPlat(CP437, *p);
            *p = c == 0 || c > 0xFF ? static_cast<uint8_t>('*') : static_cast<uint8_t>(c);
        }
    }
    // The currency type is cast unchanged, so its numbering has to agree with
    // CFTableNumbers::celltype.
    if (numbers != nullptr) numbers->SetCellFormat(static_cast<CFTableNumbers::celltype>(type));
    return before;
}

// Reads in two stages: first a list of currency numbers, then one symbol key for each number. If 1
// and 7 are in range, the list "1; 7 ;abc;7" looks up Country1_Sym and Country7_Sym; abc is not a
// number and the second 7 has already been tried.
void CKQ4PresentationAttributes::GetCurrencyFromCelsioini() {
    // Starting from zeros means a currency no longer listed goes back to its built-in symbol.
    std::memset(cModifiedCurrency, 0, sizeof cModifiedCurrency);
    char list[256] = {};
    GetPrivateProfileString(kCurrencySection, kModifiedKey, "", list, sizeof list, kProfileFile);
    list[sizeof list - 1] = 0;
    // Indexed by the number itself, from 1 to kCurrencies, hence the extra element.
    uint8_t tried[kCurrencies + 1] = {};
    for (const char* p = list; *p != 0;) {
        // One ";"-separated entry, blanks around it ignored.
        const char* end = p;
        while (*end != 0 && *end != ';') ++end;
        const char* first = p;
        const char* last = end;
        while (first < last && IsBlank(*first)) ++first;
        while (last > first && IsBlank(last[-1])) --last;
        p = *end == ';' ? end + 1 : end;
        const size_t length = static_cast<size_t>(last - first);
        // Three characters at most keep n within 999 and the key within its buffer: 7 + 3 + 5 is
        // 15 of 16 bytes.
        if (length == 0 || length > 3) continue;
        uint16_t n = 0;
        bool digits = true;
        for (const char* d = first; d < last; ++d) {
            if (*d < '0' || *d > '9') digits = false;
            else n = static_cast<uint16_t>(n * 10 + (*d - '0'));
        }
        if (!digits || n < 1 || n > kCurrencies || tried[n]) continue;
        tried[n] = 1;
        char key[16] = "Country";
        // The key uses the digits as written while the slot uses their value: "07" asks for
        // Country07_Sym but fills slot 7, and a later "7" is then skipped.
        std::memcpy(key + 7, first, length);
        // The five bytes include the terminator.
        std::memcpy(key + 7 + length, "_Sym", 5);
        char symbol[kSymbolSize] = {};
        GetPrivateProfileString(kCurrencySection, key, "", symbol, sizeof symbol, kProfileFile);
        symbol[sizeof symbol - 1] = 0;
        // A listed currency without a symbol keeps its empty slot, so GetCurrencySymbol uses the
        // built-in one.
        if (symbol[0] == 0) continue;
        CopyBounded(cModifiedCurrency[n].currencystr, kSymbolSize, reinterpret_cast<const uint8_t*>(symbol));
        cModifiedCurrency[n].currencypos = 1;  // a replaced symbol follows the number
    }
    // Any non-zero setting is stored as 1, and a missing key counts as 0.
    cNegativeSetting = GetPrivateProfileInt(kConfigSection, kNegativeKey, 0, kProfileFile) != 0 ? 1 : 0;
}

}  // namespace QP_WORKSHEET_NS

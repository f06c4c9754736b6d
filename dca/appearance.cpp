// Character appearance controls: emphasis, overstrike, underscore, colour.
#include "blackbox/change.h"
#include "blackbox/font.h"
#include "blackbox/text.h"
#include "dca/control_params.h"
#include "dca/controls.h"
#include "dca/messages.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "filtlib/char_set.h"

namespace {

using dcaparams::Param;
using dcaparams::ParamWord;
using dcaparams::ReadTriplets;

// The object is looked up on each call through the text then in force, so it is not kept between
// controls. Null means there is no text or it gave no font object; the callers answer that with
// 16.
CFFont* FontChange() {
    CFText* text = gpDCAState->GetText();
    return text ? static_cast<CFFont*>(text->GetObject(changekind::kFont, nullptr)) : nullptr;
}

// Emphasis, overstrike and underscore call this before anything else, so white space held back in
// the state goes out ahead of the font change they make.
void FlushPending() {
    if (gpDCAState->HasWhiteSpace()) gpDCAState->FlushWhiteSpace();
}

}  // namespace

// Packs red into the low byte, green into the next and blue above it: colour 10 is {255, 128, 0}
// and gives 0x0080FF. Codes 1 to 6 also come as 0xFF01 to 0xFF06. Codes with no case, 0 and 8
// among them, give black.
uint32_t ColorToRGB(uint16_t color) {
    struct Rgb {
        uint8_t r, g, b;
    };
    Rgb c{0, 0, 0};
    switch (color) {
    case 1:
    case 0xFF01: c = {0, 0, 255}; break;
    case 2:
    case 0xFF02: c = {255, 0, 0}; break;
    case 3:
    case 0xFF03: c = {255, 0, 255}; break;
    case 4:
    case 0xFF04: c = {0, 255, 0}; break;
    case 5:
    case 0xFF05: c = {0, 255, 255}; break;
    case 6:
    case 0xFF06: c = {255, 255, 0}; break;
    case 7: c = {255, 255, 255}; break;
    case 9:
    case 11: c = {0, 0, 128}; break;
    case 10: c = {255, 128, 0}; break;
    case 12: c = {0, 128, 0}; break;
    case 13: c = {0, 128, 128}; break;
    case 14: c = {128, 128, 0}; break;
    case 15: c = {128, 128, 128}; break;
    case 16: c = {128, 0, 0}; break;
    default: break;
    }
    return static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b) << 16;
}

int16_t ReadEmphasis(uint16_t* controlLen) {
    FlushPending();
    if (*controlLen > 1) AssertFailed("1 >= ControlLen", "dca_bes", __LINE__);
    if (*controlLen == 1) {
        // The value is only range-checked, but reading it also counts controlLen down to the 0
        // expected below. The -1 given at the end of the data passes the check.
        const int16_t a = Param(controlLen);
        if (a > 2) AssertFailed("cAppearance<=2", "dca_bes", __LINE__);
    }
    if (*controlLen != 0) AssertFailed("0==ControlLen", "dca_bes", __LINE__);
    CFFont* font = FontChange();
    if (font == nullptr) return 16;
    font->Set(CFFontAttributes::BOLD, 1, 1);
    // Set only once the font has been changed, because ReadEndEmphasis takes this flag as proof
    // that there is bold to undo.
    gpDCAState->cAppearanceFlags |= appearance::kEmphasisOpen;
    return 0;
}

// An end with no open emphasis does nothing and gives 0. The flag goes first, then the typestyle
// is asked: if it is bold itself, the font must stay bold after the emphasis ends.
int16_t ReadEndEmphasis() {
    CDCAState* s = gpDCAState;
    if (!(s->cAppearanceFlags & appearance::kEmphasisOpen)) return 0;
    s->cAppearanceFlags &= static_cast<uint16_t>(~appearance::kEmphasisOpen);
    if (s->cAppearanceFlags & appearance::kBoldFromTypestyle) return 0;
    CFFont* font = FontChange();
    if (font == nullptr) return 16;
    font->Set(CFFontAttributes::BOLD, 0, 1);
    return 0;
}

// The parameters come in two layouts. For DW they are page, character, one byte passed over and an
// optional character set, at least 4 bytes; otherwise a four-byte CGCSGID, character and one byte
// passed over, at least 6.
int16_t ReadOverstrike(uint16_t* controlLen) {
    FlushPending();
    CDCACGCSGID id(337, 256);
    int16_t ch = 0;
    if (gpVersion != nullptr && gpVersion->IsDW()) {
        if (*controlLen < 4) return 4;
        const int16_t page = ParamWord(controlLen);
        ch = Param(controlLen);
        Param(controlLen);
        // With exactly 4 bytes nothing is left here, and 0 makes Set choose the page's default:
        // page 500 gets 697.
        const uint16_t cgcs = *controlLen >= 2 ? static_cast<uint16_t>(ParamWord(controlLen)) : 0;
        id.Set(cgcs, page);
    } else {
        if (*controlLen < 6) return 4;
        if (id.Read(gpInStream, controlLen) != 0) return 4;
        ch = Param(controlLen);
        Param(controlLen);
    }
    if (ch == -1) ch = 0xFF;
    if (*controlLen != 0) AssertFailed("0==ControlLen", "dca_bos", __LINE__);
    bool missing = false;
    uint16_t host = DCAToHost(gpCodeSet, id.cCPGID, static_cast<uint8_t>(ch), &missing);
    // Covers both a character without a host equivalent and a page whose table is missing. A 0
    // must not reach SetOverstrike, since ReadEndOverstrike uses that value to turn overstriking
    // off.
    if (host == 0) host = '/';
    CFFont* font = FontChange();
    if (font == nullptr) return 16;
    font->SetOverstrike(host);
    gpDCAState->cAppearanceFlags |= appearance::kOverstrikeOpen;
    return 0;
}

int16_t ReadEndOverstrike() {
    CFFont* font = FontChange();
    if (font == nullptr) return 16;
    gpDCAState->cAppearanceFlags &= static_cast<uint16_t>(~appearance::kOverstrikeOpen);
    font->SetOverstrike(0);
    return 0;
}

// Type 2 wins over the option, so type 2 with option 2 is a double underline. Option 2 underlines
// words only in RFT; other combinations give the single underline.
int16_t ReadUnderscore(uint16_t* controlLen) {
    FlushPending();
    if (*controlLen < 2) return 4;
    const int16_t type = Param(controlLen);
    const int16_t option = Param(controlLen);
    CFFont* font = FontChange();
    if (font == nullptr) return 16;
    if (type == 2) font->Set(CFFontAttributes::DBLUNDERLINE, 1, 1);
    else if (gpVersion != nullptr && gpVersion->IsRFT() && option == 2) font->Set(CFFontAttributes::WORDUNDERLINE, 1, 1);
    else font->Set(CFFontAttributes::UNDERLINE, 1, 1);
    gpDCAState->cAppearanceFlags |= appearance::kUnderscoreOpen;
    return 0;
}

int16_t ReadEndUnderscore() {
    CDCAState* s = gpDCAState;
    if (!(s->cAppearanceFlags & appearance::kUnderscoreOpen)) return 0;
    s->cAppearanceFlags &= static_cast<uint16_t>(~appearance::kUnderscoreOpen);
    CFFont* font = FontChange();
    if (font == nullptr) return 16;
    // The open flag does not tell which of the three kinds was set, so all three are cleared.
    font->Set(CFFontAttributes::UNDERLINE, 0, 1);
    font->Set(CFFontAttributes::DBLUNDERLINE, 0, 1);
    font->Set(CFFontAttributes::WORDUNDERLINE, 0, 1);
    return 0;
}

// With several colour triplets the last one wins; with none, colour stays 0 and the text turns
// black. A bad triplet returns before the state or font is touched.
int16_t ReadTextColor(uint16_t* controlLen) {
    uint16_t color = 0;
    const int16_t read = ReadTriplets(controlLen, [&color](int16_t type, uint16_t* left) -> int16_t {
        if (type != 1) {
            ReportWarning("STC:Read-Unexpected options");
            return 0;
        }
        if (*left < 2) return 4;
        color = static_cast<uint16_t>(ParamWord(left));
        return 0;
    });
    if (read != 0) return read;
    CDCAState* s = gpDCAState;
    // A typestyle that came from another source is first set as the LOCAL one. GetActiveFont is
    // asked only after that, so the colour is recorded on whatever font is active then.
    if (s->GetTopSource() != LOCAL && s->GetActiveTypestyle() != nullptr) {
        const CDCATypestyle typestyle = *s->GetActiveTypestyle();
        s->SetTypestyle(LOCAL, typestyle);
    }
    if (CDCAFontRecord* font = s->GetActiveFont()) font->cColor = color;
    CFFont* font = FontChange();
    if (font == nullptr) return 16;
    font->cColor.SetRGBL(ColorToRGB(color), 1);
    return 0;
}

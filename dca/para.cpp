/*
 * Reads paragraph parameters from the stream and turns line spacing, alignment and margins into
 * host settings. ReadParaControl fills a Para, hands it to gpDCAState and, when a page layout is
 * being filled for the body, sets that layout's margins as well. The checked setters replace a
 * value out of range with a default and return 15; Para::Read does not pass this on, so a bad
 * value does not stop the conversion.
 */
#include "dca/para.h"

#include "blackbox/alignment.h"
#include "blackbox/change.h"
#include "blackbox/line_spacing.h"
#include "blackbox/page_layout.h"
#include "blackbox/text.h"
#include "dca/containers.h"
#include "dca/master.h"
#include "dca/messages.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "dca/units.h"

// The mode is tested only when check is set, the percentage regardless. Mode 5 with 120 percent is
// stored as mode 1 with 100, and the call returns 15.
int16_t CDCAJustify::Set(int16_t mode, uint8_t percentage, int16_t check) {
    int16_t result = 0;
    if (check && (mode < 1 || mode > 4)) {
        cMode = 1;
        result = 15;
    } else {
        cMode = mode;
    }
    if (percentage > 100) {
        cPercentage = 100;
        result = 15;
    } else {
        cPercentage = percentage;
    }
    return result;
}

// Modes outside 2 to 4 come out as left. Success is 1 here, unlike the 0 of the line-spacing
// calls.
int16_t CDCAJustify::ToHost(CFAlignment* alignment) const {
    switch (cMode) {
    case 2: alignment->Set(CFAlignment::RIGHT); break;
    case 3: alignment->Set(CFAlignment::CENTER); break;
    case 4: alignment->Set(CFAlignment::JUSTIFY); break;
    default: alignment->Set(CFAlignment::LEFT); break;
    }
    return 1;
}

// The value counts half lines, as ToHost shows: 2 is single spacing, which is also the fallback.
int16_t CDCALines::SetSpacing(uint16_t value, int16_t check) {
    if (check && (value < 1 || value > 8)) {
        ReportWarning("CDCALines::SetSpacing: invalid spacing.");
        cSpacing = 2;
        return 15;
    }
    cSpacing = value;
    return 0;
}

int16_t CDCALines::SetDensity(uint16_t value, int16_t check) {
    if (check && (value == 0 || value > 1440)) {
        ReportWarning("CDCALines::SetDensity: Invalid density");
        cDensity = 240;
        return 15;
    }
    cDensity = value;
    return 0;
}

// Density is the height of one line in twips. Spacing 3 at density 240 gives 120 + 240 = 360
// twips, that is 18 points, stored as 18 * 65536 = 1179648.
int16_t CDCALines::ToHost(CFLineSpacing* spacing) const {
    spacing->SetSpacing(CFLineSpacing::CUSTOM, 1);
    const uint32_t D = cDensity;
    uint32_t size = D;
    switch (cSpacing) {
    case 1: size = D / 2; break;
    case 2: size = D; break;
    case 3: size = D / 2 + D; break;
    case 4: size = 2 * D; break;
    case 5: size = 2 * D + D / 2; break;
    case 6: size = 3 * D; break;
    case 7: size = 3 * D + D / 2; break;
    case 8: size = 4 * D; break;
    default: spacing->SetSize(TwipsToHost(static_cast<uint16_t>(D))); return 15;
    }
    // Multiplying first keeps the fraction of a point. With a density up to 1440 the largest
    // product is 5760 * 65536, which fits 32 bits.
    spacing->SetSize(static_cast<int32_t>(size * 65536u / 20u));
    return 0;
}

// Changes the pending object only; the caller has to send the stream for it to take effect.
int16_t CDCALines::ToHostText() const {
    CFText* text = gpDCAState ? gpDCAState->GetText() : nullptr;
    CFChangeNode* node = text ? text->GetObject(changekind::kLineSpacing, nullptr) : nullptr;
    if (node == nullptr) return 16;
    return ToHost(static_cast<CFLineSpacing*>(node));
}

namespace {

// Big-endian reads that count off and fail at the end of the body or data.
struct Reader {
    CStreamBuf* s;
    uint16_t* left;
    bool Byte(int16_t* out) {
        if (*left == 0) return false;
        *out = s->GetByte();
        if (*out == -1) return false;
        --*left;
        return true;
    }
    bool Word(uint16_t* out) {
        int16_t hi, lo;
        // High byte first: 05 A0 gives 1440.
        if (!Byte(&hi) || !Byte(&lo)) return false;
        *out = static_cast<uint16_t>(hi << 8 | lo);
        return true;
    }
    bool Skip(uint16_t n) {
        if (*left < n) return false;
        s->Skip(n);
        *left = static_cast<uint16_t>(*left - n);
        return true;
    }
};

}  // namespace

// The fields come in a fixed order. The RFT form is three bytes longer, two at the start and one
// after the hyphenation zone, hence 25 against 22.
int16_t Para::Read(CStreamBuf* stream, uint16_t* remaining) {
    const bool rft = gpVersion != nullptr && gpVersion->IsRFT();
    if (*remaining < (rft ? 25 : 22)) return 4;
    // The reader counts on the caller's own counter, so it stays in step with cCGCSGID.Read, which
    // is given the same pointer.
    Reader r{stream, remaining};
    if (rft && !r.Skip(2)) return 4;
    uint16_t fgid, width, left, right, density;
    int16_t attribute, spacing, adjust, zone, percentage, mode, numbering;
    if (!r.Word(&fgid) || !r.Word(&width) || !r.Byte(&attribute)) return 4;
    cFont.cTypestyle.SetFGID(fgid);
    cFont.cTypestyle.SetWidth(width);
    cFont.cTypestyle.SetAttribute(static_cast<uint16_t>(attribute));
    const int16_t id = cFont.cCGCSGID.Read(stream, remaining);
    if (id != 0) return id;
    if (!r.Word(&left) || !r.Word(&right) || !r.Word(&density) || !r.Byte(&spacing)) return 4;
    cLeftMargin = left;
    cRightMargin = right;
    cLines.SetDensity(density, 1);
    cLines.SetSpacing(static_cast<uint16_t>(spacing), 1);
    if (!r.Byte(&adjust) || !r.Skip(1) || !r.Byte(&zone)) return 4;
    cAdjState = static_cast<uint16_t>(adjust);
    cHyphZone = static_cast<uint8_t>(zone);
    if (rft && !r.Skip(1)) return 4;
    if (!r.Byte(&percentage) || !r.Byte(&mode) || !r.Byte(&numbering)) return 4;
    cJustify.Set(mode, static_cast<uint8_t>(percentage), 1);
    cNumState = static_cast<uint16_t>(numbering);
    int16_t value;
    // From here on the fields are optional: a body that ends early leaves the later members at
    // their defaults.
    if (*remaining > 0 && !r.Skip(1)) return 4;
    if (*remaining > 0) {
        if (!r.Byte(&value)) return 4;
        cDirection = static_cast<uint16_t>(value);
    }
    // A single byte cannot hold the colour. It stays in the count, where ReadParaControl reports
    // it through its check.
    if (*remaining <= 1) return 0;
    uint16_t color;
    if (!r.Word(&color)) return 4;
    cFont.cColor = color;
    if (*remaining > 0) {
        if (!r.Byte(&value)) return 4;
        cAutoHyphen = static_cast<uint16_t>(value);
    }
    uint16_t height = 0;
    if (*remaining >= 2 && !r.Word(&height)) return 4;
    cFont.cTypestyle.SetHeight(height);
    return 0;
}

int16_t Para::ApplyMargins() const {
    CFPageLayout* layout = LayoutBeingFilled();
    if (layout == nullptr) return 16;
    CFLayoutMargins& m = layout->cRightFacingPage.cMargins;
    m.SetLeft(TwipsToHost(cLeftMargin));
    const uint16_t width = cpCurFmt ? cpCurFmt->cPageImage.cWidth : 12240;
    const int32_t offset = cpCurFmt ? cpCurFmt->cPageImage.cWidthOffset : 0;
    const int32_t sum = offset + cRightMargin;
    // The right margin is stored as a distance from the left, the host wants it from the right
    // edge: 12240 - 10800 = 1440. A sum at or past the page width gives 0.
    m.SetRight(sum < width ? TwipsToHost(static_cast<uint16_t>(width - sum)) : 0);
    return 0;
}

int16_t ReadParaControl(uint16_t* controlLen) {
    Para para;
    const int16_t read = para.Read(gpInStream, controlLen);
    if (read != 0) return read;
    gpDCAState->SetParaFormat(para);
    int16_t result = 0;
    // Outside a format change no page layout is being filled: the margins
    // stay with the paragraph format.
    if (gpDCAState->CurrentKind() == containerkind::kBody && LayoutBeingFilled() != nullptr)
        result = para.ApplyMargins();
    // Left-over bytes only raise the box; ParseTextUnit skips them afterwards.
    DCA_CHECK(*controlLen == 0, "dca_para");
    return result;
}

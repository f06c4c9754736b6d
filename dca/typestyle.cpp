/*
 * Checks and stores the fields of a typestyle, reads them from a control's parameter bytes, and
 * supplies defaults by FGID range. Read sets the FGID before the height because the height may be
 * looked up from it. A width or attribute out of range is replaced by a fixed value and reported
 * with 15, so the object stays usable.
 */
#include "dca/typestyle.h"

#include "dca/font_map.h"
#include "dca/messages.h"
#include "dca/state.h"
#include "dca/stream_buf.h"

int16_t CDCATypestyle::SetWidth(uint16_t width) {
    if (width == 0 || width > MAX_WIDTH) {
        AssertFailed("( 0 < Width)&&(MAX_WIDTH >= Width)", "dca_ts", __LINE__);
        cWidth = 144;
        return 15;
    }
    cWidth = width;
    return 0;
}

int16_t CDCATypestyle::SetAttribute(uint16_t attribute) {
    if (attribute < MONOSPACED || attribute > PSM2) {
        AssertFailed("(MONOSPACED==Attr)||(PSM1==Attr)||(PSM2==Attr)", "dca_ts", __LINE__);
        cAttribute = 1;
        return 15;
    }
    cAttribute = attribute;
    return 0;
}

int16_t CDCATypestyle::SetHeight(uint16_t height) {
    if (height > MAX_HEIGHT) AssertFailed("Height<=MAX_HEIGHT", "dca_ts", __LINE__);
    // Height 0 is a quiet request for a default, while one above the maximum has also been
    // asserted. The default is the table size of the active font if it has one, else DefaultHeight
    // of this FGID.
    if (height >= 1 && height <= MAX_HEIGHT) {
        cHeight = height;
        return 0;
    }
    const CDCAFontRecord* active = gpDCAState ? gpDCAState->GetActiveFont() : nullptr;
    const CDCAFontEntry* entry = active ? GetFontEntry(active->cTypestyle.cFGID) : nullptr;
    cHeight = (entry != nullptr && entry->cSize != 0) ? entry->cSize : DefaultHeight(cFGID);
    return 0;
}

int16_t CDCATypestyle::Read(CStreamBuf* stream, uint16_t* remaining) {
    if (*remaining < 5) return 4;
    uint8_t b[5];
    if (stream->Read(b, 5) != 5) return 4;
    SetFGID(static_cast<uint16_t>(b[0] << 8 | b[1]));
    // The results of the setters are ignored, since a bad value has already been replaced.
    SetWidth(static_cast<uint16_t>(b[2] << 8 | b[3]));
    SetAttribute(b[4]);
    *remaining = static_cast<uint16_t>(*remaining - 5);
    const CDCAFontEntry* entry = GetFontEntry(cFGID);
    // The height is optional. Without two bytes for it the table size is used, or 0, which makes
    // SetHeight choose.
    if (*remaining < 2) return SetHeight(entry ? entry->cSize : 0);
    uint8_t h[2];
    if (stream->Read(h, 2) != 2) return 4;
    *remaining = static_cast<uint16_t>(*remaining - 2);
    return SetHeight(static_cast<uint16_t>(h[0] << 8 | h[1]));
}

uint16_t CDCATypestyle::DefaultWidth(uint16_t fgid) {
    // The limits are tested in rising order, so each line covers only what the earlier ones left:
    // FGID 160 passes 153 and gets 144.
    if (fgid <= 65) return 144;
    if (fgid <= 153) return 120;
    if (fgid <= 200) return 144;
    if (fgid <= 239) return 160;
    if (fgid <= 246) return 288;
    if (fgid <= 259) return 84;
    if (fgid <= 273) return 180;
    if (fgid <= 299) return 85;
    if (fgid <= 2303) return 144;
    return 80;
}

uint16_t CDCATypestyle::DefaultHeight(uint16_t fgid) {
    if (fgid <= 65) return 240;
    if (fgid <= 153) return 200;
    if (fgid <= 200) return 240;
    if (fgid <= 239) return 160;
    if (fgid <= 246) return 240;
    if (fgid <= 259) return 140;
    if (fgid <= 273) return 180;
    return 240;
}

uint16_t CDCATypestyle::DefaultAttribute(uint16_t fgid) {
    if ((fgid >= 154 && fgid <= 200) || (fgid >= 700 && fgid <= 749)) return 2;
    return fgid < kFirstTypographic ? 1 : 3;
}

// A master format filled from the host's page layout and paragraph style
// on export: page image, page setup, paragraph parameters and tab stops.
#include "blackbox/black_box.h"
#include "blackbox/font.h"
#include "blackbox/line_spacing.h"
#include "blackbox/page_layout.h"
#include "blackbox/style.h"
#include "blackbox/tab.h"
#include "blackbox/tab_set.h"
#include "dca/export.h"
#include "dca/font_map.h"
#include "dca/master.h"
#include "dca/state.h"
#include "dca/units.h"
#include "filtlib/res_string_mgr.h"

namespace {


// Fills a master format for export from a host page layout and a paragraph style, with lengths
// converted to 16-bit twips. FillFromHost drives the work and takes the paragraph first, because
// its line density goes into the first line and the heading and footing positions. It then copies
// the paragraph and tab stops into the conversion state. A style found by name belongs to the
// caller, who must delete it; a tag that is not a CFStyle is deleted at once and gives null.
CFStyle* NamedStyle(const uint8_t* name) {
    if (gpBlackBox == nullptr || name == nullptr) return nullptr;
    CFStyleTag* tag = gpBlackBox->GetStyle(name, CFBlackBox::PARAGRAPH, 1, 0);
    CFStyle* style = dynamic_cast<CFStyle*>(tag);
    if (style == nullptr) delete tag;
    return style;
}

CFStyle* DefaultStyle() { return gpBlackBox ? NamedStyle(gpBlackBox->GetDefaultStyleName()) : nullptr; }

uint16_t Twips(int32_t host) { return static_cast<uint16_t>(HostToTwips(host)); }

struct PaperSize {
    uint16_t width;
    uint16_t length;
};

// The paper value less one is the table index; values outside 1 to 6 take the first entry.
// Orientations other than portrait swap the sides, so value 4 gives 16838 by 11905 there.
PaperSize Paper(const CFPageLayout& layout) {
    static const PaperSize kSizes[] = {{12240, 15840}, {12240, 20160}, {16838, 23810},
                                       {11905, 16838}, {8391, 11905},  {9978, 14173}};
    const int paper = static_cast<int>(layout.cPaperSize);
    PaperSize size = paper >= 1 && paper <= 6 ? kSizes[paper - 1] : kSizes[0];
    if (layout.cOrientation != CFPageLayout::PORTRAIT) size = PaperSize{size.length, size.width};
    return size;
}

}  // namespace

int16_t PIP::FromHost(const CFPageLayout& layout, uint16_t density) {
    const CFPage& page = layout.cRightFacingPage;
    PaperSize size = Paper(layout);
    // A custom page brings its own width and length, which replace the table's size and are not
    // swapped for orientation.
    if (layout.cPaperSize == CFPageLayout::CUSTOM) size = PaperSize{Twips(page.cWidth), Twips(page.cLength)};
    // Sizes below an inch fall back to Letter's.
    cWidth = size.width < 1440 ? 12240 : size.width;
    cLength = size.length < 1440 ? 15840 : size.length;
    // The reader takes the top margin as the first line less the density.
    const uint16_t first = static_cast<uint16_t>(Twips(page.cMargins.cTop) + density);
    // A top margin of 1440 with density 240 gives 1680. A sum of 0 leaves both first lines at
    // their earlier values.
    if (first != 0) cFirstLine1 = cFirstLine2 = first;
    // Measured from the top of the page: length 15840 with a bottom margin of 1440 gives 14400.
    const uint16_t last = static_cast<uint16_t>(cLength - Twips(page.cMargins.cBottom));
    cLastLine = last ? last : 14400;
    return 0;
}

int16_t CDCAPageSetup::FromHost(const CFPageLayout& layout) {
    cPageOrientation = layout.cOrientation != CFPageLayout::PORTRAIT ? 2 : 1;
    return 0;
}

// The style is looked up by the name in string 414, or "Outline" if that is empty, then as the
// default style. If none is found, the paragraph keeps its present values, margins included, and
// the result is still 0.
int16_t Para::FromHost(const CFPageLayout& layout) {
    uint8_t name[64] = {};
    CResStringMgr().GetMessage(414, name, sizeof name);
    CFStyle* style = NamedStyle(name[0] ? name : reinterpret_cast<const uint8_t*>("Outline"));
    if (style == nullptr) style = DefaultStyle();
    if (style == nullptr) return 0;
    const CFLineSpacing& spacing = style->cLineSpacing;
    const uint16_t points = Twips(style->cFont.cPoints);
    // Spacing counts half lines: 2 is single, 3 one and a half, 4 double. The density is the font
    // size, so 12 points give 240; custom spacing puts its own size there and stays single.
    switch (spacing.cSpacing) {
    case CFLineSpacing::CUSTOM:
        cLines.SetDensity(Twips(spacing.cSize), 1);
        cLines.SetSpacing(2, 1);
        break;
    case CFLineSpacing::ONE_AND_HALF:
        cLines.SetDensity(points, 1);
        cLines.SetSpacing(3, 1);
        break;
    case CFLineSpacing::DOUBLE:
        cLines.SetDensity(points, 1);
        cLines.SetSpacing(4, 1);
        break;
    default:
        cLines.SetDensity(points, 1);
        cLines.SetSpacing(2, 1);
        break;
    }
    GetFontTypestyle(&style->cFont, &cFont.cTypestyle);
    cAutoHyphen = 1;
    const CFPage& page = layout.cRightFacingPage;
    cLeftMargin = Twips(page.cMargins.cLeft);
    // The right margin is kept as a position from the left edge: width 12240 less a margin of 1440
    // is 10800.
    cRightMargin = static_cast<uint16_t>(Twips(page.cWidth) - Twips(page.cMargins.cRight));
    // Last use of the style is above: both its line spacing and its font are read in place.
    delete style;
    return 0;
}

int16_t CDCATabSet::FromHost(const CFTabSet& host) {
    // Reset first, so that a host set without stops leaves this one empty and not with its former
    // stops.
    cCount = 0;
    // A null tab set has no stops.
    if (host.cNumber == 0 || host.cNumber == CFTabSet::kNotSet) return 0;
    const CDCAState* s = gpDCAState;
    const int16_t indent = StopsLeftOutBelow();
    const int16_t offset = s ? s->cTabOffset : 0;
    const uint16_t w = ParagraphCharWidth();
    for (CFDoubleNode* node = host.cRuler.chead; node != nullptr && cCount < kMaxStops; node = node->NextLink()) {
        const CFTab* tab = static_cast<const CFTab*>(node);
        const int16_t p = HostToTwips(tab->cPosition);
        // Stops at or left of the indent are left out and take no place in the set; stops beyond
        // kMaxStops are dropped.
        if (p <= indent) continue;
        uint16_t type = 0;
        switch (tab->cAlignment) {
        case CFTab::CENTER: type = 3; break;
        case CFTab::RIGHT: type = 4; break;
        case CFTab::NUMERIC: type = 1; break;
        default: type = 0; break;
        }
        // A right-aligned stop is put one character further on: 2880 at width 144 becomes 3024,
        // while other types stay at 2880, each plus the tab offset.
        const uint16_t position = static_cast<uint16_t>(offset + p + (type == 4 ? w : 0));
        cStops[cCount++].Set(type, position);
    }
    return 0;
}

int16_t CDCAMasterFormat::FillFromHost(const CFPageLayout& layout) {
    cPara.FromHost(layout);
    cPageImage.FromHost(layout, cPara.cLines.cDensity);
    cPageSetup.FromHost(layout);
    cTabs.FromHost(layout.cRightFacingPage.cTabSet);
    // The state now names the paragraph format as its source, so code asking it for the current
    // paragraph sees the values just filled.
    if (CDCAState* s = gpDCAState) {
        s->SetParaSource(PARA);
        s->cCurParaFmt = cPara;
        cTabs.Copy(&s->cTabSet);
    }
    cHeading.cPosition = static_cast<uint16_t>(4 * cPara.cLines.cDensity);
    cFooting.cPosition = static_cast<uint16_t>(2 * cPara.cLines.cDensity + cPageImage.cLastLine);
    return 0;
}

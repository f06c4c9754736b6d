/*
 * Converts line styles between the library's numbers and the host's, and sends or reads them with
 * width and colour. Send and Fetch work on whatever line object is selected, while the gutter pair
 * selects its own and also uses a property that says whether the line is present. Reading goes
 * through SetEngineStyle and Set, so a fetched style first brings its default width and the host's
 * width then replaces it.
 */
#include "blackbox/line.h"

#include "blackbox/commands.h"
#include "blackbox/units.h"

namespace {
constexpr uint16_t kObjectGutter = 125;
constexpr uint16_t kObjectGutterLine = 383;
constexpr uint16_t kPropGutterPresent = 100;
constexpr uint16_t kGutterPresent = 15;
}  // namespace

void CFLine::ClearValues() {
    CFColor::ClearValues();
    cLine = NO_LINE;
    cWidth = 0;
}

void CFLine::Set(style s, int16_t defaultWidth) {
    cLine = s;
    SetChangeOn();
    SetRevertToStyle(0);
    // NO_LINE keeps the old width; a style without a default, such as LINE_ROPE, gets width 0.
    if (s != NO_LINE && defaultWidth) SetDefaultWidth();
}

int32_t CFLine::DefaultWidth(style s) {
    constexpr int32_t pt = units::kOnePoint;
    switch (s) {
        case LINE_SOLID: return pt / 2;
        case LINE_DOUBLE1:
        case LINE_THKWAVY: return 2 * pt;
        case LINE_DOUBLE2:
        case LINE_31:
        // Multiplying before dividing keeps the half point: 2.5 pt is 163840.
        case LINE_13: return 5 * pt / 2;
        case LINE_121:
        case LINE_DBLWAVY: return 3 * pt;
        case LINE_WAVY: return 3 * pt / 2;
        case LINE_THKDBLWAVY: return 4 * pt;
        case LINE_SDASH:
        case LINE_LDASH:
        case LINE_LSDASH:
        case LINE_LSSDASH: return pt;
        default: return 0;
    }
}

// Styles 2 to 30 map to host values 21 to 49, so LINE_WAVY (7) is sent as 26.
uint16_t CFLine::GetEngineStyle() const {
    if (cLine >= LINE_DOUBLE1 && cLine <= LINE_BRICKS) return static_cast<uint16_t>(cLine + 19);
    return kEngineSolid;
}

// Host value 20, like any other outside 21 to 49 except 0, becomes LINE_SOLID.
void CFLine::SetEngineStyle(uint16_t host) {
    style s = LINE_SOLID;
    if (host == 0)
        s = NO_LINE;
    else if (host >= 21 && host <= 49)
        s = static_cast<style>(host - 19);
    Set(s, 1);
}

void CFLine::Send() {
    SETSIMPLEPROPERTY(kPropStyle, GetEngineStyle());
    SETUNITPROPERTY(kPropWidth, cWidth);
    SendColor(sendcontext::kChain);
}

void CFLine::SendNoLine() {
    SETSIMPLEPROPERTY(kPropStyle, 0);
    SETUNITPROPERTY(kPropWidth, 0);
}

// The fetched width replaces the default one that SetEngineStyle gave.
void CFLine::FetchWidth() {
    const int32_t width = GETUNITPROPERTY(kPropWidth, nullptr);
    if (width != cWidth) {
        SetChangeOn();
        SetRevertToStyle(0);
    }
    cWidth = width;
}

void CFLine::Fetch() {
    // The style must be read before the width, or its default would overwrite the host's width.
    SetEngineStyle(GETSIMPLEPROPERTY(kPropStyle));
    FetchWidth();
    FetchColor(1);
}

void CFLine::SendGutter(uint8_t context) {
    SELECT(kObjectGutter);
    SELECT(kObjectGutterLine);
    // GetEngineStyle gives 20 for NO_LINE as well, so this property alone tells the host that
    // there is no line.
    SETSIMPLEPROPERTY(kPropGutterPresent, cLine != NO_LINE ? kGutterPresent : 0);
    SETSIMPLEPROPERTY(kPropStyle, GetEngineStyle());
    SETUNITPROPERTY(kPropWidth, cWidth);
    SendColor(context);
    DESELECT();
    DESELECT();
}

void CFLine::FetchGutter() {
    SELECT(kObjectGutter);
    SELECT(kObjectGutterLine);
    if (GETSIMPLEPROPERTY(kPropGutterPresent) == kGutterPresent) {
        SetEngineStyle(GETSIMPLEPROPERTY(kPropStyle));
        FetchWidth();
    } else {
        // Stored directly, not through Set, so these two lines leave the change and revert flags
        // as they were.
        cLine = NO_LINE;
        cWidth = 0;
    }
    FetchColor(1);
    DESELECT();
    DESELECT();
}

// A line: style, width and colour. The owner selects the line's object
// before Send and Fetch; the gutter line selects its own.
#pragma once

#include <cstdint>

#include "blackbox/color.h"

class CFLine : public CFColor {
public:
    enum style : uint16_t {
        NO_LINE = 0,
        LINE_SOLID = 1,
        LINE_DOUBLE1 = 2,
        LINE_DOUBLE2 = 3,
        LINE_121 = 4,
        LINE_31 = 5,
        LINE_13 = 6,
        LINE_WAVY = 7,
        LINE_DBLWAVY = 8,
        LINE_THKWAVY = 9,
        LINE_THKDBLWAVY = 10,
        LINE_SDASH = 11,
        LINE_LDASH = 12,
        LINE_LSDASH = 13,
        LINE_LSSDASH = 14,
        LINE_BUTTONUP = 15,
        LINE_BUTTONDOWN = 16,
        LINE_13SPACE = 17,
        LINE_31SPACE = 18,
        LINE_DIAGONAL = 19,
        LINE_TARO = 20,
        LINE_DOT = 21,
        LINE_CIRCLE = 22,
        LINE_ROPE = 23,
        LINE_DECO1 = 24,
        LINE_CONCCIRCLE = 25,
        LINE_THUMBTACK = 26,
        LINE_VINE1 = 27,
        LINE_VINE2 = 28,
        LINE_DECO2 = 29,
        LINE_BRICKS = 30,
    };
    // Host properties of a line object.
    enum : uint16_t { kPropStyle = 42, kPropWidth = 11 };
    // The host's style value of a plain solid line (and of NO_LINE).
    enum : uint16_t { kEngineSolid = 20 };

    CFLine() : cLine(NO_LINE), cWidth(0) {}
    CFLine(const CFLine& other) = default;
    ~CFLine() = default;
    // Style, width, colour and flags.
    CFLine& operator=(const CFLine& other) {
        CFColor::operator=(other);
        cLine = other.cLine;
        cWidth = other.cWidth;
        return *this;
    }
    // Style, width and colour.
    bool operator==(const CFLine& other) const {
        return cLine == other.cLine && cWidth == other.cWidth && CFColor::operator==(other);
    }
    bool operator!=(const CFLine& other) const { return !(*this == other); }

    void ClearValues() override;

    // Stores the style, changed, not reverting; a line (not NO_LINE) with
    // defaultWidth also takes its style's default width.
    void Set(style s, int16_t defaultWidth);
    uint16_t GetEngineStyle() const;
    void SetEngineStyle(uint16_t host);
    // The default width of a style, in 1/65536 pt.
    static int32_t DefaultWidth(style s);

    void Send();
    // A side of a border that has no line: style 0, width 0.
    void SendNoLine();
    void Fetch();
    // The line between text columns, under the selected layout.
    void SendGutter(uint8_t context);
    void FetchGutter();

    style cLine;
    int32_t cWidth;

protected:
    void FetchedColorReverts() override { ClearColor(); }

private:
    void SetDefaultWidth() { cWidth = DefaultWidth(cLine); }
    void FetchWidth();
};

// Text of the WPG1 reader: type 1 strings, their attributes, type 2 text
// boxes with their function codes and line layouts, and font matching.
#include <cmath>
#include <cstring>
#include <new>

#include "pvgdi/pvgdi9.h"
#include "wpg/setup.h"
#include "wpg/wpg1_colours.h"
#include "wpg/wpg1_handlers.h"
#include "wpg/wpg1_input.h"
#include "wpg/wpg1_tables.h"

namespace wpg1 {
namespace {

constexpr double kRadiansPerDegree = 0.017453292522222223;
constexpr double kPi = 3.14159265358979323846;
// Sum of the fields DrawGraphicsText2 reads before the codes: 4 bytes of trailer length, 2 of
// angle, 2 reserved, 8 of box, 2 of size, 2 reserved and 1 of layout make 21.
constexpr uint32_t kText2Header = 21;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

void UpperCopy(const char* in, char* out, size_t size) {
    size_t i = 0;
    for (; in[i] && i + 1 < size; ++i) out[i] = Upper(in[i]);
    out[i] = 0;
}

bool SameIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (Upper(*a) != Upper(*b)) return false;
        if (*a == 0) return true;
    }
}

// The face whose bold and italic best fit what is wanted, among the
// declared faces that contain the wanted face; sends TEXT FONT INDEX.
void Wpg1FontMatcher(Wpg1ImportState* st, const char* name) {
    const wpg::FilterSetup* setup = st->setup;
    uint16_t fonts = setup->fontCount < wpg::kMaxFonts ? setup->fontCount : wpg::kMaxFonts;
    char wanted[wpg::kFaceSize];
    UpperCopy(name, wanted, sizeof wanted);
    for (uint16_t i = 0; i < fonts; ++i) {
        if (SameIgnoringCase(setup->wpFaces[i], name)) {
            UpperCopy(setup->windowsFaces[i], wanted, sizeof wanted);
            break;
        }
    }
    int16_t best = 1;
    // Larger than the worst score of 3, so the first face that contains the name is taken whatever
    // its style. When none does, index 1 is sent.
    int bestScore = 10;
    for (uint16_t i = 0; i < fonts; ++i) {
        char face[wpg::kFaceSize];
        UpperCopy(setup->windowsFaces[i], face, sizeof face);
        if (!std::strstr(face, wanted)) continue;
        bool italic = std::strstr(face, "ITALIC") || std::strstr(face, "OBLIQUE");
        bool bold = std::strstr(face, "BOLD") != nullptr;
        // A wrong slant costs 2 and a wrong weight 1. With bold italic wanted, an italic face
        // scores 1 and beats a bold one at 2; of equal faces the earlier stays, since only a lower
        // score replaces it.
        int score = (italic != st->italicWanted ? 2 : 0) + (bold != st->boldWanted ? 1 : 0);
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int16_t>(i + 1);
        }
    }
    PV_TextFontIndex(st->picture, best);
}

PVPoint Vector(double degrees) {
    double a = degrees * kRadiansPerDegree;
    return pv_int_point(Trunc16(std::cos(a) * 1000), Trunc16(std::sin(a) * 1000));
}

void ResetTextAttributes(Wpg1ImportState* st) {
    st->italicWanted = false;
    st->boldWanted = false;
    PV_TextDecoration(st->picture, 0, st->textColour);
    PV_ShadowText(st->picture, 0, st->textColour, 0, 0);
}

// Italic and bold are only noted here; they take effect when EndRun has Wpg1FontMatcher choose a
// face. The other attributes go to the picture at once, which is why the run before the code must
// already have been drawn.
void TextAttributeOn(Wpg1ImportState* st, uint8_t number) {
    PVPICTURE pic = st->picture;
    switch (number) {
    case 7: PV_OutlineText(pic, 1, st->textColour); break;
    case 8: st->italicWanted = true; break;
    case 9: PV_ShadowText(pic, 1, st->textColour, 0, 50); break;
    case 11: PV_TextDecoration(pic, 3, st->textColour); break;
    case 12: st->boldWanted = true; break;
    case 13: PV_TextDecoration(pic, 4, st->textColour); break;
    case 14: PV_TextDecoration(pic, 2, st->textColour); break;
    default: break;
    }
}

void TextAttributeOff(Wpg1ImportState* st, uint8_t number) {
    PVPICTURE pic = st->picture;
    switch (number) {
    case 7: PV_OutlineText(pic, 0, st->textColour); break;
    // Falls back to the font's own slant: in a font that is itself italic, the end of the italic
    // attribute leaves it italic. Bold below works likewise.
    case 8: st->italicWanted = (st->fontStyle & 1) != 0; break;
    case 9: PV_ShadowText(pic, 0, st->textColour, 0, 0); break;
    case 11:
    case 13:
    case 14: PV_TextDecoration(pic, 0, st->textColour); break;
    case 12: st->boldWanted = (st->fontStyle & 2) != 0; break;
    default: break;
    }
}

enum class Align { Left, Centre, Right };

// The state of one type 2 text.
struct TextBox {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint8_t layout = 0;
    int angle = 0;
    int32_t cx = 0, cy = 0;
    double u = 0;
    int32_t margin = 0;
    int32_t lineY = 0, runY = 0, curX = 0;
    Align align = Align::Left;
    bool newLinePending = true;
    uint32_t lines = 0, listLines = 0;
    bool bullet = false;
    int32_t lineValue = 0;
    bool lineValueSet = false;
    int32_t indent = 0;
    bool firstRun = true, runOpen = false;
    // Set by EndRun when it had text and cleared before the next code; LineEnd uses it to tell an
    // empty line from one with text.
    bool runEndedHere = false;
    uint8_t key[3] = {};
    bool keySet = false;
    char* run = nullptr;
    uint32_t runUsed = 0, runSize = 0;
    // The box owns run, so the early returns of DrawGraphicsText2 free it too. Pass a box by
    // reference: a copy would delete the same buffer twice.
    ~TextBox() { delete[] run; }
};

int16_t AlignCode(Align a) { return a == Align::Centre ? 2 : a == Align::Right ? 3 : 1; }

// Turns a point about the centre of the box by the box's angle, through its distance and direction
// from the centre. With centre (500, 300) and 90 degrees, (600, 300) becomes (500, 400). An
// unturned box skips the trigonometry and its rounding.
PVPoint TextPoint(const TextBox& box, int64_t x, int64_t y) {
    if (box.angle != 0) {
        double dx = static_cast<double>(x - box.cx), dy = static_cast<double>(y - box.cy);
        double r = std::sqrt(dx * dx + dy * dy);
        double a = std::atan2(dy, dx);
        if (a < 0) a += 2 * kPi;
        a += box.angle * kRadiansPerDegree;
        x = box.cx + static_cast<int64_t>(std::trunc(std::cos(a) * r));
        y = box.cy + static_cast<int64_t>(std::trunc(std::sin(a) * r));
    }
    return pv_int_point(Clamp16(x), Clamp16(y));
}

void SendText(Wpg1ImportState* st, const TextBox& box, int64_t x, int64_t y, int16_t final, const char* text) {
    PVPoint p = TextPoint(box, x, y);
    PV_Text(st->picture, &p, final, text);
}

void SendAlignment(Wpg1ImportState* st, int16_t horizontal) {
    PV_TextAlignment(st->picture, horizontal, 4, 0.0, 0.0);
}

int32_t TruncU(double v) { return static_cast<int32_t>(std::trunc(v)); }

// Draws one run of a layout 2 list. The first list line is placed from the box's y2, later ones
// from lineY, the position of the run before. With u = 12 the second line's drop is 18.786 * 12 +
// 159.43 = 384.862, rounded to 385.
void EndListRun(Wpg1ImportState* st, TextBox& box, const char* text) {
    PVPICTURE pic = st->picture;
    double u = box.u, d = 0;
    int64_t y = 0;
    uint32_t n = box.listLines;
    if (n == 0) {
        d = 14.6 * u + 80;
        y = box.y2 - TruncU(d + 0.5);
    } else {
        // From the fourth line on, the step comes from the first 0xC6 code rather than the type
        // size: a lineValue of 1000 gives about 1062 with a bullet and 531 without.
        if (n == 1) d = 18.786 * u + 159.43;
        else if (n == 2) d = 16.1 * u + 160;
        else d = box.lineValue * 1.0615615615615615 / (box.bullet ? 1 : 2);
        y = box.lineY - TruncU(d + 0.5);
    }
    if (box.bullet) {
        PV_MarkerSize(pic, Trunc16(10 * u));
        PV_MarkerType(pic, -21);
        PVPoint p = TextPoint(box, box.x1 + TruncU(16.666666666666668 * u + 83),
                              int64_t{box.lineY} + TruncU(5 * u) - TruncU(d + 0.5));
        PV_Polymarker(pic, 1, &p);
    }
    int64_t x = box.curX;
    // Centred and right-aligned runs keep curX. A left-aligned one starts after its bullet, or
    // else at the margin for the first three lines and at the indent of a 0xC2 code from then on.
    if (box.align == Align::Left) {
        if (box.bullet) x = box.x1 + TruncU(33.4746 * u + 84);
        else if (n <= 2) x = box.margin;
        else x = int64_t{box.x1} + box.indent;
    }
    SendAlignment(st, AlignCode(box.align));
    SendText(st, box, x, y, 1, text);
    box.lineY = Clamp16(y);
    box.bullet = false;
}

// Draws the collected characters and empties the run. With nothing collected it changes nothing,
// so runEndedHere stays false and a pending new line stays pending.
void EndRun(Wpg1ImportState* st, TextBox& box) {
    if (box.runUsed == 0) return;
    box.run[box.runUsed] = 0;
    box.runUsed = 0;
    box.runEndedHere = true;
    const char* text = box.run;
    Wpg1FontMatcher(st, box.keySet ? TypefaceOfKey(box.key) : "HELVETICA");
    switch (box.layout) {
    case 0:
    case 3:
    case 4:
        ++box.lines;
        // Only the first run of a line steps down; further runs on it share runY. With u = 12 the
        // step is 17.7 * 12 = 212.4, cut to 212.
        if (box.newLinePending) {
            box.runY = box.lineY - TruncU(17.7 * box.u);
            box.newLinePending = false;
        }
        if (box.align == Align::Left) box.curX = box.margin;
        SendAlignment(st, AlignCode(box.align));
        SendText(st, box, box.curX, box.runY, 1, text);
        box.lineY = box.runY;
        break;
    case 1:
        // Layout 1 joins left-aligned runs into one text: the first opens it with final 0 and
        // later ones are appended, so each follows the one before without its width being known
        // here.
        if (box.firstRun) {
            box.runY = box.y2 - TruncU(14.6 * box.u + 80.5);
            if (box.align == Align::Left) {
                SendText(st, box, box.margin, box.runY, 0, text);
                box.runOpen = true;
                box.firstRun = false;
            } else {
                SendAlignment(st, AlignCode(box.align));
                SendText(st, box, box.curX, box.runY, 1, text);
            }
        } else if (box.align == Align::Left) {
            if (box.runOpen) PV_AppendText(st->picture, 0, text);
            else SendText(st, box, box.curX, box.runY, 0, text);
            box.runOpen = true;
        } else {
            // A centred or right-aligned run cannot join the open text, so an empty final piece
            // closes that text first. The next left-aligned run then opens a new one at curX.
            if (box.runOpen) PV_AppendText(st->picture, 1, "");
            box.runOpen = false;
            SendAlignment(st, AlignCode(box.align));
            SendText(st, box, box.curX, box.runY, 1, text);
        }
        break;
    case 2:
        EndListRun(st, box, text);
        break;
    default:
        break;  // other layouts draw nothing
    }
}

// Codes before which the collected text must be drawn, because they may change position,
// alignment, font or colour. 0xC0 is among them, so outside layout 2 the character it gives starts
// a new run.
bool EndsRun(uint8_t code) {
    return code == 0x00 || code == 0x0A || code == 0x0D || code == 0x83 || code == 0x90 ||
           (code >= 0xC0 && code <= 0xC7) || (code >= 0xD0 && code <= 0xDF);
}

bool IsLineEnd(uint8_t code) { return code == 0x00 || code == 0x0A || code == 0x0D || code == 0x90; }

// Bytes in all of a fixed-length code; 0 for the variable-length ones.
uint32_t FixedCodeLength(uint8_t code) {
    switch (code) {
    case 0xC0: return 4;
    case 0xC1: return 9;
    case 0xC2: return 11;
    case 0xC3:
    case 0xC4: return 3;
    case 0xC5: return 5;
    case 0xC6: return 6;
    case 0xC7: return 7;
    default: return code >= 0xD0 && code <= 0xDF ? 0 : 1;
    }
}

uint16_t Word(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }

void LineEnd(Wpg1ImportState* st, TextBox& box, uint8_t code) {
    if (box.layout == 0) {
        box.align = Align::Left;
        box.newLinePending = true;
    } else if (box.layout == 4 && code == 0x00 && box.lines < 3) {
        ResetTextAttributes(st);
        box.align = Align::Left;
        ++box.lines;
        box.newLinePending = true;
        // No text was drawn by this code, so EndRun took no step; half a line, 8.85 against 17.7
        // times u, is taken here instead.
        if (!box.runEndedHere) box.lineY -= TruncU(8.85 * box.u);
        box.curX = box.margin;
    } else {
        ResetTextAttributes(st);
        box.align = Align::Left;
        box.newLinePending = true;
    }
}

// Offsets into f: three key bytes at 15, the size word at 30 and the style at 32. The key is only
// stored; EndRun looks up the face when a run is drawn.
void FontChange(Wpg1ImportState* st, TextBox& box, const uint8_t* f) {
    // f holds the 37 bytes after the sub-code, f[0] the first.
    std::memcpy(box.key, f + 15, 3);
    box.keySet = true;
    uint8_t style = f[32];
    uint16_t size = Word(f + 30);
    st->italicWanted = (style & 0x08) != 0;
    // The top three style bits are compared as a number: 0x60 and up is bold, 0x40 is not. A style
    // of 0x68 is therefore bold italic.
    st->boldWanted = (style & 0xE0) >= 0x60;
    st->fontStyle = static_cast<uint8_t>((st->italicWanted ? 1 : 0) | (st->boldWanted ? 2 : 0));
    PV_CharacterHeight(st->picture, Trunc16(size * 0.2181));
    // The factor is a third of the one for the header's size: 600 here and 200 there both give u =
    // 12.
    box.u = size * 0.02;
}

// A variable-length code whose first byte has been read: sub-code, length n
// and n bytes. False when it passes the record's end (the codes end).
bool VariableCode(Wpg1ImportState* st, TextBox& box, uint8_t code) {
    uint8_t head[3];
    if (RecordLeft(st) < 3 || ReadBytes(st, head, 3)) return false;
    uint8_t sub = head[0];
    uint16_t n = Word(head + 1);
    // Checked before a byte of the body is read, so neither the fields nor the skip at the end can
    // run into the next record.
    if (n > RecordLeft(st)) return false;
    uint8_t fields[35];
    if (code == 0xD1 && sub == 1 && n >= 35) {
        if (ReadBytes(st, fields, 35)) return false;
        // The two length bytes are put back in front, because FontChange counts its offsets from
        // them; fields[0] becomes f[2].
        uint8_t f[37] = {head[1], head[2]};
        std::memcpy(f + 2, fields, 35);
        FontChange(st, box, f);
        n = static_cast<uint16_t>(n - 35);
    } else if (code == 0xD1 && sub == 2 && n >= 6) {
        if (ReadBytes(st, fields, 6)) return false;
        st->textColour = MapColourIndex(st, fields[1]);
        PV_TextColour(st->picture, st->textColour);
        if (box.layout == 2) PV_MarkerColour(st->picture, st->textColour);
        n = static_cast<uint16_t>(n - 6);
    }
    // Passes over what was not used: a font code with n = 40 has 35 bytes read and 5 skipped, and
    // an unknown sub-code has all n skipped.
    return SkipBytes(st, n) == 0;
}

// One fixed-length code after its first byte: false when it passes the record's end.
bool FixedCode(Wpg1ImportState* st, TextBox& box, uint8_t code, uint32_t length) {
    uint8_t b[10] = {};
    if (length - 1 > RecordLeft(st) || ReadBytes(st, b, length - 1)) return false;
    switch (code) {
    case 0xC0:
        if (box.layout == 2) box.bullet = true;
        else if (box.runUsed < box.runSize) box.run[box.runUsed++] = static_cast<char>(MapWpCharacter(b[0], b[1]));
        break;
    case 0xC1:
        box.curX = Word(b + 3) + (box.layout != 1 ? box.x1 : 0);
        // Without bit 0x40 the alignment stays: 0xC0 centres, 0x40 aligns right, 0x80 changes
        // nothing.
        if (b[0] & 0x40) box.align = (b[0] & 0x80) ? Align::Centre : Align::Right;
        break;
    case 0xC2:
        if (b[0] == 0) box.indent = Word(b + 1);
        break;
    case 0xC3: TextAttributeOn(st, b[0]); break;
    case 0xC4: TextAttributeOff(st, b[0]); break;
    case 0xC6:
        if (!box.lineValueSet) {
            box.lineValue = Word(b + 2);
            box.lineValueSet = true;
        }
        break;
    default: break;
    }
    return true;
}

// Walks the codes to the record's end or to the first one that fails or does not fit. Text still
// in the run at that point is left for DrawGraphicsText2 to draw.
void ReadCodes(Wpg1ImportState* st, TextBox& box) {
    uint8_t previous = 0xFF;
    while (RecordLeft(st) > 0) {
        uint8_t code = 0;
        if (ReadU8(st, &code)) return;
        box.runEndedHere = false;
        // Comes before the code is acted on, so the text goes out with the settings it was
        // collected under.
        if (EndsRun(code)) EndRun(st, box);
        if (IsLineEnd(code)) {
            LineEnd(st, box, code);
            if (box.layout == 2 && code == 0x00 && previous != 0x00) {
                ++box.listLines;
                box.align = Align::Left;
                // The zeros that follow are passed over.
                while (RecordLeft(st) > 0) {
                    uint8_t next = 0;
                    if (ReadU8(st, &next)) return;
                    if (next != 0x00) {
                        // The first other code is acted on at once: step back to it.
                        st->in.left += 1;
                        // The seek moves the stream alone, so the byte is also handed back to the
                        // record's count; otherwise the record would seem to end one byte early.
                        if (PV_SeekInput(st->stream, -1, 1) < 0) return;
                        break;
                    }
                }
            }
        } else if (code == 0x83) {
            box.align = Align::Left;
            box.curX = box.margin;
        } else if (code >= 0xD0 && code <= 0xDF) {
            // Tested ahead of the fixed lengths: FixedCodeLength gives 0 here, which would send
            // the byte on to be stored as a character.
            if (!VariableCode(st, box, code)) return;
        } else if (uint32_t length = FixedCodeLength(code); length > 1) {
            if (!FixedCode(st, box, code, length)) return;
        } else if (box.runUsed < box.runSize) {
            box.run[box.runUsed++] = static_cast<char>(MapWpCharacter(code, 0));
        }
        previous = code;
    }
}

}  // namespace

int16_t DrawGraphicsText1(Wpg1ImportState* st) {
    if (RecordLeft(st) < 6) return Report(st, kErrRead);
    uint16_t length = 0;
    int16_t x = 0, y = 0;
    int16_t r = ReadU16(st, &length);
    if (!r) r = ReadI16(st, &x);
    if (!r) r = ReadI16(st, &y);
    if (r) return r;
    // The stored length cannot reach past the record: a length of 100 with 30 bytes left gives 30.
    uint32_t n = RecordLeft(st) < length ? RecordLeft(st) : length;
    char* text = new (std::nothrow) char[n + 1];
    if (!text) return Report(st, kErrNoMemory);
    if ((r = ReadBytes(st, reinterpret_cast<uint8_t*>(text), n))) {
        delete[] text;
        return r;
    }
    for (uint32_t i = 0; i < n; ++i) text[i] = static_cast<char>(MapWpCharacter(static_cast<uint8_t>(text[i]), 0));
    text[n] = 0;
    PV_Transparency(st->picture, 1);
    PVPoint p = pv_int_point(x, y);
    PV_Text(st->picture, &p, 1, text);
    delete[] text;
    return 0;
}

// Reads the whole record before any text setting is sent, so a failed read leaves those settings
// as they were. Of the eight words only w[1], for the height, and w[7], for the typeface, are
// used.
int16_t ReadTextAttributes(Wpg1ImportState* st) {
    int16_t r = EnsureColourTable(st);
    if (r) return r;
    uint16_t w[8] = {};
    uint8_t b[4] = {};
    int16_t angle = 0;
    for (int i = 0; i < 8 && !r; ++i) r = ReadU16(st, &w[i]);
    if (!r) r = ReadBytes(st, b, 4);
    if (!r) r = ReadI16(st, &angle);
    if (r) return r;
    static const int16_t kHorizontal[3] = {1, 2, 3};
    static const int16_t kVertical[5] = {4, 3, 2, 5, 1};
    PVPICTURE pic = st->picture;
    PV_TextAlignment(pic, b[1] < 3 ? kHorizontal[b[1]] : 0, b[2] < 5 ? kVertical[b[2]] : 0, 0.0, 0.0);
    st->textColour = MapColourIndex(st, b[3]);
    PV_TextColour(pic, st->textColour);
    PV_CharacterHeight(pic, Trunc16(w[1] * 0.727));
    Wpg1FontMatcher(st, TypefaceOfId(w[7]));
    // Once a type 2 text has sent its own orientation, these records no longer send theirs.
    if (!st->orientationTaken) {
        PVPoint vectors[2] = {Vector(angle + 90.0), Vector(angle)};
        PV_CharacterOrientation(pic, vectors);
    }
    return 0;
}

// Reads the fixed header, sets up the box and has ReadCodes draw it. *trailerEnd is the input
// offset behind the trailer: with the input at 1000 after the codes and a trailer of 50 it is
// 1050. It is 0 for a short record, an error or an unknown position.
int16_t DrawGraphicsText2(Wpg1ImportState* st, uint64_t* trailerEnd) {
    *trailerEnd = 0;
    // A record shorter than its header draws nothing.
    if (RecordLeft(st) < kText2Header) return 0;
    PVPICTURE pic = st->picture;
    PV_Transparency(pic, 1);
    uint32_t trailer = 0;
    uint16_t angleWord = 0, reserved = 0, size = 0;
    int16_t box4[4] = {};
    uint8_t layout = 0;
    int16_t r = ReadU32(st, &trailer);
    if (!r) r = ReadU16(st, &angleWord);
    if (!r) r = ReadU16(st, &reserved);
    for (int i = 0; i < 4 && !r; ++i) r = ReadI16(st, &box4[i]);
    if (!r) r = ReadU16(st, &size);
    if (!r) r = ReadU16(st, &reserved);
    if (!r) r = ReadU8(st, &layout);
    if (r) return r;
    TextBox box;
    box.x1 = box4[0];
    box.y1 = box4[1];
    box.x2 = box4[2];
    box.y2 = box4[3];
    box.layout = layout;
    // The low 12 bits hold the angle and higher bits are flags, so 0x805A is 90 degrees with
    // 0x8000 set.
    box.angle = (angleWord & 0x0FFF) % 360;
    box.cx = (box.x1 + box.x2) / 2;
    box.cy = (box.y1 + box.y2) / 2;

    PVPoint base = Vector(box.angle), up = Vector(box.angle + 90.0);
    int16_t horizontal = 1;
    if ((angleWord & 0x8000) || box.x1 > box.x2) horizontal = 3;
    auto negate = [](uint8_t* field) {
        int16_t v;
        std::memcpy(&v, field, sizeof v);
        v = static_cast<int16_t>(-v);
        std::memcpy(field, &v, sizeof v);
    };
    // Mirrors the writing by negating the x parts of both vectors: at angle 0 the base (1000, 0)
    // becomes (-1000, 0). 0x2000 does the same with the y parts.
    if (angleWord & 0x8000) {
        negate(base.x);
        negate(up.x);
    }
    if (angleWord & 0x2000) {
        negate(base.y);
        negate(up.y);
    }
    PV_TextAlignment(pic, horizontal, 4, 0.0, 0.0);
    PVPoint vectors[2] = {up, base};
    PV_CharacterOrientation(pic, vectors);
    PV_CharacterSpacing(pic, 0.0);
    st->orientationTaken = true;

    box.u = size * 0.06;
    box.margin = box.x1 + 87;
    box.lineY = layout == 0 ? box.y2 : box.y2 - TruncU(14.6 * box.u + 80.5);
    box.curX = box.margin;
    // The run never holds more characters than the record's codes.
    box.runSize = HeldBytes(st);
    box.run = new (std::nothrow) char[box.runSize + 1];
    if (!box.run) return Report(st, kErrNoMemory);

    ReadCodes(st, box);
    if (box.runUsed > 0) {
        EndRun(st, box);
        LineEnd(st, box, 0x00);
    }
    if (layout == 1 && box.runOpen) PV_AppendText(pic, 1, "");
    // EndListRun and the colour codes of a list change the picture's marker settings, so the ones
    // in the state are sent again for the markers that follow.
    if (layout == 2) {
        PV_MarkerColour(pic, st->markerColour);
        PV_MarkerSize(pic, st->markerSize);
        PV_MarkerType(pic, st->markerType);
    }
    int64_t position = InputPosition(st);
    *trailerEnd = position < 0 ? 0 : static_cast<uint64_t>(position) + trailer;
    ResetTextAttributes(st);
    return 0;
}

}  // namespace wpg1

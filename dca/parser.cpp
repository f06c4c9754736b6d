/*
 * Reads the text units of a DCA stream and turns them into host text and change items.
 * ParseTextUnit looks at the next byte: graphic bytes go through ReadGraphicRun into the buffer of
 * CParse, and controls are named by IdentifyControl and passed to Dispatch. The position of
 * gpInStream, the count of bytes left in the unit and gpDCAState are shared by these steps, so
 * whoever takes a byte must also lower the count. Buffered characters must be handed to the text
 * stream before anything else is sent, or the order of the output changes. Look-aheads remember
 * the stream position and return to it.
 */
#include "dca/parser.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "blackbox/change.h"
#include "blackbox/font.h"
#include "blackbox/line_spacing.h"
#include "blackbox/text.h"
#include "blackbox/text_items.h"
#include "dca/containers.h"
#include "dca/controls.h"
#include "dca/dispatch.h"
#include "dca/field.h"
#include "dca/font_map.h"
#include "dca/master.h"
#include "dca/messages.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "dca/styles.h"
#include "filtlib/char_set.h"
#include "win16/win16.h"

namespace {

// ReadGraphicRun tests the count after each byte. From 1061 characters on it hands over at the
// next space, so that a word is seldom split, and at 1085 in any case. The last index used is
// therefore 1084, inside the buffer.
constexpr uint16_t kBufferSize = 1086;
constexpr uint16_t kHandOver = 1085;
constexpr uint16_t kHandOverAtSpace = 1061;

// The ids are the ones Dispatch switches on. Some graphic bytes have ids too because look-aheads
// send them through IdentifyControl: X'40' after white space, X'CA' on the way to a word
// underscore. A byte not listed is INVALID and ends the parse of the unit.
uint16_t SingleByteId(uint8_t b) {
    switch (b) {
    case 0x00: return 9;
    case 0x05: return 3;
    case 0x06: return 13;
    case 0x09: return 19;
    case 0x0C: return 11;
    case 0x0D: return 24;
    case 0x15: return 1;
    case 0x16: return 0;
    case 0x1A: return 22;
    case 0x23: return 23;
    case 0x25: return 5;
    case 0x2F: return 20;
    case 0x33: return 6;
    case 0x36: return 8;
    case 0x38: return 16;
    case 0x39: return 7;
    case 0x3A: return 14;
    case 0x3F: return 21;
    case 0x40: return 18;
    case 0x41: return 15;
    case 0x60: return 4;
    case 0xCA: return 17;
    case 0xE1: return 10;
    default: return CDCAControl::INVALID;
    }
}

struct FunctionId {
    uint8_t function;
    uint8_t id;
};

const FunctionId kD1[] = {{0x01, 92}, {0x05, 94}, {0x15, 67}, {0x75, 100}, {0x8A, 31}, {0x8E, 53}};
const FunctionId kD2[] = {{0x01, 99}, {0x0B, 88}, {0x2F, 103}, {0x35, 102}};
const FunctionId kD3[] = {{0x20, 105}};
const FunctionId kD4[] = {{0x02, 34}, {0x04, 90}, {0x05, 96}, {0x06, 56}, {0x0A, 40}, {0x0B, 25}, {0x0E, 63},
                          {0x0F, 26}, {0x13, 89}, {0x47, 83}, {0x62, 33}, {0x63, 85}, {0x66, 55}, {0x72, 37},
                          {0x76, 60}, {0x7A, 35}, {0x7E, 57}, {0x82, 36}, {0x86, 58}, {0x90, 49}};
const FunctionId kD8[] = {{0x50, 48}, {0x51, 51}, {0x62, 30}, {0x66, 50}, {0x6A, 32}, {0x6E, 54}, {0x72, 39},
                          {0x76, 61}, {0x82, 91}, {0x92, 82}, {0x93, 44}, {0x94, 45}, {0x95, 77}, {0x96, 74},
                          {0x97, 95}, {0x98, 101}, {0x99, 80}, {0x9A, 38}, {0x9E, 62}};
const FunctionId kD9[] = {{0x60, 87}, {0x62, 41}, {0x64, 65}, {0x66, 101}, {0x69, 42}, {0x6A, 27}, {0x6B, 76},
                          {0x6C, 73}, {0x6D, 70}, {0x6E, 75}, {0x72, 29}, {0x76, 52}, {0x79, 28}, {0x80, 69},
                          {0x81, 71}, {0x82, 68}, {0x83, 93}, {0x84, 104}, {0x85, 78}, {0x86, 79}, {0x87, 43},
                          {0x88, 81}, {0x89, 84}, {0x90, 86}};
const FunctionId kFE[] = {{0x84, 46}, {0x85, 47}};

template <size_t N>
uint16_t Lookup(const FunctionId (&table)[N], uint8_t function) {
    for (const FunctionId& f : table)
        if (f.function == function) return f.id;
    // An unlisted function of a known class is not an error: its length byte is still good, so the
    // caller can step over its parameters. An unknown class gives INVALID instead, which stops the
    // unit.
    return CDCAControl::IGNORED;
}

uint16_t MultiByteId(uint8_t cls, uint8_t function) {
    switch (cls) {
    case 0xD1: return Lookup(kD1, function);
    case 0xD2: return Lookup(kD2, function);
    case 0xD3: return Lookup(kD3, function);
    case 0xD4: return Lookup(kD4, function);
    case 0xD5:
    case 0xD6:
    case 0xD7: return CDCAControl::IGNORED;
    case 0xD8: return Lookup(kD8, function);
    case 0xD9: return Lookup(kD9, function);
    case 0xFE: return Lookup(kFE, function);
    default: return CDCAControl::INVALID;
    }
}

// The parser's character buffer and word-underscore plan for one text unit.
struct CParse {
    uint8_t cBuffer[kBufferSize];
    uint16_t cCount = 0;
    // Index of the first character to underline, counted like cAppended from the last plan; -1
    // when nothing is due.
    int16_t cUnderscoreStart = -1;
    int16_t cUnderscoreKind = 0;
    // Characters buffered since the last plan. Unlike cCount it is not cleared by HandOver, so the
    // planned index stays valid when the buffer is emptied in the middle of a word.
    int16_t cAppended = 0;
    bool cbLookAhead = true;

    bool UnderscoreDue() const { return cUnderscoreStart >= 0 && cUnderscoreStart == cAppended; }

    void HandOver() {
        if (cCount == 0) return;
        CFText* text = gpDCAState->GetText();
        if (text != nullptr) {
            text->Add(cBuffer, cCount);
            text->Send();
        }
        // The count is cleared even when there is no text stream; the characters are then dropped.
        cCount = 0;
    }
};

// Kind 1 means that the planned stretch holds X'41' or X'E1' and takes the continuous underline;
// kind 0 takes the word underline.
CFFontAttributes::attributes UnderlineOf(int16_t kind) {
    return kind ? CFFontAttributes::UNDERLINE : CFFontAttributes::WORDUNDERLINE;
}

// The stream position, to come back to after a look-ahead.
bool Remember(uint32_t* at) { return gpInStream->Tell(at, 1) == 0; }
bool Restore(uint32_t at) { return gpInStream->SeekPosition(at, 1) == 0; }

// Takes the signed value of PeekByte, so -1 (no data) and 0 (end of the unit) are simply no
// neighbours.
bool IsDashNeighbour(int16_t b) {
    return (b >= 0x8A && b <= 0x8D) || (b >= 0x9A && b <= 0x9C) || (b >= 0xAA && b <= 0xAD);
}

// Host character of an EBCDIC space.
uint8_t HostSpace() {
    const uint16_t c = ConvertSet(gpCodeSet, CP437, gpCodeSet->GetPlatSet(), 0x20);
    return static_cast<uint8_t>(c ? c : 0x20);
}

// Walks the unit from the stream's position to its next word underscore
// X'23' (true) or to its end, a control that cannot be read or the end of
// the data (false), handing each run of graphic bytes and X'41' held in the
// block to visit.
template <class Visit>
bool WalkToWordUnderscore(uint16_t remaining, Visit visit) {
    while (remaining > 0) {
        const int16_t b = gpInStream->PeekByte();
        if (b == -1) return false;
        if (b == 0x23) return true;
        // X'41' belongs to a run although ParseTextUnit treats it as a control, because the
        // visitor needs to see it for the kind of underline. X'CA' goes on to IdentifyControl as a
        // control of one byte.
        if (b >= 0x40 && b != 0xCA) {
            uint32_t held = 0;
            const uint8_t* bytes = gpInStream->Held(&held);
            if (held > remaining) held = remaining;
            uint32_t run = 1;
            while (run < held && bytes[run] >= 0x40 && bytes[run] != 0xCA) ++run;
            visit(bytes, run);
            gpInStream->Take(run);
            remaining = static_cast<uint16_t>(remaining - run);
            continue;
        }
        CDCAControl control;
        if (IdentifyControl(gpInStream, &control) == CDCAControl::INVALID) return false;
        // The whole length of a control: ControlLen covers only the parameters, and the other 4
        // are X'2B', class, length and function. IdentifyControl has already taken those, so only
        // ControlLen is skipped below.
        const uint16_t length = control.cbMultiByte ? control.ControlLen + 4 : 1;
        if (length > remaining) return false;
        remaining = static_cast<uint16_t>(remaining - length);
        gpInStream->Skip(control.ControlLen);
    }
    return false;
}

// The plan of word underscoring up to the next X'23': the index of the
// first character to underline (-1 for none) and its kind.
int16_t FindWordUnderscoreStart(uint16_t remaining, int16_t* kind) {
    uint32_t at = 0;
    if (!Remember(&at)) return -1;
    *kind = 0;
    // Without an X'23' ahead there is nothing to plan; with one, the
    // characters before it are counted.
    const bool ahead = WalkToWordUnderscore(remaining, [](const uint8_t*, uint32_t) {});
    if (!Restore(at) || !ahead) return -1;
    int16_t start = -1;
    int16_t count = 0;
    // The page in force does not change while the look-ahead skips controls.
    const uint16_t* host = nullptr;
    // Inside a BFT of type 2 no characters are buffered, so none are counted here either and no
    // start is found.
    const bool counted = gpDCAState->cBFT.cDocType != 2;
    WalkToWordUnderscore(remaining, [&](const uint8_t* bytes, uint32_t n) {
        bool failed = false;
        // Looked up at the first run only. The look-up may itself warn and change the page of the
        // active font, so it is not done when there is no character to judge.
        if (host == nullptr) host = ActiveHostBytes(&failed);
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t g = bytes[i];
            if (g == 0x41 || g == 0xE1) *kind = 1;
            if (g == 0x41) continue;
            const uint16_t ch = host != nullptr ? host[g] : 0;
            // A byte the host lacks is sent as a Unicode item and is not
            // counted, as the parser does.
            if (ch != 0 && counted && ch != 0xAD) {
                // Each space forgets the start found so far, so what remains is the first
                // character of the last word. For "ab cd" before X'23' the start is 0 at a, -1 at
                // the space and 3 at c. The space is counted too, since it is buffered. A space
                // directly before X'23' leaves -1, and nothing is underlined.
                if (g == 0x40) start = -1;
                else if (start == -1) start = count;
                ++count;
            }
        }
    });
    Restore(at);
    return start;
}

// Decides whether white space held before a control is to be dropped. It steps over the control's
// own parameters, then over blanks and further controls; a line alignment (id 25) whose first
// parameter is 3 or 4 empties the held white space. The stream position is restored, so the caller
// still finds the parameters unread. Returns 4 when the data ends or the position cannot be kept.
int16_t LookAheadAfterWhiteSpace(uint16_t parameters, uint16_t remaining) {
    uint32_t at = 0;
    if (!Remember(&at)) return 4;
    gpInStream->Skip(parameters);
    while (remaining > 0) {
        const int16_t b = gpInStream->PeekByte();
        if (b == -1) {
            Restore(at);
            return 4;
        }
        if (b > 0x41) break;
        CDCAControl control;
        const uint16_t id = IdentifyControl(gpInStream, &control);
        const uint16_t length = control.cbMultiByte ? control.ControlLen + 4 : 1;
        // A control that overruns the unit, like an invalid one below, only ends the look-ahead.
        // ParseTextUnit meets it again and returns the error there.
        if (length > remaining) break;
        remaining = static_cast<uint16_t>(remaining - length);
        if (id == 25) {
            const int16_t type = control.ControlLen > 0 ? gpInStream->PeekByte() : -1;
            if (type == 3 || type == 4) gpDCAState->EmptyWhiteSpace();
        }
        static const uint16_t kEnds[] = {25, 13, 1, 34, 67, 14, 11, 27, 78, 79, 80, 81, 84, 85, 104};
        if (std::find(std::begin(kEnds), std::end(kEnds), id) != std::end(kEnds) || id == CDCAControl::INVALID)
            break;
        gpInStream->Skip(control.ControlLen);
    }
    return Restore(at) ? 0 : 4;
}

// Makes up the distance between the two first-line values of the current format with empty
// paragraphs. With a difference of 720 and a density of 240 it writes 3; with 700 it writes 2, and
// the rest of the division is dropped. A difference of zero or less writes nothing.
int16_t ApplyFirstLineOffset() {
    CDCAState* state = gpDCAState;
    if (state->cpCurrentStyle == nullptr) return 16;
    state->cbFormatChangePending = 0;
    if (cpCurFmt == nullptr) return 16;
    const int32_t offset = static_cast<int32_t>(cpCurFmt->cPageImage.cFirstLine1) - cpCurFmt->cPageImage.cFirstLine2;
    if (offset <= 0) return 0;
    uint16_t step = cpCurFmt->cPara.cLines.cDensity;
    // Also keeps the division below from dividing by zero.
    if (step == 0) step = 240;
    CDCALines lines;
    lines.SetSpacing(2, 1);
    lines.SetDensity(step, 1);
    const int16_t set = lines.ToHostText();
    if (set != 0) return set;
    CFText* text = state->GetText();
    if (text == nullptr) return 16;
    for (int32_t i = 0; i < offset / step; ++i) {
        const uint8_t paraEnd = PARA_END;
        // Each paragraph end is sent before the state is reset and the style applied, and the next
        // paragraph starts only after those changes are sent, so that they fall between the two
        // paragraphs.
        text->Add(&paraEnd, 1);
        text->Send();
        state->ResetForParagraph();
        ApplyParagraphStyle();
        text->Send();
        state->StartParagraph();
    }
    // The spacing set above is meant for the inserted paragraphs alone, so the text that follows
    // goes back to the spacing of its style.
    CFChangeNode* node = text->GetObject(changekind::kLineSpacing, nullptr);
    if (node == nullptr) return 16;
    node->SetRevertToStyle(1);
    text->Send();
    return 0;
}

CFFont* FontChange() {
    CFText* text = gpDCAState->GetText();
    return text ? static_cast<CFFont*>(text->GetObject(changekind::kFont, nullptr)) : nullptr;
}

// The handler of a control id; ids without one return 0.
int16_t Dispatch(uint16_t id, uint16_t* C, uint16_t* R) {
    const uint16_t Cv = *C, Rv = *R;
    switch (id) {
    case 0:
    case 8: return BackspaceControl();
    case 1:
        if (gpDCAState->cbLineEnd) return CarrierReturnControl(R, Cv);
        {
            // A non-zero answer from NewLine is not an error here: it means that the line end is
            // to be handled as a carrier return.
            const int16_t ends = NewLine(Rv);
            return ends != 0 ? CarrierReturnControl(R, Cv) : 0;
        }
    case 3: return TabControl();
    case 6: return ParagraphEnd(Rv);
    case 7: return IndentTab();
    case 11: return PageEnd(Rv, Cv);
    case 13: return CarrierReturnControl(R, Cv);
    case 14: return RequiredPageEnd(Rv, Cv);
    case 15: return RequiredSpace();
    case 16: return Subscript();
    case 19: return Superscript();
    case 25: return ReadLineAlignment(C);
    case 26: return ReadTextAlignment(C, R);
    case 27: return ReadAutoOutline(C);
    // The handler gets the whole rest of the unit, its own parameters included, as the count may
    // reach beyond this control.
    case 30: return ReadColumnList(C, static_cast<uint16_t>(Rv + Cv));
    case 31: return ReadEmphasis(C);
    case 53: return ReadEndEmphasis();
    case 32: return ReadBFT(R, C);
    case 34: return ReadBeginFormatChange(R, Cv);
    case 56: return ReadEndFormatChange();
    case 37: return ReadOverstrike(C);
    case 60: return ReadEndOverstrike();
    case 40: return ReadUnderscore(C);
    case 63: return ReadEndUnderscore();
    case 48: return ReadDMCT(C, static_cast<uint16_t>(Rv + Cv));
    case 51: return ReadEndOfColumn();
    case 50: {
        // The end of a column list.
        if (gpDCAState->CurrentContainer() != nullptr &&
            gpDCAState->CurrentContainer()->GetKind() != containerkind::kBody)
            return gpDCAState->PopContainer();
        return 0;
    }
    case 54: return ReadEndBFT(C);
    case 67: return ReadIEG(C);
    case 49: return ReadDPS(C);
    case 70: return ReadIndexEntry(C);
    case 78: return ReadNote(C, Rv);
    case 83:
    case 85: ReadPageNumber(); return 0;
    case 89: return ReadMasterFont();
    case 90: return ReadMasterPara(R);
    case 92: return ReadSCG(C);
    case 94: return ReadTypestyleControl(C);
    case 96: return ReadParaControl(C);
    case 99: return ReadTabControl(C);
    case 100: return ReadTextColor(C);
    default: return 0;
    }
}

// Underlining switched on where the plan starts it: 0, or 16 without a
// font change.
int16_t StartPlannedUnderscore(CParse* parse) {
    if (!parse->UnderscoreDue()) return 0;
    // Characters collected so far must leave before the font changes, or they would be underlined
    // too. The start is then cleared so that the plan fires once.
    parse->HandOver();
    parse->cUnderscoreStart = -1;
    CFFont* font = FontChange();
    if (font == nullptr) return 16;
    font->Set(UnderlineOf(parse->cUnderscoreKind), 1, 1);
    return 0;
}

// The graphic characters from b (looked at, not taken) up to the next
// control, X'CA' or the end of the unit, in the page and typestyle in force
// (no control comes between them to change either): 0, 1, 4 or 16.
int16_t ReadGraphicRun(CParse* parse, int16_t b, uint16_t* remaining) {
    CDCAState* state = gpDCAState;
    if (state->HasWhiteSpace()) state->FlushWhiteSpace();
    bool failed = false;
    const uint16_t* host = ActiveHostBytes(&failed);
    if (failed) return 16;
    // Fetched after ActiveHostBytes, which may have set the page of this record to 256; the dash
    // test below must see the page really in use.
    const CDCAFontRecord* font = state->GetActiveFont();
    const CDCATypestyle* typestyle = state->GetActiveTypestyle();
    const uint16_t width = typestyle ? typestyle->cWidth : 144;
    const bool kept = state->cBFT.cDocType != 2;
    CStreamBuf* const in = gpInStream;
    state->SetFlagBit2(0);
    state->cLineFlags &= static_cast<uint16_t>(~lineflag::kLineStart);
    // The bytes are read where the block holds them, up to stop (the end of
    // what it holds or of the unit), and the counts kept in locals: store()
    // puts both back before anything else may look at them, load() takes
    // them up again after.
    uint16_t count = parse->cCount;
    int16_t appended = parse->cAppended;
    int16_t underscoreAt = parse->cUnderscoreStart;
    uint16_t horz = state->cHorzPos;
    int16_t last = -1;  // the last byte kept, not yet recorded
    uint8_t* const buffer = parse->cBuffer;
    uint32_t held = 0;
    const uint8_t* at = in->Held(&held);
    const uint8_t* taken = at;
    const uint8_t* stop = at + std::min<uint32_t>(held, *remaining);
    // Must run before a peek, a hand-over or a return, because those work from the stream position
    // and the counts in parse and state. A second call in a row takes nothing more, since taken
    // has caught up with at.
    auto store = [&] {
        const uint32_t n = static_cast<uint32_t>(at - taken);
        in->Take(n);
        taken = at;
        *remaining = static_cast<uint16_t>(*remaining - n);
        parse->cCount = count;
        parse->cAppended = appended;
        state->cHorzPos = horz;
        if (last >= 0) state->SetPendingByte(static_cast<uint8_t>(last));
        last = -1;
    };
    // Must follow each store() after which the loop goes on: the peek may have brought in another
    // block, and HandOver and StartPlannedUnderscore change the counts.
    auto load = [&] {
        count = parse->cCount;
        appended = parse->cAppended;
        underscoreAt = parse->cUnderscoreStart;
        horz = state->cHorzPos;
        at = taken = in->Held(&held);
        stop = at + std::min<uint32_t>(held, *remaining);
    };
    for (;;) {
        // b was looked at: it is held in the block.
        ++at;
        uint16_t ch = host[b];
        // X'AD' on page 259 without a host character becomes the em dash (151 in page 1252) when
        // the next byte, or the last control if valid, lies in the neighbour ranges. At the end of
        // the unit the next byte counts as 0, which is no neighbour.
        if (ch == 0 && b == 0xAD && font != nullptr && font->cCGCSGID.cCPGID == 259) {
            store();
            const int16_t next = *remaining > 0 ? in->PeekByte() : 0;
            if (next == -1) return 4;
            if (IsDashNeighbour(next) || (state->cbLastControlValid && IsDashNeighbour(state->cLastControl)))
                ch = ConvertSet(gpCodeSet, 1252, gpCodeSet->GetPlatSet(), 151);
            load();
        }
        if (ch == 0) {
            // A byte without a host character is sent as an item of its own. The buffered
            // characters, or the held white space if there are none, must go first to keep the
            // order of the text.
            store();
            if (parse->cCount) parse->HandOver();
            else state->FlushWhiteSpace();
            CFUNICODE* item = new (std::nothrow)
                CFUNICODE(font ? DCAToUnicode(gpCodeSet, font->cCGCSGID.cCPGID, static_cast<uint8_t>(b)) : 0);
            if (item == nullptr) return 1;
            // The stream takes the item.
            if (CFText* text = state->GetText()) text->Send(item, CFText::MARK_STARTANDEND);
            else delete item;
            state->SetPendingControl(static_cast<uint8_t>(b), 1);
            load();
        }
        // The position advances by one character width for every byte, also for those sent as
        // Unicode items or not kept at all.
        horz = static_cast<uint16_t>(horz + width);
        // FindWordUnderscoreStart leaves out host character 0xAD and the BFT of type 2 in the same
        // way; change both together, or the planned index no longer points at the right character.
        if (kept && ch != 0 && ch != 0xAD) {
            last = b;
            buffer[count++] = static_cast<uint8_t>(ch);
            ++appended;
        }
        if (count >= kHandOverAtSpace && (count >= kHandOver || b == 0x40)) {
            store();
            parse->HandOver();
            load();
        }
        // Either the unit is finished or only the block held in memory. In the second case the
        // peek fetches the next byte, and load() must come after it to point into the data now
        // held.
        if (at == stop) {
            store();
            if (*remaining == 0) return 0;
            b = in->PeekByte();
            if (b == -1) return 4;
            load();
        } else {
            b = *at;
        }
        if (b < 0x40 || b == 0x41 || b == 0xCA) {
            store();
            return 0;
        }
        // Tested before the next byte is buffered, so the underline starts exactly in front of it.
        // ParseTextUnit makes the same test for the first byte of a run.
        if (underscoreAt >= 0 && underscoreAt == appended) {
            store();
            const int16_t underscore = StartPlannedUnderscore(parse);
            if (underscore != 0) return underscore;
            load();
        }
    }
}

}  // namespace

// Gives the table from a byte of the active font's page to a host character, where 0 stands for
// none. It is not free of effects: when the table is missing it warns and changes the font record.
// failed is set without an active font, or when page 256 is missing as well.
const uint16_t* ActiveHostBytes(bool* failed) {
    *failed = false;
    CDCAFontRecord* font = gpDCAState->GetActiveFont();
    if (font == nullptr) {
        *failed = true;
        return nullptr;
    }
    bool missing = false;
    const uint16_t* table = gpDCAState->cHostBytes.Table(gpCodeSet, font->cCGCSGID.cCPGID, &missing);
    if (!missing) return table;
    // A page whose table cannot be had is read as 256 from now on.
    char text[96];
    wsprintf(text, "Code page %d cannot be loaded; code page 256 is used.", font->cCGCSGID.cCPGID);
    ReportWarning(text);
    // Written into the active record itself, so later calls with this font ask for page 256 at
    // once and do not repeat the warning.
    font->cCGCSGID.Set(0, 256);
    missing = false;
    table = gpDCAState->cHostBytes.Table(gpCodeSet, 256, &missing);
    *failed = missing;
    return table;
}

// Takes one byte for a single-byte control, or the four bytes X'2B', class, length and function;
// the parameters stay in the stream. INVALID is returned for the end of the data, an unknown byte
// or class, and a length below 2. The bytes taken are not given back.
uint16_t IdentifyControl(CStreamBuf* stream, CDCAControl* control) {
    control->ControlID = CDCAControl::INVALID;
    control->ControlLen = 0;
    control->cbMultiByte = false;
    const int16_t b = stream->GetByte();
    if (b == -1) return CDCAControl::INVALID;
    if (b != 0x2B) {
        control->ControlID = SingleByteId(static_cast<uint8_t>(b));
        return control->ControlID;
    }
    const int16_t cls = stream->GetByte();
    const int16_t length = stream->GetByte();
    const int16_t function = stream->GetByte();
    if (cls == -1 || length == -1 || function == -1) return CDCAControl::INVALID;
    control->cbMultiByte = true;
    // A length below 2 cannot hold itself and the function byte.
    if (length < 2) return CDCAControl::INVALID;
    // The length byte counts itself and the function byte but not X'2B' and the class. For 2B D8
    // 04 6A 00 01 it is 4, so ControlLen is 2 and the whole control is 2 + 4 = 6 bytes.
    control->ControlLen = static_cast<uint8_t>(length - 2);
    control->ControlID = MultiByteId(static_cast<uint8_t>(cls), static_cast<uint8_t>(function));
    return control->ControlID;
}

// Finds out what follows a page end that closes its text unit. The answer is in code, where 1
// means that no field was looked for; the return value is only 0, or 4 when the stream position
// cannot be kept. With lookIntoText, a text unit for which LineEndLookAhead gives 0 is reported as
// the end. The position is restored on the normal ways out.
int16_t LookAheadAfterPageEnd(int16_t lookIntoText, uint16_t remaining, uint16_t* code) {
    *code = 1;
    uint32_t at = 0;
    if (!Remember(&at)) return 4;
    if (remaining > 0 && gpInStream->PeekByte() == 0x3A) {
        gpInStream->GetByte();
        --remaining;
        // X'3A' counts as a page end only together with X'0C' after it. Otherwise code stays 1.
        if (remaining == 0 || gpInStream->PeekByte() != 0x0C) return Restore(at) ? 0 : 4;
    }
    if (remaining > 0 && gpInStream->PeekByte() == 0x0C) {
        gpInStream->GetByte();
        --remaining;
    }
    // A page end with text after it in its own unit: nothing follows it.
    if (remaining > 0) return Restore(at) ? 0 : 4;
    for (;;) {
        CDCAIntroducer in;
        const uint16_t c = ReadFieldIntroducer(gpInStream, &in);
        if (c == fieldcode::kEnd || c == fieldcode::kEndPrefix || c == fieldcode::kUseAlternate ||
            c == fieldcode::kUsePMF || c == fieldcode::kUseCurrent || c == fieldcode::kFormatUnit ||
            c == fieldcode::kTextUnit) {
            *code = c;
            if (c == fieldcode::kTextUnit && lookIntoText && LineEndLookAhead(0, in.cBodyLength) == 0)
                *code = fieldcode::kEnd;
            break;
        }
        if (in.cbShort) {
            *code = fieldcode::kEnd;
            break;
        }
        // The numbers of the notes end the main text as the end prefix does.
        if (c == fieldcode::kNumber && in.cBodyLength == 6 && IsNotesNumberDigit(gpInStream->PeekByte())) {
            *code = fieldcode::kEndPrefix;
            break;
        }
        // Other fields do not matter for the answer and are passed over whole.
        gpInStream->Skip(in.cBodyLength);
    }
    return Restore(at) ? 0 : 4;
}

// Ends the paragraph, looking first for a page end directly behind the return. What follows that
// page end decides: before the end prefix nothing is done, before a format change the paragraph
// end is only marked as pending, and in both cases the page end stays unread for ParseTextUnit.
// Otherwise the page end is carried out here and its bytes are taken, with remaining lowered to
// match.
int16_t CarrierReturnControl(uint16_t* remaining, uint16_t parameters) {
    CDCAState* state = gpDCAState;
    state->cbLineEnd = 0;
    const int16_t b = *remaining > 0 ? gpInStream->PeekByte() : 0;
    if (b == -1) return 4;
    if (*remaining > 0 && (b == 0x3A || b == 0x0C)) {
        uint16_t code = 1;
        if (LookAheadAfterPageEnd(0, *remaining, &code) != 0) return 4;
        if (code == fieldcode::kEndPrefix) return 0;
        if (code == fieldcode::kFormatUnit || code == fieldcode::kUsePMF || code == fieldcode::kUseAlternate ||
            code == fieldcode::kUseCurrent) {
            state->cbParaEndPending = 1;
            return 0;
        }
        RequiredPageEnd(*remaining, parameters);
        const int16_t result = ParagraphEnd(*remaining);
        // The ends may have left a table: the stream is the one now current.
        if (CFText* now = state->GetText()) now->Send();
        // The page end has been carried out above, so its one or two bytes are taken now; left in
        // the stream, they would make ParseTextUnit end the page a second time.
        gpInStream->GetByte();
        --*remaining;
        if (*remaining > 0 && gpInStream->PeekByte() == 0x0C) {
            gpInStream->GetByte();
            --*remaining;
        }
        return result;
    }
    const int16_t result = ParagraphEnd(*remaining);
    if (CFText* now = state->GetText()) now->Send();
    return result;
}

int16_t ReadTypestyleControl(uint16_t* controlLen) {
    CDCATypestyle typestyle;
    // Fewer than 5 parameter bytes are refused before anything is read. Read lowers the count
    // through the pointer, and the caller skips what is left.
    if (*controlLen < 5) return 4;
    const int16_t read = typestyle.Read(gpInStream, controlLen);
    if (read == 4) return 4;
    gpDCAState->SetTypestyle(LOCAL, typestyle);
    return ApplyTypestyleFont(typestyle);
}

// Searches forward for a control, across text units if need be: when one is used up, other fields
// are skipped until the next text unit. On success the stream stands behind the parameters of the
// control found, and remaining is what is left of the unit it was found in. 16 means the end of
// the document or a control that cannot be read, 4 the end of the data.
int16_t SkipToControl(uint16_t* remaining, uint16_t id) {
    for (;;) {
        while (*remaining == 0) {
            CDCAIntroducer in;
            const uint16_t code = ReadFieldIntroducer(gpInStream, &in);
            if (code == fieldcode::kEnd || in.cbShort) return 16;
            if (code == fieldcode::kTextUnit) {
                *remaining = in.cBodyLength;
            } else {
                gpInStream->Skip(in.cBodyLength);
            }
        }
        const int16_t b = gpInStream->PeekByte();
        if (b == -1) return 4;
        if (b != 0x2B) {
            gpInStream->GetByte();
            --*remaining;
            continue;
        }
        CDCAControl control;
        const uint16_t found = IdentifyControl(gpInStream, &control);
        const uint16_t length = control.cbMultiByte ? control.ControlLen + 4 : 1;
        if (found == CDCAControl::INVALID || length > *remaining) return 16;
        *remaining = static_cast<uint16_t>(*remaining - length);
        gpInStream->Skip(control.ControlLen);
        if (found == id) return 0;
    }
}

// Reads one text unit to its end. Every turn of the loop peeks at one byte and then handles a
// space, a hyphen, a run of graphic bytes or a control, lowering remaining by exactly what was
// taken. It returns 0 when the unit is used up; any other value stops the unit where it stands,
// and characters still buffered are then not sent.
int16_t ParseTextUnit(uint16_t* remaining) {
    CDCAState* state = gpDCAState;
    if (state == nullptr || state->GetText() == nullptr) return 16;
    if (state->cbFormatChangePending) {
        const int16_t result = ApplyFirstLineOffset();
        if (result != 0) return result;
    }
    CParse parse;
    for (;;) {
        if (*remaining == 0) {
            parse.HandOver();
            if (CFText* text = state->GetText()) text->Send();
            return 0;
        }
        if (parse.cbLookAhead) {
            // Planned at the start of the unit and again after each X'23'. The count of characters
            // restarts with the plan because the start index is relative to this point.
            parse.cUnderscoreStart = FindWordUnderscoreStart(*remaining, &parse.cUnderscoreKind);
            parse.cAppended = 0;
            parse.cbLookAhead = false;
        }
        const int16_t b = gpInStream->PeekByte();
        if (b == -1) return 4;
        if (!state->ParagraphStarted()) state->StartParagraph();
        const int16_t underscore = StartPlannedUnderscore(&parse);
        if (underscore != 0) return underscore;
        if (b == 0x40 && state->InWhiteSpaceMode()) {
            --*remaining;
            gpInStream->GetByte();
            // With a tab stop set, the space is taken but not held; only what is already waiting
            // in the text stream is sent.
            if (state->cIndent.cTabStop != 0) {
                if (CFText* text = state->GetText()) text->Send();
            } else {
                const int16_t held = state->AppendWhiteSpace(HostSpace());
                if (held != 0) return held;
            }
            continue;
        }
        if (b == 0xCA) {
            state->SetPendingControl(0xCA, 1);
            // The soft hyphen goes straight to the text stream, not through the buffer, so the
            // characters before it have to be handed over first.
            parse.HandOver();
            if (CFText* text = state->GetText()) {
                const uint8_t softHyphen = SOFT_HYPHEN;
                text->Add(&softHyphen, 1);
                text->Send();
            }
            gpInStream->GetByte();
            --*remaining;
            continue;
        }
        if (b >= 0x40 && b != 0x41) {
            const int16_t run = ReadGraphicRun(&parse, b, remaining);
            if (run != 0) return run;
            continue;
        }
        // A control.
        if (b == 0x23) {
            // The word before X'23' must leave the buffer while its underline is still on. The
            // underline is then switched off with the kind used to start it, which is why the kind
            // is cleared only afterwards. X'23' itself goes on below as id 23, for which Dispatch
            // does nothing.
            parse.HandOver();
            CFFont* font = FontChange();
            if (font == nullptr) return 16;
            font->Set(UnderlineOf(parse.cUnderscoreKind), 0, 1);
            parse.cUnderscoreKind = 0;
            parse.cAppended = 0;
            parse.cbLookAhead = true;
        }
        if (parse.cCount) {
            // One space directly before a carrier return is dropped from the end of the buffer.
            if (b == 0x06 && parse.cBuffer[parse.cCount - 1] == 0x20) --parse.cCount;
            parse.HandOver();
        }
        CDCAControl control;
        const uint16_t id = IdentifyControl(gpInStream, &control);
        if (id == CDCAControl::INVALID) {
            AssertFailed("CDCAControl::INVALID != ControlID", "dca_tu", __LINE__);
            return 16;
        }
        const uint16_t length = control.cbMultiByte ? control.ControlLen + 4 : 1;
        // A control may not run past its text unit.
        if (length > *remaining) return 4;
        *remaining = static_cast<uint16_t>(*remaining - length);
        // Must come before the test for type 2 below. That test skips every control, and without
        // this line the end of the BFT would be skipped with them and the rest of the text would
        // be lost.
        if (id == 54) state->cBFT.cDocType = 0;
        if (id != 25 && id != 3 && state->InWhiteSpaceMode() && state->HasWhiteSpace()) {
            const int16_t looked = LookAheadAfterWhiteSpace(control.ControlLen, *remaining);
            if (looked != 0) return looked;
        }
        if (state->cBFT.cDocType == 2) {
            gpInStream->Skip(control.ControlLen);
            continue;
        }
        // A tab, X'05', is left out so that its handler still finds the white space held.
        if (!control.cbMultiByte && b != 0x05 && state->HasWhiteSpace()) {
            state->FlushWhiteSpace();
            if (CFText* text = state->GetText()) text->Send();
        }
        uint16_t C = control.ControlLen;
        // These ids get no handler: their parameters are skipped here and C is set to 0, so the
        // common skip below does not take them twice.
        const bool skipFirst = id == 2 || id == 59 || id == 91 || id > 105;
        if (skipFirst) {
            gpInStream->Skip(C);
            C = 0;
        }
        const int16_t result = skipFirst ? 0 : Dispatch(id, &C, remaining);
        state->SetPendingControl(id, 0);
        if (result != 0) return result;
        // Takes the parameters the handler did not read, so that the next turn starts at the
        // following control or character. It relies on each handler having lowered C by what it
        // read.
        gpInStream->Skip(C);
        // The local pointer is used throughout the loop, so the parse stops if a handler has put
        // another state in its place.
        if (gpDCAState != state) return 16;
    }
}

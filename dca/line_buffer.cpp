/*
 * Composes exported text into lines and passes them to the document stream. ComposeChar sorts a
 * byte into text, tab, line end or page end, while Write takes whole controls that do not move the
 * position. Bytes wait in the block until EndLine has FlushLine send them up to cBreak and then
 * writes the end byte straight to cpOutput. AdvanceLine adds up the page depth in the main body
 * and, on a full page, calls PutDirect and then StartPage. The line flags, numbering and paragraph
 * format are shared through gpDCAState, which must exist before bytes are composed.
 */
#include "dca/line_buffer.h"

#include <cstring>
#include <new>

#include "blackbox/black_box.h"
#include "blackbox/page_layout.h"
#include "dca/containers.h"
#include "dca/export.h"
#include "dca/field_writers.h"
#include "dca/master.h"
#include "dca/messages.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"

CDCALineBuffer* gpLineBuffer = nullptr;

namespace {

constexpr uint16_t kDefaultWidth = 144;

bool IsRFT() { return gpVersion != nullptr && gpVersion->IsRFT(); }

bool InMainBody() { return gpDCAState->cNumberingMode == 1; }

void SetLineFlag(uint16_t bit, bool on) {
    if (on)
        gpDCAState->cLineFlags |= bit;
    else
        gpDCAState->cLineFlags = static_cast<uint16_t>(gpDCAState->cLineFlags & ~bit);
}

// A line end: the next character starts a line.
void NewLineFlags() {
    SetLineFlag(lineflag::kLineStart, true);
    SetLineFlag(lineflag::kWritingLineEnd, false);
}

}  // namespace

// A failed allocation leaves the block unset, which IsUsable reports; the constructor has no other
// way to tell its caller.
CDCALineBuffer::CDCALineBuffer(uint16_t size) {
    const uint16_t bytes = size < 128 ? 128 : size;
    uint8_t* block = new (std::nothrow) uint8_t[bytes];
    if (block == nullptr) return;
    cBufferSize = bytes;
    SetBase(block, block + bytes, 1);
    SetPut(block, block + bytes);
}

// Besides the line state this ends a cut, so text is accepted again. The block keeps the size it
// has grown to.
void CDCALineBuffer::Clear() {
    SetPut(cpBlockStart, cpBlockEnd);
    cBreak = kNoBreak;
    cbTabPending = false;
    cPosition = 0;
    cTabStart = 0;
    cVertical = 0;
    cbDigitsSeen = 0;
    cbCut = 0;
}

// Doubles the block, or takes held + need when that is more: a full block of 128 bytes that needs
// one more becomes 256. Sizes above 0xFFFF are refused because Held() and cBufferSize have 16
// bits. cBreak is an offset, so it stays valid when the bytes move to the new block.
int16_t CDCALineBuffer::Grow(uint32_t need) {
    const uint32_t held = Held();
    uint32_t size = static_cast<uint32_t>(cpBlockEnd - cpBlockStart) * 2;
    if (size < held + need) size = held + need;
    if (size > 0xFFFF) return 1;
    uint8_t* block = new (std::nothrow) uint8_t[size];
    if (block == nullptr) return 1;
    if (held) memcpy(block, cpPutStart, held);
    SetBase(block, block + size, 1);
    SetPut(block, block + size);
    // The put position goes back behind the copied bytes; at the block start, the next byte would
    // overwrite the held line.
    cpPutPos = block + held;
    cBufferSize = static_cast<uint16_t>(size);
    return 0;
}

int16_t CDCALineBuffer::Overflow(int16_t ch) {
    if (Grow(1) != 0) return 1;
    *cpPutPos++ = static_cast<uint8_t>(ch);
    return 0;
}

int16_t CDCALineBuffer::Append(uint8_t ch) { return PutChar(ch) == 0 ? 0 : 1; }

// The result is not zero, which FlushLine needs because it divides by it. A missing typestyle or a
// zero width gives the default, and the static flag limits the assertion to the first time.
uint16_t CDCALineBuffer::CharWidth() {
    const CDCATypestyle* typestyle = gpDCAState->GetActiveTypestyle();
    const uint16_t width = typestyle ? typestyle->cWidth : 0;
    if (width != 0) return width;
    static bool reported = false;
    if (!reported) {
        reported = true;
        AssertFailed("0!=CharWidth", "dca_lbuf", __LINE__);
    }
    return kDefaultWidth;
}

// Without a container the limit is the largest 16-bit position. The first line of a paragraph has
// a width of its own, so kFirstLine must be right before a character is measured.
int16_t CDCALineBuffer::RightLimit() const {
    CDCAContainer* container = gpDCAState->CurrentContainer();
    if (container == nullptr) return 0x7FFF;
    return (gpDCAState->cLineFlags & lineflag::kFirstLine) ? container->GetFirstLineWidth()
                                                           : container->GetTextWidth();
}

uint16_t CDCALineBuffer::PageDepth() const {
    const Para* para = gpDCAState->GetCurParaFmt();
    const uint16_t density = para ? para->cLines.cDensity : 240;
    const PIP pip = cpCurFmt ? cpCurFmt->cPageImage : PIP();
    return static_cast<uint16_t>(density + pip.cLastLine - pip.cFirstLine1);
}

// The spacing code counts half lines: code 3 with density 240 gives 360, code 4 gives 480. Code 2
// and codes outside 1 to 8 give one line.
uint16_t CDCALineBuffer::LineAdvance() const {
    const Para* para = gpDCAState->GetCurParaFmt();
    const uint16_t s = para ? para->cLines.cSpacing : 2;
    const uint16_t d = para ? para->cLines.cDensity : 240;
    switch (s) {
    case 1: return static_cast<uint16_t>(d / 2);
    case 3: return static_cast<uint16_t>(d + d / 2);
    case 4: return static_cast<uint16_t>(2 * d);
    case 5: return static_cast<uint16_t>(2 * d + d / 2);
    case 6: return static_cast<uint16_t>(3 * d);
    case 7: return static_cast<uint16_t>(3 * d + d / 2);
    case 8: return static_cast<uint16_t>(4 * d);
    default: return d;
    }
}

// The document stream takes the buffer and count more bytes. A DW margin
// text at its limit is cut after its last whole line: what is still in the
// buffer and everything after it is left out, with one warning.
int16_t CDCALineBuffer::Room(uint16_t count) {
    // A result of 0 is not an error: ComposeChar and Write then report success, so the export goes
    // on while the text is dropped.
    if (cbCut) return 0;
    // The held bytes are counted too, since they have yet to go to the stream.
    if (cpOutput == nullptr || cpOutput->HasRoom(static_cast<uint16_t>(Held() + count))) return 1;
    ReportWarning("The text is longer than its field: it is cut after its last whole line.");
    cbCut = 1;
    cpPutPos = cpPutStart;
    cBreak = kNoBreak;
    cPosition = 0;
    cTabStart = 0;
    cbTabPending = false;
    return 0;
}

void CDCALineBuffer::EndCut() { cbCut = 0; }

// Counts the line just ended, then asks whether one more would fit. At depth 13200 and advance
// 240, the 54th line gives 12960 and the page goes on; the 55th gives 13200 and the page ends.
// Outside the main body no depth is counted.
int16_t CDCALineBuffer::AdvanceLine(bool resetParagraph) {
    if (!InMainBody()) return 0;
    cVertical = static_cast<uint16_t>(cVertical + LineAdvance());
    if (static_cast<uint32_t>(cVertical) + LineAdvance() <= PageDepth()) return 0;
    int16_t result = PutDirect(0x0C);
    if (result == 0) result = StartPage();
    if (resetParagraph) gpDCAState->ResetForParagraph();
    return result;
}

// At a pending decimal stop, a period, a closing parenthesis or a hyphen after a digit settles the
// tab. The position then becomes the stop less one character: 1296 for a stop at 1440 and a width
// of 144. A hyphen before the digits is taken as a sign and settles nothing.
void CDCALineBuffer::DecimalTab(uint8_t ch, uint16_t w) {
    if (cbTabPending && cPendingTab.cType == 1 && (ch == 0x4B || ch == 0x5D || (ch == 0x60 && cbDigitsSeen))) {
        SetBreakAtPut();
        cPosition = static_cast<int16_t>(cPendingTab.cPos - w);
        cbTabPending = false;
    } else if (ch >= 0xF0 && ch <= 0xF9) {
        cbDigitsSeen = 1;
    }
}

int16_t CDCALineBuffer::GraphicChar(uint8_t ch, uint8_t mode, uint16_t w) {
    const int16_t limit = RightLimit();
    // A break character is tested by where it starts and others by where they end. With limit 9360
    // and width 144, a space at position 9360 still goes on the line, while a letter there starts
    // a new one.
    const bool overflow = mode == kModeBreak ? cPosition > limit : cPosition + static_cast<int32_t>(w) > limit;
    if (overflow) {
        // The end has to be noted before EndLine, because FlushLine sets the put position back to
        // the start. The bytes behind the break are still in the block afterwards.
        const int32_t end = static_cast<int32_t>(cpPutPos - cpPutStart);
        if (EndLine(0x15) != 0) return 1;
        const int16_t page = AdvanceLine(false);
        if (page != 0) return page;
        NewLineFlags();
        if (cBreak < 0) cBreak = 0;
        // With 60 bytes held and the break at 52, EndLine has sent 52 and the last 8 move to the
        // front of the new line. Without a usable break FlushLine has set cBreak to the end, so
        // nothing is left to move.
        const int32_t moved = end - cBreak;
        if (moved > 0) {
            memmove(cpPutStart, cpPutStart + cBreak, static_cast<size_t>(moved));
            cpPutPos = cpPutStart + moved;
            SetLineFlag(lineflag::kLineStart, false);
            // EndLine has set the position to 0, so the width of the moved bytes is counted again.
            for (int32_t i = 0; i < moved; ++i) {
                if (cpPutStart[i] == 0x2B) {
                    // A multi-byte control takes no room on the line.
                    const int32_t length = i + 2 < moved ? cpPutStart[i + 2] : 0;
                    // The length byte counts itself but not the two bytes before it. For 2B D4 03
                    // 0F 02 the index goes from 0 to 4, and the loop step then takes it to the
                    // byte after the control.
                    i += 1 + length;
                    continue;
                }
                cPosition = static_cast<int16_t>(cPosition + w);
            }
        }
        SetBreakAtStart();
        cPosition = static_cast<int16_t>(cPosition + w);
    } else {
        cPosition = static_cast<int16_t>(cPosition + w);
        SetLineFlag(lineflag::kLineStart, false);
    }
    // This runs before the byte is stored, so a break set at a decimal stop lies in front of the
    // point.
    DecimalTab(ch, w);
    if (Append(ch) != 0) return 1;
    if (cBreak < 0) SetBreakAtStart();
    // The break lies behind the break character: it stays on the old line and the word after it
    // can move.
    if (mode == kModeBreak) SetBreakAtPut();
    return 0;
}

// Fixes the position for the last tab once the text behind it is known. The span runs from the tab
// to its stop, and the text is what has been composed since. A left tab (type 0) has already moved
// the position when it was set.
void CDCALineBuffer::SettleTab(uint16_t w, bool atLineEnd) {
    if (!cbTabPending) return;
    const uint16_t span = static_cast<uint16_t>(cPendingTab.cPos - cTabStart);
    const uint16_t text = static_cast<uint16_t>(cPosition - cTabStart);
    switch (cPendingTab.cType) {
    case 0:
        if (!atLineEnd) cPosition = static_cast<int16_t>(cPendingTab.cPos);
        break;
    case 4:
        // Text that fits is pushed up against the stop. With the tab at 720, the stop at 2880 and
        // the position at 1440, 720 of text fits in 2160 and the position becomes 2880. Wider text
        // keeps its own end.
        if (text <= span) {
            cPosition = static_cast<int16_t>(cPendingTab.cPos);
            if (atLineEnd) cbDigitsSeen = 0;
        }
        break;
    case 3:
        if (!atLineEnd && text / 8 <= span) cPosition = static_cast<int16_t>(cPendingTab.cPos + text / 8);
        if (atLineEnd && text / 4 <= span) cPosition = static_cast<int16_t>(cPosition + text / 4);
        break;
    case 1:
        if (static_cast<uint16_t>(text - 4 * w) <= span) cPosition = static_cast<int16_t>(cPendingTab.cPos + 4 * w);
        break;
    default:
        break;
    }
    cbTabPending = false;
}

int16_t CDCALineBuffer::Tab(uint8_t ch, uint16_t w) {
    // The previous tab has to be settled first, because the search for the next stop starts from
    // the position it leaves.
    SettleTab(w, false);
    const CDCATabSet& tabs = gpDCAState->TabsInForce();
    const uint8_t stop = tabs.FindBeyond(static_cast<uint16_t>(cPosition < 0 ? 0 : cPosition));
    // FindBeyond numbers the stops from 1, with 0 for none. A tab without a stop then counts as
    // one character.
    if (stop == 0) {
        cPosition = static_cast<int16_t>(cPosition + w);
    } else {
        cPendingTab = tabs.cStops[stop - 1];
        cbTabPending = true;
        // A left stop moves the position at once. The other types wait for their text, so the
        // place where it starts is kept for SettleTab.
        if (cPendingTab.cType == 0)
            cPosition = static_cast<int16_t>(cPendingTab.cPos);
        else
            cTabStart = static_cast<uint16_t>(cPosition);
    }
    SetLineFlag(lineflag::kLineStart, false);
    // A tab past the right limit ends the line with all that is held, and its own byte then opens
    // the next line.
    if (cPosition > RightLimit()) {
        SetBreakAtPut();
        if (EndLine(0x15) != 0) return 1;
        NewLineFlags();
        const int16_t page = AdvanceLine(true);
        if (page != 0) return page;
        cbTabPending = false;
    }
    if (Append(ch) != 0) return 1;
    SetBreakAtStart();
    return 0;
}

// The tab is settled before the flush because FlushLine computes the alignment fill from the
// position. The break goes to the end so that the whole held line is sent.
int16_t CDCALineBuffer::LineEndByte(uint8_t ch, uint16_t w) {
    SettleTab(w, true);
    SetBreakAtPut();
    if (EndLine(ch) != 0) return 1;
    if (ch == 0x06)
        gpDCAState->ResetForParagraph();
    else
        NewLineFlags();
    const int16_t page = AdvanceLine(false);
    if (page != 0) return page;
    SetBreakAtStart();
    return 0;
}

// Raw bytes are stored without being measured, and the rest is sorted by value. Results other than
// 0 and 1 come from StartPage and are passed on unchanged.
int16_t CDCALineBuffer::ComposeChar(uint8_t ch, uint8_t mode) {
    if (!Room(1)) return 0;
    if (cBreak < 0) SetBreakAtStart();
    if (mode == kModeRaw) return Append(ch);
    const uint16_t w = CharWidth();
    if (ch >= 0x40) return GraphicChar(ch, mode, w);
    switch (ch) {
    case 0x05:
    case 0x39:
        return Tab(ch, w);
    case 0x06:
    case 0x15:
        return LineEndByte(ch, w);
    default:
        break;
    }
    if (ch == 0x3A && mode == kModeControl) {
        SetBreakAtPut();
        // An end byte is written when something is held or the position has moved; otherwise the
        // page would get an empty line.
        if (cPosition != 0 || Held() != 0) {
            if (EndLine(0x15) != 0) return 1;
            NewLineFlags();
        }
        cpOutput->MarkBreak();
        return cpOutput->Write(&ch, 1) == 1 ? 0 : 1;
    }
    if (ch == 0x0C) {
        // A page end goes after the line it ends; the last one (mode 4)
        // starts no page.
        SetBreakAtPut();
        if (cPosition != 0 || Held() != 0) {
            if (EndLine(0x15) != 0) return 1;
            NewLineFlags();
        }
        if (PutDirect(0x0C) != 0) return 1;
        int16_t result = 0;
        if (mode == kModeControl)
            result = StartPage();
        else
            NewLineFlags();
        SetBreakAtStart();
        return result;
    }
    // In break mode a control leaves the position alone, and the line may break after it.
    if (mode == kModeBreak) {
        DecimalTab(ch, w);
        if (Append(ch) != 0) return 1;
        SetBreakAtPut();
        return 0;
    }
    // Another control: appended, it moves the position back as a backspace.
    if (Append(ch) != 0) return 1;
    cPosition = static_cast<int16_t>(cPosition - w);
    return 0;
}

// FlushLine comes first so that the text precedes its end byte. It also fails without an output
// stream, so the writes below have one.
int16_t CDCALineBuffer::EndLine(uint8_t byte) {
    if (cBreak < 0) SetBreakAtStart();
    if (FlushLine(byte) != 0) return 1;
    SetLineFlag(lineflag::kWritingLineEnd, true);
    cpOutput->MarkBreak();
    const bool written = cpOutput->Write(&byte, 1) == 1;
    // The flag is cleared before the result is tested, so a failed write does not leave it set.
    SetLineFlag(lineflag::kWritingLineEnd, false);
    if (!written) return 1;
    // After a paragraph end the state is reset for a new paragraph. After other ends the following
    // lines are measured with the normal text width.
    if (byte == 0x06)
        gpDCAState->ResetForParagraph();
    else
        SetLineFlag(lineflag::kFirstLine, false);
    cTabStart = 0;
    cPosition = 0;
    return 0;
}

// Sends the bytes up to the break and marks the buffer empty. A break at 0 or below means none,
// and the whole line is sent. Bytes behind the break are not erased, which GraphicChar relies on
// to move them.
int16_t CDCALineBuffer::FlushLine(uint8_t byte) {
    if (cpOutput == nullptr) return 1;
    if (cBreak <= 0) SetBreakAtPut();
    const uint16_t n = static_cast<uint16_t>(cBreak);
    const uint16_t align = gpDCAState->cAlignmentCode;
    // Aligned lines are padded when they have text and a real end byte. A flush with byte 0 gets
    // no fill.
    if (byte != 0 && n > 0 && (align == 0x0400 || align == 0x0800)) {
        CDCAContainer* container = gpDCAState->CurrentContainer();
        const uint32_t full = container ? static_cast<uint16_t>(container->GetTextWidth()) : 0;
        const uint32_t w = CharWidth();
        const uint32_t position = static_cast<uint16_t>(cPosition < 0 ? 0 : cPosition);
        // The room left is counted in characters, and the comparison keeps the unsigned
        // subtraction from wrapping. With width 144, text width 9360 and position 7200, p is 16: a
        // centred line gets 8 spaces, and a paragraph end with code 0x0400 gets 15, which is the
        // 2160 left.
        uint32_t p = w + full > position ? (w + full - position) / w : 0;
        if (align == 0x0800) {
            p /= 2;
        } else if (byte != 0x06) {
            p += cpPutPos < cpBlockEnd && *cpPutPos == 0x40 ? 2 : 1;
        } else if (p) {
            --p;
        }
        // The alignment control, the fill, and for a centred line the
        // line alignment, ahead of the line's text.
        const uint8_t control[5] = {0x2B, 0xD4, 0x03, 0x0F, static_cast<uint8_t>(align == 0x0800 ? 0x01 : 0x02)};
        if (cpOutput->Write(control, 5) != 5) return 1;
        static const uint8_t kSpace = 0x40;
        for (uint32_t i = 0; i < p; ++i)
            if (cpOutput->Write(&kSpace, 1) != 1) return 1;
        static const uint8_t kCentre[5] = {0x2B, 0xD4, 0x03, 0x0B, 0x03};
        if (align == 0x0800 && cpOutput->Write(kCentre, 5) != 5) return 1;
    }
    if (n > 0 && cpOutput->Write(cpPutStart, n) != n) return 1;
    cpPutPos = cpPutStart;
    cPosition = 0;
    cTabStart = 0;
    cbTabPending = false;
    return 0;
}

uint16_t CDCALineBuffer::Write(const uint8_t* bytes, uint16_t count) {
    // The control 2B D4 02 02 asks for more room than its four bytes: with five tab stops, 3 * (5
    // + 16) = 63.
    uint16_t need = count;
    if (count == 4 && bytes[0] == 0x2B && bytes[1] == 0xD4 && bytes[2] == 0x02 && bytes[3] == 0x02)
        need = static_cast<uint16_t>(3 * (gpDCAState->TabsInForce().cCount + 16));
    if (!Room(need)) return count;
    if (cBreak < 0) SetBreakAtStart();
    const uint16_t taken = PutN(bytes, count);
    if (count >= 4 && bytes[0] == 0x2B && bytes[1] == 0xD4 && bytes[2] == 0x02 && bytes[3] == 0x06) {
        // A format change goes out whole, with no line end.
        if (FlushWhole() != 0) return 0;
    }
    return taken;
}

int16_t CDCALineBuffer::FlushWhole() {
    SetBreakAtPut();
    // Byte 0 tells FlushLine that no line ends here, so no alignment is written.
    const int16_t result = FlushLine(0);
    SetBreakAtStart();
    return result;
}

int16_t CDCALineBuffer::Sync() {
    const uint16_t held = Held();
    // An empty buffer succeeds even without an output stream.
    if (held == 0) return 0;
    if (cpOutput == nullptr) return 1;
    return cpOutput->Write(cpPutStart, held) == held ? 0 : 1;
}

// The byte overtakes whatever is still held, so the line before it must already be flushed. In
// GraphicChar the bytes still waiting belong to the new page.
int16_t CDCALineBuffer::PutDirect(uint8_t byte) {
    if (cpOutput == nullptr) return 1;
    SetLineFlag(lineflag::kDirect2, true);
    cpOutput->MarkBreak();
    const bool written = cpOutput->Write(&byte, 1) == 1;
    SetLineFlag(lineflag::kDirect2, false);
    return written ? 0 : 1;
}

// Writes the opening of a page in order: its number, the reference for DW, and the text
// introducer. It uses cpOutput untested; in AdvanceLine and ComposeChar it follows a successful
// PutDirect, which has checked it.
int16_t CDCALineBuffer::StartPage() {
    CDCAState* s = gpDCAState;
    cVertical = 0;
    // Mode 1 counts in steps of 100, as from 300 to 400. Mode 17 jumps to 900000 on its first
    // page, switches the stream to note numbering there, and then counts by one. Other modes keep
    // the number.
    if (s->cNumberingMode == 1) {
        s->cRecordNumber += 100;
    } else if (s->cNumberingMode == 17) {
        if (s->cRecordNumber < 900000) {
            s->cRecordNumber = 900000;
            cpOutput->SetNoteNumbering();
        } else {
            ++s->cRecordNumber;
        }
    }
    const int16_t number = WriteNumberField(cpOutput, IsRFT(), s->cRecordNumber, s->cNumberingMode != 17);
    if (number != 0) return number == 10 ? 10 : 1;
    int16_t result = 0;
    // A layout change waits for a page start. The copy kept in gLayoutCopy is what the next change
    // is compared with, so an equal layout starts no new format unit.
    if (s->cbLayoutChangePending) {
        s->cbLayoutChangePending = 0;
        gpExportLayout = gpBlackBox ? gpBlackBox->GetCurrentLayout(0) : nullptr;
        if (gpExportLayout != nullptr && !SameLayout(*gpExportLayout, gLayoutCopy)) {
            ReportWarning("Layouts are different.");
            result = StartFormatUnitPage();
        }
        if (gpExportLayout != nullptr) gLayoutCopy = *gpExportLayout;
    }
    if (!IsRFT()) {
        const int16_t reference = WriteFormatUnitReference(cpOutput);
        if (reference != 0) return reference;
    }
    // The introducer is written even when StartFormatUnitPage has failed; that result is returned
    // afterwards.
    if (WriteTextUnitIntroducer(cpOutput) != 0) return 1;
    return result;
}

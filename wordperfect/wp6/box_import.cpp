/*
 * Turns one box code into a host text frame, starting from the box style and then changing it by
 * the box's own sections. ImportBox opens the frame stream, lets ImportBoxStyle set geometry,
 * border, fill and wrap, then walks the sections by their flag bits. Style and box each hand out
 * packet IDs from an ordered list, so a part must take its ID even when it makes no use of it.
 * Geometry is worked out in twips against the holder's Reference and converted to host units when
 * stored. The transparent-background flag is shared state that carries the outcome of the fill
 * import to the end of ImportBox.
 */
#include <cstdint>

#include "blackbox/black_box.h"
#include "blackbox/frame.h"
#include "blackbox/text.h"
#include "wordperfect/data_view.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/frame_streams.h"
#include "wordperfect/sub_document.h"
#include "wordperfect/wp6/borders.h"
#include "wordperfect/wp6/boxes.h"
#include "wordperfect/wp6/prefix.h"
#include "wordperfect/wp6/style_packets.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_units.h"

namespace {

// The section bits are tested from 0x8000 down to 0x0100, which is also the order of the sections
// in the data. kSectionsNeedingId leaves out position and wrap, the two sections that take no
// packet ID.
enum : uint16_t {
    kSectionUnnamed15 = 0x8000,
    kSectionPosition = 0x4000,
    kSectionContents = 0x2000,
    kSectionUnnamed12 = 0x1000,
    kSectionBorder = 0x0800,
    kSectionFill = 0x0400,
    kSectionWrap = 0x0200,
    kSectionUnnamed8 = 0x0100,
    kSectionsNeedingId = kSectionUnnamed15 | kSectionContents | kSectionUnnamed12 | kSectionBorder | kSectionFill |
                         kSectionUnnamed8,
};
enum : uint16_t { kWordExtra = 0x8000, kWordFields = 0x4000 };
// The wrap values are compared with the low four bits of a wrap byte, kBaselineBit with the
// vertical flags and kTextContent with the content type.
enum : uint8_t { kTextContent = 1, kWrapFlowThrough = 6, kWrapNoWrapBeside = 3, kBaselineBit = 0x20 };
enum : int16_t { kSubDocumentBox = 1 };
constexpr uint32_t kSubDocumentHead = 10;  // text offset word at 2, length at 6

// The reference sizes of a box's placement, twips.
struct Reference {
    // The zeros stand when there is neither a holding frame nor a page; both text sizes are then 0
    // and the margins add nothing.
    int32_t length = 0, width = 0, left = 0, right = 0, top = 0, bottom = 0;
    int32_t TextWidth() const { return width - left - right; }
    int32_t TextHeight() const { return length - top - bottom; }
};

// From the frame that holds the box (its margins less its external
// margins), else from the page settings.
Reference ReferenceOf(CFText* holder) {
    Reference r;
    CFFrame* outer = holder != nullptr && holder->cStreamType == CFText::kFrame ? FrameOf(holder) : nullptr;
    if (outer != nullptr) {
        const CFLayoutMargins none;
        const CFLayoutMargins& m = outer->cMargins;
        // A default-constructed margins object stands in for absent external margins, so the
        // subtractions below need no null test.
        const CFLayoutMargins& e = outer->cpExternalMargins ? *outer->cpExternalMargins : none;
        r.length = HostToTwips(outer->cLength);
        r.width = HostToTwips(outer->cWidth);
        r.left = HostToTwips(m.GetLeft() - e.GetLeft());
        r.right = HostToTwips(m.GetRight() - e.GetRight());
        r.top = HostToTwips(m.GetTop() - e.GetTop());
        r.bottom = HostToTwips(m.GetBottom() - e.GetBottom());
        return r;
    }
    CWPState* state = WPState();
    const CWPPage* page = state != nullptr ? state->cPage.Get() : nullptr;
    if (page != nullptr) {
        r.length = page->cLength;
        r.width = page->cWidth;
        r.left = page->cLeftMargin;
        r.right = page->cRightMargin;
        r.top = page->cTopMargin;
        r.bottom = page->cBottomMargin;
    }
    return r;
}

CFFrame::frametype FrameTypeOf(uint8_t anchor, CFFrame::frametype current) {
    // Only the low two bits count. Value 3 keeps the type passed in: SAME_PAGE for a style, the
    // type the style left on the frame for a box section.
    switch (anchor & 3) {
    case 0: return CFFrame::SAME_PAGE;
    case 1: return CFFrame::IN_TEXT_VERT;
    case 2: return CFFrame::CHARACTER;
    default: return current;
    }
}

void SetHeight(CFFrame* frame, uint8_t flags, uint16_t height) {
    // Bit 0 lets the frame grow downwards. The height is stored either way, but only a changed
    // grow setting marks the frame as changed here.
    const int16_t grows = (flags & 1) ? 1 : 0;
    if (frame->cbGrowableDown != grows) frame->SetChangeOn();
    frame->cbGrowableDown = grows;
    frame->SetLength(HostFromTwips(WPToTwips(height)));
}

// The horizontal position from the flags and offset; bw the box's width.
void PlaceX(CFFrame* frame, uint8_t flags, uint16_t offset, int32_t bw, const Reference& r) {
    int32_t x = WPToTwips(offset);
    // With bit 0 clear the offset is an unsigned distance used as it stands, with no margin added.
    // With it set the same 16 bits are signed, so 0xFFFF means -1 unit, and bits 2 to 4 choose the
    // alignment.
    if (flags & 1) {
        const int32_t s = SignedWPToTwips(static_cast<int16_t>(offset));
        const int32_t tw = r.TextWidth();
        switch (flags & 0x1C) {
        // Right-aligned: with a width of 12240, margins of 1440 each, a box of 2880 and s = 0, tw
        // is 9360 and x is 6480. The left margin added below for a page box makes it 7920, so the
        // box ends at 10800, on the right margin.
        case 0x04: x = tw - bw + s; break;
        case 0x08: x = tw / 2 + s; break;
        case 0x0C:
            // This case replaces the frame's width with the full text width, so callers must set
            // the box's own width before calling PlaceX.
            frame->SetWidth(HostFromTwips(tw));
            x = s;
            break;
        default: x = s; break;
        }
        // Alignment is worked out inside the text area, while a page box is measured from the page
        // edge. This reads the frame type, which must therefore be set first.
        if (frame->cFrameType == CFFrame::SAME_PAGE) x += r.left;
    }
    frame->cX = HostFromTwips(x);
    frame->SetChangeOn();
}

// The vertical position; bh the box's height. A character box with bit 5
// becomes a box on the baseline, its offset still taken as a character
// box's.
void PlaceY(CFFrame* frame, uint8_t flags, uint16_t offset, int32_t bh, const Reference& r) {
    // Taken before the type may change below; read afterwards, a baseline box would go through the
    // alignment cases and lose its plain signed offset.
    const bool character = frame->cFrameType == CFFrame::CHARACTER;
    if ((flags & kBaselineBit) && character) {
        frame->SetFrameType(CFFrame::IN_TEXT_VERT);
        frame->cTextWrap = CFFrame::FLOWTHRU;
        frame->SetChangeOn();
    }
    int32_t y = WPToTwips(offset);
    if (flags & 1) {
        const int32_t s = SignedWPToTwips(static_cast<int16_t>(offset));
        y = s;
        if (!character) {
            const int32_t th = r.TextHeight();
            switch (flags & 0x1C) {
            // Bottom-aligned: with a length of 15840, margins of 1440 each, a box of 2880 and s =
            // 0, th is 12960 and y is 10080, or 11520 for a page box once the top margin is added.
            case 0x04: y = th - bh + s; break;
            case 0x08: y = th / 2 + s; break;
            // The frame takes the full text height and y stays at s. The box's own height must
            // already be set, or it would overwrite this one.
            case 0x0C: frame->SetLength(HostFromTwips(th)); break;
            default: break;
            }
            if (frame->cFrameType == CFFrame::SAME_PAGE) y += r.top;
        }
    }
    frame->cY = HostFromTwips(y);
    frame->SetChangeOn();
}

void SetWrap(CFFrame* frame, uint8_t value) {
    // The high four bits are ignored. A value other than the two known ones leaves the wrap as it
    // was and does not mark the frame as changed.
    switch (value & 0x0F) {
    case kWrapFlowThrough: frame->cTextWrap = CFFrame::FLOWTHRU; break;
    case kWrapNoWrapBeside: frame->cTextWrap = CFFrame::NOWRAPBESIDE; break;
    default: return;
    }
    frame->SetChangeOn();
}

// The part of a packet or data at `at`: its size word and the bytes it
// counts; false when they do not all lie in the data.
bool Part(const CWPDataView& data, uint32_t at, CWPDataView* part) {
    // The size word does not count itself: a size of 5 gives a view of 7 bytes, and the next part
    // starts 7 bytes on. Offsets inside the view count from the size word, so the first byte after
    // it is at 2.
    uint16_t size = 0;
    if (!data.Word(at, &size)) return false;
    const uint8_t* p = data.Bytes(at, 2u + size);
    if (p == nullptr) return false;
    *part = CWPDataView(p, 2u + size);
    return true;
}

// The box style's part B: the style form of the position-and-size block.
bool ApplyStylePosition(const CWPDataView& part, CFFrame* frame, const Reference& r) {
    uint8_t anchor = 0, hflags = 0, vflags = 0, wflags = 0, lflags = 0;
    uint16_t x = 0, y = 0, width = 0, height = 0;
    // Every field is read before the frame is touched, so a short part changes nothing. The two
    // bytes at 7 and 8 are not read.
    if (!part.Byte(3, &anchor) || !part.Byte(4, &hflags) || !part.Word(5, &x) || !part.Byte(9, &vflags) ||
        !part.Word(10, &y) || !part.Byte(12, &wflags) || !part.Word(13, &width) || !part.Byte(15, &lflags) ||
        !part.Word(16, &height))
        return false;
    // The type comes first because PlaceX and PlaceY depend on it, and the sizes come before the
    // placement because a full-width or full-height alignment replaces them.
    frame->SetFrameType(FrameTypeOf(anchor, CFFrame::SAME_PAGE));
    const int32_t bw = WPToTwips(width);
    frame->SetWidth(HostFromTwips(bw));
    SetHeight(frame, lflags, height);
    PlaceX(frame, hflags, x, bw, r);
    PlaceY(frame, vflags, y, WPToTwips(height), r);
    return true;
}

// A style part's border or fill block (at +3): applied when it has field
// bytes and a non-zero flag word.
bool HasBlock(const CWPDataView& part) {
    uint16_t size = 0, flags = 0;
    return part.Word(3, &size) && part.Word(5, &flags) && size > 0 && flags != 0;
}

// The box's border section: side lines by the block's mask from the box's
// IDs, then the block.
void ApplyBorderSection(const CWPDataView& fields, CWPIdList* ids, CFFrame* frame) {
    ImportSideLines(fields, ids, frame, nullptr, false);
    ApplyBorderData(fields, frame, nullptr);
}

}  // namespace

uint8_t ImportBoxStyle(uint16_t id, CFText* holder, CFFrame* frame, uint16_t sectionFlags) {
    CWPDataView data;
    CWPStyleHead head;
    if (frame == nullptr || !FindPacketData(id, &data, nullptr) || !ReadStyleHead(data, &head)) return 0;
    const Reference r = ReferenceOf(holder);
    CWPIdList& children = head.cChildren;
    uint16_t child = 0;
    // Bit 0 of the head's flags stands for an ID ahead of those of the parts; it is taken here
    // only to move the list on.
    if (head.cFlags & 1) children.Take(&child);
    uint32_t at = head.cAfterHeader + (head.IsNamed() ? static_cast<uint16_t>(head.cNameSize) & ~1u : 0u);
    uint8_t content = 0;
    // Parts A to H.
    for (int part = 0; part < 8; ++part) {
        CWPDataView p;
        uint8_t flags = 0;
        if (!Part(data, at, &p) || !p.Byte(2, &flags)) break;
        // Moved on before the part is handled, by its whole size, so fields that a case does not
        // read cannot shift the parts after it.
        at += p.Size();
        const bool takes = (flags & 1) != 0;
        switch (part) {
        case 0:
            if ((sectionFlags & kSectionUnnamed15) == 0 && takes) children.Take(&child);
            break;
        case 1:
            if (takes) children.Take(&child);
            // The content type is still 0 at this point, since it comes from the next part.
            if (!ApplyStylePosition(p, frame, r)) return content;
            break;
        case 2:
            if (takes) children.Take(&child);
            if (!p.Byte(3, &content)) return content;
            break;
        case 3:
            // Each of the bits 1, 2 and 4 stands for one ID, so flags of 5 take two. The IDs are
            // dropped, but the border and fill parts that follow need the list in step.
            for (uint8_t bit = 1; bit <= 4; bit = static_cast<uint8_t>(bit << 1))
                if (flags & bit) children.Take(&child);
            break;
        case 4:
            // The referenced border style goes on first, so that the part's own block can change
            // it.
            if (takes && children.Take(&child)) ImportBorderStyle(frame, nullptr, child);
            if (HasBlock(p)) ApplyBorderData(p.From(3), frame, nullptr);
            break;
        case 5: {
            // The pattern starts as the frame's own, may be replaced by the fill style, and is
            // then what the colours are applied with.
            uint16_t pattern = frame->GetBackgroundPattern();
            if (takes && children.Take(&child)) ImportFillStyle(frame, child, &pattern);
            if (HasBlock(p)) ApplyFillColours(p.From(3), frame, pattern);
            break;
        }
        case 6: {
            uint8_t wrap = 0;
            if (takes) children.Take(&child);
            if (!p.Byte(3, &wrap)) return content;
            SetWrap(frame, wrap);
            break;
        }
        default:
            if (takes) children.Take(&child);
            break;
        }
    }
    return content;
}

void ApplyBoxPosition(CFText* holder, CFFrame* frame, const CWPDataView& section) {
    uint16_t word = 0;
    if (frame == nullptr || !section.Word(2, &word)) return;
    // The fields follow the size word and the section word, and 2 further bytes when the extra bit
    // is set.
    uint32_t at = (word & kWordExtra) ? 6 : 4;
    // The fields present, read until one does not lie in the section.
    uint8_t anchor = 0, hflags = 0, vflags = 0, wflags = 0, lflags = 0;
    uint16_t x = 0, y = 0, width = 0, height = 0;
    uint16_t have = 0;
    // Fields lie in the order of these bits and absent ones take no room. For a word of 0x4800
    // without extra bytes, the anchor field is at 4 with its value at 5, the width flags are at 6
    // and the width at 7.
    const uint16_t bits[5] = {0x4000, 0x2000, 0x1000, 0x0800, 0x0400};
    const uint32_t sizes[5] = {2, 5, 3, 3, 3};
    for (int i = 0; i < 5; ++i) {
        if ((word & bits[i]) == 0) continue;
        bool ok = false;
        switch (bits[i]) {
        case 0x4000: ok = section.Byte(at + 1, &anchor); break;
        // The horizontal field has two more bytes after the offset. They are not used, but must
        // lie in the section for the field to count.
        case 0x2000: ok = section.Byte(at, &hflags) && section.Word(at + 1, &x) && section.Bytes(at, 5); break;
        case 0x1000: ok = section.Byte(at, &vflags) && section.Word(at + 1, &y); break;
        case 0x0800: ok = section.Byte(at, &wflags) && section.Word(at + 1, &width); break;
        default: ok = section.Byte(at, &lflags) && section.Word(at + 1, &height); break;
        }
        // A field cut short ends the reading, yet the complete ones before it are still applied
        // through the bits in have.
        if (!ok) break;
        have |= bits[i];
        at += sizes[i];
    }
    const Reference r = ReferenceOf(holder);
    if (have & 0x4000) frame->SetFrameType(FrameTypeOf(anchor, frame->cFrameType));
    // Without a width field the width left by the style is used, so a box that changes only its
    // offset is still aligned by its real size. The height below works the same way.
    int32_t bw = HostToTwips(frame->cWidth);
    if (have & 0x0800) {
        bw = WPToTwips(width);
        frame->SetWidth(HostFromTwips(bw));
    }
    int32_t bh = HostToTwips(frame->cLength);
    if (have & 0x0400) {
        bh = WPToTwips(height);
        SetHeight(frame, lflags, height);
    }
    // Placement comes after type and sizes, as it reads the type and may replace the sizes.
    if (have & 0x2000) PlaceX(frame, hflags, x, bw, r);
    if (have & 0x1000) PlaceY(frame, vflags, y, bh, r);
}

void ImportBoxText(uint16_t id, uint8_t contentType, CFText* frameText) {
    CWPState* state = WPState();
    CWPStream* in = WPStateStream();
    CWPDataView data;
    uint16_t type = 0;
    if (contentType != kTextContent || frameText == nullptr || state == nullptr || in == nullptr ||
        !FindPacketData(id, &data, &type) || type != kPacketSubDocument)
        return;
    // The head from the input, as the text is: a long text is never in memory.
    const CWPPacket* packet = LookupPacket(state, id);
    uint8_t head[kSubDocumentHead];
    if (packet == nullptr || packet->cSize < kSubDocumentHead || !in->Seek(packet->cOffset) ||
        in->Read(head, kSubDocumentHead) != kSubDocumentHead)
        return;
    const CWPDataView h(head, kSubDocumentHead);
    uint16_t offset = 0;
    uint32_t length = 0;
    // The head is 10 bytes, so the reads at 2 and 6 always lie inside it.
    h.Word(2, &offset);
    h.Dword(6, &length);
    // The offset is checked against the packet size first, so the subtraction cannot wrap. In a
    // packet of 100 bytes with the text at 10, a length of 90 passes and 91 is refused.
    if (offset < kSubDocumentHead || offset > packet->cSize || length > packet->cSize - offset) return;
    if (!in->Seek(packet->cOffset + offset)) return;
    const uint8_t marks[2] = {PARA_BEGIN, PARA_END};
    frameText->Add(&marks[0], 1);
    {
        // The run lives only in this block, so it has ended before the closing paragraph mark is
        // added. The marks enclose the text, and an empty text still gives one whole paragraph.
        CSubDocumentRun run(state, kSubDocumentBox);
        ReadDocumentArea(frameText, static_cast<int32_t>(length > INT32_MAX ? INT32_MAX : length), nullptr);
    }
    frameText->Add(&marks[1], 1);
    frameText->Send();
}

int16_t ImportBox(CWPVarCode* code) {
    CWPState* state = WPState();
    CFText* text = code != nullptr ? code->cpText : nullptr;
    CFBlackBox* bb = state != nullptr ? state->cpBlackBox : nullptr;
    const CWPDataView d = CodeDataView(code);
    uint8_t flags = 0, n = 0;
    if (text == nullptr || !d.Byte(0, &flags) || !d.Byte(1, &n) || flags == 0 || n == 0) return 0;
    CWPIdList ids(d.From(2), n);
    uint16_t styleId = 0;
    // These checks come before any change to the streams, so an ignored code leaves the holder's
    // text as it was.
    if (!ids.Take(&styleId) || styleId == 0 || !MayOpenFrameStream(bb)) return 0;
    // The flag starts at 1 for this box and is looked at again once the style and sections are
    // done.
    SetTransparentBackground(1);
    text->Send();
    CFText* frameText = bb->StartTextStream(CFText::kFrame, 0, 0, nullptr, 0);
    if (frameText == nullptr) return 0;
    // A stream without layout gives no frame. The style and section steps then do nothing, but the
    // stream is still closed and the result is 1.
    CFFrame* frame = frameText->StreamHasLayout(1) ? FrameOf(frameText) : nullptr;
    if (frame != nullptr) {
        // Only external margins that did not exist before the ExternalMargins call are set to
        // revert to the style; existing ones keep their setting.
        const bool had = frame->GetExternalMargins() != nullptr;
        if (CFLayoutMargins* m = ExternalMargins(frame); m != nullptr && !had) m->SetRevertToStyle(1);
    }
    {
        // Held over the whole walk because ImportBoxText moves the input to the text packet.
        CInputPosition keep;
        // With n = 3 the sections start at 30 and their flag word is at 28.
        const uint32_t sections = 24u + 2u * n;
        uint16_t sectionFlags = 0;
        d.Word(sections - 2, &sectionFlags);
        uint8_t content = ImportBoxStyle(styleId, text, frame, sectionFlags);
        uint32_t at = sections;
        // The walk stops when the bit reaches 0x0080; the low eight flag bits have no sections.
        for (uint16_t bit = kSectionUnnamed15; bit >= kSectionUnnamed8 && frame != nullptr;
             bit = static_cast<uint16_t>(bit >> 1)) {
            if ((sectionFlags & bit) == 0) continue;
            CWPDataView s;
            if (!Part(d, at, &s)) break;
            // Moved on before the ID test, so a section passed over there still leaves the offset
            // at the next one.
            at += s.Size();
            // A section that needs a packet ID when none is left is passed.
            if ((bit & kSectionsNeedingId) && !ids.Remains()) continue;
            uint16_t word = 0;
            if (!s.Word(2, &word)) break;
            const uint32_t fields = (word & kWordExtra) ? 6 : 4;
            uint16_t id = 0;
            switch (bit) {
            case kSectionPosition:
                ApplyBoxPosition(text, frame, s);
                break;
            case kSectionContents:
                ids.Take(&id);
                // The style's content type holds unless the section brings its own; 0 means that
                // no text is read.
                if (word & kWordFields) s.Byte(fields, &content);
                if (content != 0) {
                    // A box inside the text leaves this box's fill flag as it was.
                    const uint16_t transparent = TransparentBackground();
                    ImportBoxText(id, content, frameText);
                    SetTransparentBackground(transparent);
                }
                break;
            case kSectionBorder:
                if (word & kWordFields) ApplyBorderSection(s.From(fields), &ids, frame);
                break;
            case kSectionFill: {
                uint16_t pattern = frame->GetBackgroundPattern();
                // The fill style's ID is present only with the extra bit, so without it the list
                // must not move on.
                if ((word & kWordExtra) && ids.Take(&id)) ImportFillStyle(frame, id, &pattern);
                if (word & kWordFields) ApplyFillColours(s.From(fields), frame, pattern);
                break;
            }
            case kSectionWrap: {
                uint8_t a = 0, b = 0;
                // The two bytes are combined with AND before the wrap is looked up: 0x0F and 0x03
                // give 3, no wrap beside. Both must be readable, or the style's wrap stays.
                if ((word & kWordFields) && s.Byte(fields, &a) && s.Byte(fields + 1, &b)) SetWrap(frame, a & b);
                break;
            }
            default:
                // The content of these sections is not used, but their ID is taken so that later
                // sections get their own.
                ids.Take(&id);
                break;
            }
        }
        if (frame != nullptr) {
            // A flag still set makes the frame transparent in its own right, no longer reverting
            // to the style. A cleared flag leaves the frame's colour alone and is set back to 1.
            if (TransparentBackground() != 0) {
                if (!frame->cColor.cbTransparent) {
                    frame->cColor.cbTransparent = 1;
                    frame->cColor.SetChangeOn();
                    frame->cColor.SetRevertToStyle(0);
                }
            } else {
                SetTransparentBackground(1);
            }
        }
    }
    if (frame != nullptr) {
        if (const CFLayoutMargins* e = frame->GetExternalMargins()) {
            // The external margins are added last, because alignment above works with the box's
            // bare size. A width of 2880 with 100 on each side becomes 3080. ReferenceOf takes
            // them off the margins again for a box held in this frame.
            frame->SetWidth(frame->cWidth + e->GetRight() + e->GetLeft());
            frame->SetLength(frame->cLength + e->GetTop() + e->GetBottom());
        }
    }
    // Reached on every path once the stream has opened, as nothing returns in between.
    bb->EndTextStream();
    return 1;
}

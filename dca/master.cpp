/*
 * Reads the nested fields of a master format or format unit into one object, then turns that
 * object into host page layout and header and footer text. ReadFormatUnit hands each field body to
 * its group's Read with a byte count that the reader lowers. Heading and footing texts are only
 * noted by position and length there; ImportMarginTexts later seeks back and parses them with a
 * second state. The steps share cpCurFmt, gpCurMaster, gpDCAState and gpInStream, so these must be
 * set up before the calls.
 */
#include "dca/master.h"

#include <cstring>
#include <new>

#include "blackbox/change.h"
#include "blackbox/page_layout.h"
#include "blackbox/text.h"
#include "dca/containers.h"
#include "dca/field.h"
#include "dca/messages.h"
#include "dca/parser.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "dca/styles.h"
#include "dca/units.h"
#include "filtlib/res_string_mgr.h"

namespace {

uint16_t Word(const uint8_t* b) { return static_cast<uint16_t>(b[0] << 8 | b[1]); }

// Accepts a difference of up to 70 either way, ends included: for 12240 that is 12170 to 12310.
// The sums are made in int, so they don't wrap at 65535.
bool Near(uint16_t value, uint16_t standard) { return value + 70 >= standard && value <= standard + 70; }

}  // namespace

// The RFT form has four more bytes ahead of the five words, so it needs 14 bytes instead of 10.
// Once they are skipped and taken off the count, both forms read alike.
int16_t PIP::Read(CStreamBuf* stream, uint16_t* remaining) {
    const bool rft = gpVersion != nullptr && gpVersion->IsRFT();
    if (*remaining < (rft ? 14 : 10)) return 4;
    if (rft) {
        stream->Skip(4);
        *remaining = static_cast<uint16_t>(*remaining - 4);
    }
    uint8_t b[10] = {};
    stream->Read(b, 10);
    cWidth = Word(b);
    cLength = Word(b + 2);
    cFirstLine1 = Word(b + 4);
    cFirstLine2 = Word(b + 6);
    cLastLine = Word(b + 8);
    *remaining = static_cast<uint16_t>(*remaining - 10);
    return 0;
}

// Both sides must match: 12250 by 15840 gives paper 1 with a width offset of 10, while 12240 by
// 18000 gives 7. For 7 the offsets keep their earlier values and the orientation is 1.
uint16_t PIP::Classify() {
    const int32_t W = cWidth, L = cLength;
    // The paper with the offsets of this page from its size.
    auto paper = [this](uint16_t number, uint16_t orientation, int32_t widthOffset, int32_t lengthOffset) {
        cOrientation = orientation;
        cWidthOffset = static_cast<int16_t>(widthOffset);
        cLengthOffset = static_cast<int16_t>(lengthOffset);
        return number;
    };
    cOrientation = 1;
    if (Near(cWidth, 12240)) {
        if (Near(cLength, 15840)) return paper(1, 1, W - 12240, L - 15840);
        if (Near(cLength, 20160)) return paper(2, 1, W - 12240, L - 20160);
        return 7;
    }
    if (Near(cLength, 12240)) {
        if (Near(cWidth, 15840)) return paper(1, 2, L - 12240, W - 15840);
        if (Near(cWidth, 20160)) return paper(2, 2, W - 20160, L - 12240);
        return 7;
    }
    struct Row {
        uint16_t w, l, paper;
    };
    // Short side first. 11905 and 16838 each occur in two rows, so one side alone can't tell the
    // paper.
    static const Row kRows[] = {{16838, 23810, 3}, {11905, 16838, 4}, {8391, 11905, 5}, {9978, 14173, 6}};
    for (const Row& r : kRows) {
        if (Near(cWidth, r.w) && Near(cLength, r.l)) return paper(r.paper, 1, W - r.w, L - r.l);
        if (Near(cLength, r.w) && Near(cWidth, r.l)) {
            // A4 landscape takes its offsets the other way round.
            if (r.paper == 4) return paper(4, 2, W - r.l, L - r.w);
            return paper(r.paper, 2, L - r.w, W - r.l);
        }
    }
    return 7;
}

// Slots fill by order of arrival, not by placement. A zero length counts as a free slot, so an
// empty first text is replaced by the next one.
void CDCAMarginText::RecordText(uint16_t placement, uint32_t position, uint32_t length) {
    cPlacement = placement;
    // With two texts the second one recorded is the second text.
    if (cTwoTexts && cFirstLen != 0) {
        cSecondPos = position;
        cSecondLen = length;
    } else {
        cFirstPos = position;
        cFirstLen = length;
    }
}

int16_t CDCAMarginText::Read(CStreamBuf* stream, uint16_t* remaining) {
    if (*remaining < 3) return 4;
    uint8_t b[3];
    if (stream->Read(b, 3) != 3) return 4;
    cStartSecond = b[0];
    cPosition = Word(b + 1);
    *remaining = static_cast<uint16_t>(*remaining - 3);
    return 0;
}

// RFT may stop after the first byte; the other form must hold at least five. Members the body
// doesn't reach keep their values: a two-byte RFT body sets only cSetupValue and cSelect1.
int16_t CDCAPageSetup::Read(CStreamBuf* stream, uint16_t* remaining) {
    const bool rft = gpVersion != nullptr && gpVersion->IsRFT();
    if ((rft && *remaining == 0) || (!rft && *remaining < 5)) return 4;
    const int16_t first = stream->GetByte();
    cSetupValue = first == -1 ? 0xFF : static_cast<uint8_t>(first);
    --*remaining;
    uint16_t* members[] = {&cSelect1, &cKind1, &cSelect2, &cKind2, &cPageOrientation};
    for (uint16_t* m : members) {
        if (*remaining == 0) break;
        *m = static_cast<uint16_t>(stream->GetByte());
        --*remaining;
    }
    return 0;
}

// A body under four bytes returns 16, a stream that ends early returns 4. The fifth byte is
// optional, and without it cUnitValue4 becomes 0.
int16_t CDCAUnitOptions::Read(CStreamBuf* stream, uint16_t* remaining) {
    if (*remaining < 4) return 16;
    uint8_t b[4];
    if (stream->Read(b, 4) != 4) return 4;
    cUnitValue1 = Word(b);
    cUnitValue2 = b[2];
    cUnitValue3 = b[3];
    *remaining = static_cast<uint16_t>(*remaining - 4);
    if (*remaining == 0) {
        cUnitValue4 = 0;
        return 0;
    }
    const int16_t v = stream->GetByte();
    if (v == -1) return 4;
    cUnitValue4 = static_cast<uint16_t>(v);
    --*remaining;
    return 0;
}

// Positions are in twips: 720 is half an inch, and 14880 lies 960 above the bottom of the default
// 15840 page. cMargin later tells the two apart, 1 for heading and 4 for footing.
CDCAMasterFormat::CDCAMasterFormat(uint16_t kind) : cKind(kind) {
    cHeading.cPosition = 720;
    cHeading.cMargin = 1;
    cFooting.cPosition = 14880;
    cFooting.cMargin = 4;
}

// A format unit holds null in the last two and borrows the current master's, so deleting it leaves
// those alone.
CDCAMasterFormat::~CDCAMasterFormat() {
    delete[] cpName;
    delete cpOutline;
    delete cpNoteFmt;
}

int16_t CDCAMasterFormat::NamedInit(uint16_t kind) {
    cKind = kind;
    uint8_t name[120] = {};
    if (kind == kPMF || kind == kAlternate) {
        CResStringMgr().GetMessage(kind == kPMF ? 419 : 420, name, sizeof name);
        if (name[0] == 0) {
            AssertFailed("0x00!=*pTempName", "dca_mf", __LINE__);
            strcpy(reinterpret_cast<char*>(name), kind == kPMF ? "Document Format" : "Alternate Format");
        }
    } else if (gpCurMaster == nullptr) {
        AssertFailed("LNULL!=pMaster", "dca_mf", __LINE__);
        return 16;
    }
    const size_t length = strlen(reinterpret_cast<const char*>(name));
    delete[] cpName;
    // Zero-filled and two bytes longer than the text, so the name ends in two zeros. A format
    // unit's empty name still gets an allocation, which IsUsable tests for.
    cpName = new (std::nothrow) uint8_t[length + 2]();
    if (cpName == nullptr) return 1;
    memcpy(cpName, name, length);
    if (kind == kPMF || kind == kAlternate) {
        // A repeated call starts a new outline but keeps existing note formats.
        delete cpOutline;
        cpOutline = new (std::nothrow) CDCAOutline();
        if (cpOutline == nullptr) return 1;
        if (cpNoteFmt == nullptr) cpNoteFmt = new (std::nothrow) CDCANoteFormat();
        if (cpNoteFmt == nullptr || cpNoteFmt->MakeFont() != 0) return 1;
    }
    cHeading.cTwoTexts = cHeading.cPlacement = 0;
    cFooting.cTwoTexts = cFooting.cPlacement = 0;
    cHeading.cMargin = 1;
    cFooting.cMargin = 4;
    return 0;
}

CDCANoteFormat* CDCAMasterFormat::NoteFormat() {
    if (cKind == kPMF || cKind == kAlternate) return cpNoteFmt;
    // The test against this ends the chain: a current master that is not of kind 1 or 2 would
    // otherwise call itself without end.
    return gpCurMaster != nullptr && gpCurMaster != this ? gpCurMaster->NoteFormat() : nullptr;
}

// The caller owns the object returned. A null return goes with a nonzero result, and a half-built
// object is deleted here.
CDCAMasterFormat* NewMasterFormat(uint16_t kind, int16_t* result) {
    CDCAMasterFormat* master = new (std::nothrow) CDCAMasterFormat(kind);
    if (master == nullptr) {
        *result = 1;
        return nullptr;
    }
    *result = master->NamedInit(kind);
    if (*result != 0) {
        delete master;
        return nullptr;
    }
    return master;
}

int16_t ReadFormatUnit(uint16_t* remaining) {
    CDCAMasterFormat* F = cpCurFmt;
    if (F == nullptr) return 16;
    int16_t result = 0;
    // Each nested field takes its whole length off the body; a field that
    // claims more than the body holds, or the data ending inside an
    // introducer, ends the body as bad data.
    while (*remaining != 0) {
        CDCAIntroducer in;
        const uint16_t code = ReadFieldIntroducer(gpInStream, &in);
        if (code == fieldcode::kEnd || in.cbShort) return 16;
        // The five bytes of the introducer count too: with 100 left, a body of 20 leaves 75. The
        // sum is made in 32 bits so that a body near 65535 can't wrap and pass the test.
        if (static_cast<uint32_t>(in.cBodyLength) + 5 > *remaining) return 16;
        *remaining = static_cast<uint16_t>(*remaining - in.cBodyLength - 5);
        // This field's own count. The readers lower it by what they take and the Skip after the
        // switch passes over the rest, so extra bytes and unknown fields don't upset the next
        // introducer.
        uint16_t B = in.cBodyLength;
        switch (code) {
        case fieldcode::kPageImage: result = F->cPageImage.Read(gpInStream, &B); break;
        case fieldcode::kPara: result = F->cPara.Read(gpInStream, &B); break;
        case fieldcode::kTabs:
            F->cTabs.cSecond = 0;
            result = F->cTabs.ReadVector(gpInStream, &B);
            break;
        case fieldcode::kSecondTabs:
            F->cTabs2.cSecond = 1;
            result = F->cTabs2.ReadVector(gpInStream, &B);
            break;
        case fieldcode::kPageSetup: result = F->cPageSetup.Read(gpInStream, &B); break;
        case fieldcode::kOutline:
            if (CDCAOutline* outline = F->Outline()) result = outline->Read(gpInStream, &B);
            break;
        case fieldcode::kLineNumbering: result = F->cLineNumbering.Read(gpInStream, &B); break;
        case fieldcode::kUnitOptions: result = F->cUnitOptions.Read(gpInStream, &B); break;
        case fieldcode::kHeading0:
        case fieldcode::kHeading1:
        case fieldcode::kHeading2:
        case fieldcode::kFooting0:
        case fieldcode::kFooting1:
        case fieldcode::kFooting2: {
            // Counts on the heading codes being numbered above the footing codes.
            const bool heading = code >= fieldcode::kHeading0;
            CDCAMarginText& T = heading ? F->cHeading : F->cFooting;
            const uint16_t placement =
                (code == fieldcode::kHeading0 || code == fieldcode::kFooting0)
                    ? 0
                    : ((code == fieldcode::kHeading1 || code == fieldcode::kFooting1) ? 1 : 2);
            // Only the place of the text is kept. B stays untouched, so the Skip below passes over
            // the whole text.
            uint32_t at = 0;
            gpInStream->Tell(&at, 1);
            T.cMargin = heading ? 1 : 4;
            // RecordText looks at this flag to choose the slot, so it has to be set first.
            T.cTwoTexts = placement != 0;
            T.RecordText(placement, at, in.cBodyLength);
            result = 0;
            break;
        }
        case fieldcode::kHeadingParams: result = F->cHeading.Read(gpInStream, &B); break;
        case fieldcode::kFootingParams: result = F->cFooting.Read(gpInStream, &B); break;
        default: break;
        }
        gpInStream->Skip(B);
    }
    if (result != 0) return result;
    if (gpDCAState != nullptr) F->cTabs.Copy(&gpDCAState->cTabSet);
    return 0;
}

int16_t CDCAMasterFormat::FillPageLayout(CFPageLayout* L) {
    // Has to come first: the offsets and orientation it stores are used below.
    const uint16_t paper = cPageImage.Classify();
    if (paper != 7) {
        L->SetPaperSize(static_cast<CFPageLayout::paper>(paper));
    } else {
        L->SetWidth(TwipsToHost(cPageImage.cWidth));
        L->SetLength(TwipsToHost(cPageImage.cLength));
    }
    const bool landscape = cPageSetup.cPageOrientation == 2 || cPageSetup.cPageOrientation == 4 ||
                           cPageImage.cOrientation == 2;
    L->SetOrientation(landscape ? CFPageLayout::LANDSCAPE : CFPageLayout::PORTRAIT, 1);
    if (paper == 7) {
        L->SetWidth(TwipsToHost(cPageImage.cWidth));
        L->SetLength(TwipsToHost(cPageImage.cLength));
    }
    CFLayoutMargins& m = L->cRightFacingPage.cMargins;
    m.SetLeft(TwipsToHost(cPara.cLeftMargin));
    // cRightMargin counts from the left edge. Width 12250 with offset 10 and cRightMargin 10800
    // gives 1440, the same as on a 12240 page. A sum at or past the width gives 0.
    const int32_t rightSum = cPageImage.cWidthOffset + cPara.cRightMargin;
    m.SetRight(rightSum < cPageImage.cWidth
                   ? TwipsToHost(static_cast<uint16_t>(cPageImage.cWidth - rightSum))
                   : 0);
    // The first line lies one density below the margin: 1440 with a density of 240 gives 1200. The
    // current format's density goes before this object's own.
    const uint16_t density = cpCurFmt ? cpCurFmt->cPara.cLines.cDensity : cPara.cLines.cDensity;
    m.SetTop(TwipsToHost(static_cast<uint16_t>(cPageImage.cFirstLine2 > density ? cPageImage.cFirstLine2 - density
                                                                                : 0)));
    int32_t bottom = static_cast<int32_t>(cPageImage.cLength) - cPageImage.cLastLine;
    if (bottom != cPageImage.cLengthOffset) bottom -= cPageImage.cLengthOffset;
    m.SetBottom(bottom > 0 ? TwipsToHost(static_cast<uint16_t>(bottom)) : 0);
    cTabs.ToHost(&L->cRightFacingPage.cTabSet, 0);
    if (cHeading.cStartSecond) L->SetHeaderStartSecond(1);
    if (cFooting.cStartSecond) L->SetFooterStartSecond(1);
    return 0;
}

namespace {

// Run before each text, so that the second one starts from the master's paragraph format and tabs
// and not from what the first left behind.
void PrepareMarginState(CDCAState* second, CDCAState* first) {
    second->cDirection = 0;
    if (gpCurMaster != nullptr) second->cCurParaFmt = gpCurMaster->cPara;
    second->SetParaSource(PARA);
    second->ActivateSource(PARA);
    second->ActivateTypestyleSource(PARA);
    if (gpCurMaster != nullptr) gpCurMaster->cTabs.Copy(&second->cTabSet);
    second->cStyleWord = 0;
    second->cIndent.cTabStop = 0;
    second->cpCurrentStyle = first->cpCurrentStyle;
}

// Margins of the header or footer layout from the current master.
int16_t SetMarginLayout(CFText* text, const CDCAMarginText& T) {
    if (text == nullptr || !text->StreamHasLayout(1) || text->GetLayout() == nullptr || gpCurMaster == nullptr)
        return 16;
    CFBasicLayout* layout = dynamic_cast<CFBasicLayout*>(text->GetLayout());
    if (layout == nullptr) return 16;
    const CDCAMasterFormat* M = gpCurMaster;
    CFLayoutMargins& m = layout->cMargins;
    // A heading's position is its top margin. A footing's counts from the top of the page, so the
    // last body line and one density come off: 14880 - 14400 - 240 = 240.
    if (T.cMargin == 1) {
        m.SetTop(TwipsToHost(T.cPosition));
    } else {
        const int32_t top = static_cast<int32_t>(T.cPosition) - M->cPageImage.cLastLine - M->cPara.cLines.cDensity;
        m.SetTop(top > 0 ? TwipsToHost(static_cast<uint16_t>(top)) : 0);
    }
    m.SetBottom(0);
    m.SetLeft(TwipsToHost(M->cPara.cLeftMargin));
    const int32_t sum = M->cPageImage.cWidthOffset + M->cPara.cRightMargin;
    m.SetRight(sum < M->cPageImage.cWidth ? TwipsToHost(static_cast<uint16_t>(M->cPageImage.cWidth - sum)) : 0);
    return 0;
}

int16_t ParseMarginText(CDCAState* second, const CDCAMarginText& T, uint16_t kind, uint32_t position,
                        uint32_t length) {
    CDCAHeaderFooterContainer* container = new (std::nothrow) CDCAHeaderFooterContainer(kind);
    if (container == nullptr) return 1;
    int16_t result = container->OpenStream();
    second->SetCurrentContainer(container, 0);
    // The style and text parsers take no state argument, so the global has to point at the margin
    // state while they run. The caller puts the old one back.
    gpDCAState = second;
    if (result == 0 && gpInStream->SeekPosition(position, 1) != 0) result = 4;
    if (result == 0) result = ApplyParagraphStyleAndFont();
    if (result == 0) result = SetMarginLayout(container->GetStream(), T);
    if (result == 0) {
        uint16_t remaining = static_cast<uint16_t>(length);
        result = ParseTextUnit(&remaining);
        if (container->GetStream() != nullptr) {
            const uint8_t paraEnd = PARA_END;
            container->GetStream()->Add(&paraEnd, 1);
        }
    }
    second->PopContainer();
    return result;
}

// The container kind is 1 for a lone heading, 2 and 3 for the first and second of two; footings
// use 4, 5 and 6 the same way.
int16_t ImportMarginText(const CDCAMarginText& T) {
    if (!T.HasText()) return 0;
    CDCAState* first = gpDCAState;
    CDCAState* second = new (std::nothrow) CDCAState(gpFilterInfo);
    if (second == nullptr || !second->IsUsable()) {
        delete second;
        return 1;
    }
    PrepareMarginState(second, first);
    const uint16_t base = T.cMargin == 1 ? 1 : 4;
    int16_t result = 0;
    if (T.cFirstLen != 0)
        result = ParseMarginText(second, T, static_cast<uint16_t>(base + (T.cTwoTexts ? 1 : 0)), T.cFirstPos,
                                 T.cFirstLen);
    gpDCAState = first;
    if (result == 0 && T.cTwoTexts == 1 && T.cSecondLen != 0) {
        PrepareMarginState(second, first);
        result = ParseMarginText(second, T, static_cast<uint16_t>(base + 2), T.cSecondPos, T.cSecondLen);
    }
    // Put back before the delete, so the global doesn't point at a freed state.
    gpDCAState = first;
    delete second;
    return result;
}

}  // namespace

// Parsing the texts moves the stream, so the position is saved and, on success, restored for the
// caller. After an error the stream stays where parsing stopped, and a failed heading means the
// footing isn't tried.
int16_t CDCAMasterFormat::ImportMarginTexts() {
    if (!cHeading.HasText() && !cFooting.HasText()) return 0;
    uint32_t at = 0;
    if (gpInStream->Tell(&at, 1) != 0) return 4;
    int16_t result = 0;
    if (cHeading.HasText()) result = ImportMarginText(cHeading);
    if (result == 0 && cFooting.HasText()) result = ImportMarginText(cFooting);
    if (result != 0) return result;
    return gpInStream->SeekPosition(at, 1) != 0 ? 4 : 0;
}

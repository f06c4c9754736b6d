// The WPG2 reader: the driver run by IMPORTFILE, the file header, the
// record headers and the record loop of both passes.
#include "wpg/wpg2_reader.h"

#include <new>

#include "pvgdi/pvgdi9.h"
#include "wpg/field_reader.h"
#include "wpg/filter_hooks.h"
#include "wpg/output.h"
#include "wpg/setup.h"
#include "wpg/variable_number.h"
#include "wpg/wpg2_attributes.h"
#include "wpg/wpg2_bitmaps.h"
#include "wpg/wpg2_colours.h"
#include "wpg/wpg2_input.h"
#include "wpg/wpg2_objects.h"
#include "wpg/wpg2_output.h"
#include "wpg/wpg2_primitives.h"
#include "wpg/wpg2_text.h"

namespace wpg2 {
namespace {

// Lends the shared decoder a byte source that reads from the import's stream. The count of bytes
// used is dropped, because ReadRecordHeader takes the data offset from the stream position.
bool ReadVariableNumber(Wpg2ImportState* st, uint32_t* value) {
    uint32_t used = 0;
    return wpg::ReadVariableNumber([st](uint8_t* out, uint32_t n) { return ReadFileBytes(st, out, n); },
                                        value, &used);
}

// Leaves the stream on the first data byte. The record fields are written only after the whole
// header has been read, so a header cut short by the end of the file leaves recordStart at the
// previous record.
bool ReadRecordHeader(Wpg2ImportState* st, uint32_t* extension) {
    int32_t position = PV_SeekInput(st->stream, 0, 1);
    if (position < 0) return false;
    uint8_t head[2];
    uint32_t length = 0;
    if (!ReadFileBytes(st, head, 2) || !ReadVariableNumber(st, extension) ||
        !ReadVariableNumber(st, &length))
        return false;
    st->recordStart = static_cast<uint32_t>(position);
    st->recordClass = head[0];
    st->recordType = head[1];
    st->recordLength = length;
    st->left = length;
    int32_t data = PV_SeekInput(st->stream, 0, 1);
    st->dataStart = data < 0 ? 0 : static_cast<uint32_t>(data);
    return true;
}

// These types end the pass, unlike the ones Dispatch merely skips: 0x3A is 58, above 57, and is
// refused, while 0x05 reaches the default case and yields 0.
bool Refused(uint8_t type) {
    return type == 0x00 || type == 0x07 || type == 0x13 || type == 0x14 || type > kLastRecordType;
}

// Runs before the container step of RunPass, so a handler that asks for the innermost container
// finds the record's parent and not the record itself.
int16_t Dispatch(Wpg2ImportState* st) {
    uint8_t type = st->recordType;
    if (Refused(type)) return Report(st, kErrNotWpg);
    switch (type) {
    case kStartWpg:
        return st->firstPass ? ReadStartWpg(st) : 0;
    case kEndWpg:
        st->endSeen = true;
        return 0;
    case kFormSettings:
        return st->firstPass ? ReadFormSettings(st) : 0;
    case kColorPalette:
    case kDpColorPalette:
    case kBitmapData:
        return BitmapRecord(st);
    case kTextData:
        return ReadTextData(st);
    case kObjectImage:
        return st->firstPass ? 0 : ReadObjectImage(st);
    case kPolyline:
    case kPolyspline:
    case kPolycurve:
    case kRectangle:
    case kArc:
        return ShapeRecord(st);
    case kObjectCapsule:
        return st->firstPass ? 0 : ReadObjectCapsule(st);
    case kPenForeColor:
    case kDpPenForeColor:
    case kBrushGradient:
    case kDpBrushGradient:
    case kBrushForeColor:
    case kDpBrushForeColor:
    case kBrushBackColor:
    case kDpBrushBackColor:
        return ColourRecord(st);
    case kPenStyle:
    case kPenSize:
    case kLineCap:
    case kLineJoin:
    case kBrushPattern:
        return AttributeRecord(st);
    default:
        return 0;  // containers are opened by the container step; others are skipped
    }
}

// Clears the state that follows the record order. The font list, the gradient boxes and stopAt are
// not reset here, because the second pass relies on what the first one stored in them.
void StartPass(Wpg2ImportState* st, bool first) {
    st->firstPass = first;
    st->endSeen = false;
    FreeObjectStack(st);
    st->compoundGathers = false;
    st->compoundBox = nullptr;
    st->skippingImage = false;
    st->bitmapPaletteSent = false;
    // Text sizes and the run unit follow the file's order in each pass.
    st->pointSize = 0;
    st->underlineSent = 0;
    st->runUnit = 1;
    if (first) {
        st->paletteFull = false;
        st->scanGradientBrush = false;
    } else {
        SetDrawingDefaults(st);
        FreeImageTable(st);
    }
}

}  // namespace

// Takes each record through header, handler, container step and the seek to the next header. A
// header that cannot be read ends the pass with 0, as the end record does, so a file without an
// end record still counts as complete.
int16_t RunPass(Wpg2ImportState* st, bool first) {
    TellPass(st, first ? -3 : -4);
    StartPass(st, first);
    if (PV_SeekInput(st->stream, static_cast<int32_t>(st->firstRecord), 0) < 0)
        return Report(st, kErrRead);
    int16_t result = 0;
    for (;;) {
        uint32_t extension = 0;
        // The flag is tested after one more header has been read, so recordStart and left may
        // already describe what follows the end record.
        if (!ReadRecordHeader(st, &extension) || st->endSeen) break;
        // With stopAt at 500, a record starting at 480 is still drawn and the one at 500 is not
        // dispatched.
        if (!first && st->stopSet && st->recordStart >= st->stopAt) break;
        // Flags and transform belong to a single record; without this reset, a record whose
        // handler does not set them would inherit the previous one's.
        st->objectFlags = 0;
        ResetRecordTransform(st);
        // The handler's own code is replaced by kErrStep, and a failed handler also keeps
        // RecordProgress from being called.
        if (Dispatch(st) != 0 || RecordProgress(st) != 0) {
            result = kErrStep;
            break;
        }
        bool containerStep = true;
        // Records that start before imageEnd are dispatched but neither open a container nor reach
        // CloseChild. The first record at or past imageEnd clears the flag and takes the normal
        // step.
        if (st->skippingImage) {
            if (st->recordStart < st->imageEnd)
                containerStep = false;
            else
                st->skippingImage = false;
        }
        if (containerStep) {
            if (extension != 0) {
                int16_t r = OpenContainer(st, st->recordType, extension);
                if (r) {
                    result = r;
                    break;
                }
            } else {
                CloseChild(st);
            }
        }
        // A handler may ignore its record or stop early, so the unread bytes are passed over to
        // reach the next header.
        if (st->left > 0 && PV_SeekInput(st->stream, static_cast<int32_t>(st->left), 1) < 0) {
            result = Report(st, kErrRead);
            break;
        }
        st->left = 0;
    }
    // Every failure leaves the loop before another header is read, so recordStart still names the
    // failing record.
    if (first && result != 0 && !st->stopSet) {
        st->stopSet = true;
        st->stopAt = st->recordStart;
    }
    // The header read after the end record may have set a length that nothing consumed.
    st->left = 0;
    if (first)
        AddBlackAndWhite(st);
    else
        CloseAllContainers(st);  // what the file left open is closed here
    return result;
}

// The offset of the first record is put together low byte first, whatever order the stream is set
// to: 10 00 00 00 gives 16. It is stored before the last check, so use it only when the result is
// true.
bool CheckWpg2Header(Wpg2ImportState* st) {
    uint8_t h[16];
    if (!ReadFileBytes(st, h, sizeof h)) return false;
    if (h[0] != 0xFF || h[1] != 'W' || h[2] != 'P' || h[3] != 'C') return false;
    st->firstRecord = static_cast<uint32_t>(h[4]) | (static_cast<uint32_t>(h[5]) << 8) |
                      (static_cast<uint32_t>(h[6]) << 16) | (static_cast<uint32_t>(h[7]) << 24);
    return h[8] == 1 && h[9] == 0x16 && h[10] == 2;
}

namespace {

void Declarations(Wpg2ImportState* st) {
    PVPICTURE pic = st->picture;
    PV_VdcType(pic, st->precision == 1 ? 1 : 0);
    PV_IntegerPrecision(pic, 16);
    PV_IndexPrecision(pic, 16);
    PV_ColourIndexPrecision(pic, 32);
    PV_ColourPrecision(pic, 32);
    PV_TextPrecision(pic, 1);
}

// Steps 10 to 16: declarations, picture, background, body, second pass.
// Returns the error of the font declaration, else 0.
int16_t DrawPicture(Wpg2ImportState* st) {
    wpg::FilterSetup* setup = st->setup;
    Declarations(st);
    // The first pass must have filled the list by now. Text runs name a font by its position here,
    // so the order must stay fixed until the second pass ends.
    if (st->fontCount > 0) {
        int16_t r = wpg::DeclareFontList(setup, st->fontCount, st->fonts);
        if (r) return r;
    }
    // A nonzero result is a failure, yet 0 is returned: Wpg2Import then reports whatever EndOutput
    // gives.
    if (wpg::BeginPicture(setup, "")) return 0;
    BackgroundFirst(st);
    PVPoint extent[2] = {ToSlot(st, st->rect[0]), ToSlot(st, st->rect[1])};
    PV_VdcExtent(st->picture, extent);
    PV_CoordinateScaling(st->picture, 1, st->scale);
    wpg::SetCoordinateMapping(setup, st->rect[0].x, st->rect[0].y, st->rect[1].x, st->rect[1].y);
    if (wpg::BeginPictureBody(setup)) {
        wpg::EndPicture(setup);
        return 0;
    }
    PV_Transparency(st->picture, 0);
    SendColours(st, 0, st->paletteCount, st->palette);
    BackgroundSecond(st);
    RunPass(st, false);
    // The picture is ended after a failed pass too, so that what was drawn
    // reaches the host.
    wpg::EndPicture(setup);
    return 0;
}

// A file name wins over the memory handle, which is used only when inputName is empty. The lock
// taken here is held until Wpg2Import has closed the stream.
PVSTREAM OpenInputStream(Wpg2ImportState* st) {
    wpg::FilterSetup* setup = st->setup;
    HostCallbackBlock* block = setup->callbackBlock;
    if (block && block->metafile != 0 && setup->inputName[0] == 0) {
        st->memory = block->metafile;
        st->memoryAddress = GlobalLock(st->memory);
        if (!st->memoryAddress) {
            // Clearing the handle keeps Wpg2Import from unlocking memory that was not locked.
            st->memory = 0;
            return 0;
        }
        PVMemoryDescriptor descriptor{};
        // The descriptor takes the address of the state's field, not the data address itself; the
        // field lives until FreeState, after the stream is closed.
        descriptor.data = &st->memoryAddress;
        descriptor.size = GlobalSize(st->memory);
        return PV_OpenInput(nullptr, &descriptor, 0);
    }
    return PV_OpenInput(setup->inputName, nullptr, 0);
}

void FreeState(Wpg2ImportState* st) {
    FreeImageTable(st);
    FreeObjectStack(st);
    FreeFontNames(st);
    FreeGradientBoxes(st);
    delete st;
}

}  // namespace

// Each nesting level undoes only what its own step set up, so a failure at any depth falls through
// to the matching releases.
int16_t Wpg2Import(wpg::FilterSetup* setup) {
    Wpg2ImportState* st = new (std::nothrow) Wpg2ImportState;
    if (!st) return wpg::RaiseError(setup, kErrNoMemory);
    st->setup = setup;
    setup->picture = 0;
    int16_t result = 0;
    st->stream = OpenInputStream(st);
    if (!st->stream) {
        result = Report(st, kErrOpenInput);
    } else {
        wpg::SetInputByteOrder(st->stream, 0, 1);
        wpg::MeasureInput(st->stream, setup);
        if (!CheckWpg2Header(st)) {
            result = Report(st, kErrNotWpg);
        } else if (!(setup->picture = PV_CreatePicture(0, 0))) {
            result = Report(st, kErrNoMemory);
        } else {
            st->picture = setup->picture;
            PV_PictureStrings(st->picture, setup->descriptorStrings[0], setup->descriptorStrings[1],
                              setup->descriptorStrings[2]);
            if (wpg::OpenOutput(setup)) {
                result = Report(st, kErrNoMemory);
            } else {
                int16_t fontError = 0;
                st->unitsPerInch = 1200;
                // Millimetres per unit: 25.4 / 1200 is about 0.0212. Both values are set before
                // the first pass so that they exist whatever records follow.
                st->scale = 25.4 / 1200;
                // A first pass stopped by a bad record still draws what
                // comes before that record; a cancel draws nothing.
                RunPass(st, true);
                if (!st->cancelled) fontError = DrawPicture(st);
                // Once OpenOutput has succeeded this runs even after a cancel or a font error; the
                // font error then takes precedence over its result.
                int16_t endError = wpg::EndOutput(setup);
                result = fontError ? fontError : endError;
            }
            PV_DestroyPicture(st->picture);
            setup->picture = 0;
        }
        PV_CloseInput(st->stream);
    }
    // The stream reads from this memory, so the unlock has to follow PV_CloseInput.
    if (st->memory) GlobalUnlock(st->memory);
    FreeState(st);
    return result;
}

}  // namespace wpg2

namespace wpg {

int16_t RunReader(FilterSetup* setup) { return wpg2::Wpg2Import(setup); }

}  // namespace wpg

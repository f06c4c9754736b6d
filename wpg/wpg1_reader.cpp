/*
 * Turns a picture into calls on the rendering library in two passes over its records. Wpg1Import
 * sets up input, output, fonts and picture, then DrawPicture runs the pre-scan for the background,
 * which is set before the body begins. It then goes back to the start, and RecordLoop hands each
 * record to its handler. Both passes seek to a known position after a record, so handlers may
 * leave data unread. The first error kept in the state becomes the import's result, while output
 * that was opened is still ended.
 */
#include "wpg/wpg1_reader.h"

#include <cstring>
#include <new>

#include "pvgdi/pvgdi9.h"
#include "wpg/field_reader.h"
#include "wpg/filter_hooks.h"
#include "wpg/output.h"
#include "wpg/setup.h"
#include "wpg/wpg1_colours.h"
#include "wpg/wpg1_handlers.h"
#include "wpg/wpg1_input.h"
#include "wpg/wpg1_tables.h"

namespace wpg1 {
namespace {

// Compared whole, and its 16 bytes are the offset at which the drawing pass of a separate file
// begins.
constexpr uint8_t kHeader[16] = {0xFF, 'W', 'P', 'C', 16, 0, 0, 0, 1, 0x16, 1, 0, 0, 0, 0, 0};
constexpr double kMillimetresPerUnit = 0.0211666666;  // 1/1200 inch

// NotStart means the data is of another kind and has not been reported; the caller decides what
// that means.
enum class StartResult { Ok, NotStart, ReadError };

// One record that must be a Start record: width and height of the picture.
StartResult ReadStartRecord(Wpg1ImportState* st) {
    uint8_t type = 0;
    if (!ReadFileBytes(st, &type, 1)) {
        Report(st, kErrRead);
        return StartResult::ReadError;
    }
    if (type != kStart) return StartResult::NotStart;
    uint32_t count = 0, length = 0;
    if (!ReadWpg1Length(st, &count, &length)) {
        Report(st, kErrRead);
        return StartResult::ReadError;
    }
    int64_t data = InputPosition(st);
    BeginRecordData(st, length);
    uint8_t versionAndFlags[2];
    uint16_t w = 0, h = 0;
    // The tests run in order, and the closing seek passes over whatever the record holds beyond
    // these 6 bytes. Width and height are stored only when all succeed.
    if (data < 0 || ReadBytes(st, versionAndFlags, 2) || ReadU16(st, &w) || ReadU16(st, &h) ||
        SeekTo(st, static_cast<uint64_t>(data) + length))
        return StartResult::ReadError;
    st->width = w;
    st->height = h;
    return StartResult::Ok;
}

// The end of the picture data in the embedded mode (0 when not limited).
uint64_t DataLimit(const Wpg1ImportState* st) {
    // Start offset 100 with 400 bytes of data gives 500. The sum is made in 64 bits so that it
    // cannot wrap.
    return st->embedded && st->dataSize ? uint64_t{st->startOffset} + st->dataSize : 0;
}

// Reads a record header; false at the end of the data (nothing reported)
// or after a reported error (*failed set).
bool NextRecord(Wpg1ImportState* st, uint8_t* type, uint64_t* dataStart, bool* failed) {
    *failed = false;
    int64_t position = InputPosition(st);
    uint64_t limit = DataLimit(st);
    if (position < 0 || (limit && static_cast<uint64_t>(position) >= limit)) return false;
    // Input ending exactly between records is an end, not a failure; RecordLoop decides whether
    // that is acceptable. An end inside the length field is an error.
    if (!ReadFileBytes(st, type, 1)) return false;
    // Starts at 0 because ReadWpg1Length adds the bytes it reads; the sum gives the start of the
    // data.
    uint32_t count = 0, length = 0;
    if (!ReadWpg1Length(st, &count, &length)) {
        Report(st, kErrRead);
        *failed = true;
        return false;
    }
    *dataStart = static_cast<uint64_t>(position) + 1 + count;
    // A header at 100 with a one-byte length of 20 has its data at 102 and its end at 122.
    st->recordEnd = *dataStart + length;
    BeginRecordData(st, length);
    return true;
}

// Negative, so that they cannot be confused with a background index of 0 to 255.
enum : int16_t { kScanNoMap = -1, kScanNotWpg = -3, kScanReadError = -4 };

// The background index after the first colour map, or a kScan code.
int16_t Wpg1PreScan(Wpg1ImportState* st) {
    // Embedded data has no file header: it begins at the Start record, where the caller has placed
    // the stream.
    if (!st->embedded) {
        uint8_t header[16];
        if (!ReadFileBytes(st, header, sizeof header) || std::memcmp(header, kHeader, sizeof header) != 0)
            return kScanNotWpg;
    }
    StartResult start = ReadStartRecord(st);
    if (start == StartResult::NotStart) return kScanNotWpg;
    if (start == StartResult::ReadError) return kScanReadError;
    for (;;) {
        uint8_t type = 0;
        uint64_t data = 0;
        bool failed = false;
        // Running out of records is the normal outcome for a picture without a colour map.
        if (!NextRecord(st, &type, &data, &failed)) return failed ? kScanReadError : kScanNoMap;
        int16_t r = 0;
        if (type == kColourMap) {
            // A map that cannot be read whole leaves the background white;
            // the drawing loop reports it where it draws up to it.
            st->quiet = true;
            ReadColourMap(st, MapMode::PreScan);
            st->quiet = false;
            // The first map ends the scan, so a settings record counts here only if it comes
            // before that map.
            return st->backgroundIndex;
        }
        // The data of a 0x2F record is read as the records that follow.
        if (type == 0x2F) continue;
        if (type == kSettings) {
            r = ReadSubrecordList(st);
        } else if (type == 0x24 || type == 0x2C) {
            r = CollectRecordColours(st, type);
            // More than 256 distinct colours also end the scan, with the same result as finding no
            // map.
            if (!r && st->collectionFull) return kScanNoMap;
        }
        // The record's end is sought even after a full read, since the readers above may stop
        // early.
        if (r || SeekTo(st, st->recordEnd)) return kScanReadError;
    }
}

// A Start figure record: a figure segment unless one is open; its records follow.
int16_t BeginFigure(Wpg1ImportState* st, uint64_t dataStart) {
    uint32_t length = 0;
    uint16_t unused = 0;
    int16_t c[4] = {};
    int16_t r = ReadU32(st, &length);
    if (!r) r = ReadU16(st, &unused);
    for (int i = 0; i < 4 && !r; ++i) r = ReadI16(st, &c[i]);
    if (r) return r;
    // A figure inside an open one starts no segment of its own, so segments do not nest.
    if (!st->figureOpen) {
        ++st->figureCounter;
        PVPoint corners[2] = {pv_int_point(c[0], c[1]), pv_int_point(c[2], c[3])};
        PV_BeginSegment(st->picture, st->figureCounter, corners);
        st->figureOpen = true;
    }
    // The length counts from just after its own 4 bytes: data at 200 with length 300 ends at 504.
    st->figureEnd = dataStart + length + 4;
    return 0;
}

// Does nothing when no figure is open, so it can be called after the loop without a test.
void CloseFigure(Wpg1ImportState* st) {
    if (!st->figureOpen) return;
    PV_EndSegment(st->picture);
    st->figureOpen = false;
}

uint64_t Later(uint64_t a, uint64_t b) { return a > b ? a : b; }

// One record of the drawing loop. *resume receives where the loop goes on.
int16_t Dispatch(Wpg1ImportState* st, uint8_t type, uint64_t dataStart, uint64_t* resume) {
    int16_t r = 0;
    switch (type) {
    case kFillAttributes: return ReadFillAttributes(st);
    case kLineAttributes: return ReadLineAttributes(st);
    case kMarkerAttributes: return ReadMarkerAttributes(st);
    case kPolymarker: return DrawPolymarker(st);
    // A line record has no count field; its two points follow at once.
    case kLine: return DrawWpg1Polyline(st, 2);
    case kPolyline: {
        uint16_t count = 0;
        return (r = ReadU16(st, &count)) ? r : DrawWpg1Polyline(st, count);
    }
    case kRectangle: return DrawWpg1Rectangle(st);
    case kPolygon: return DrawWpg1Polygon(st);
    case kEllipse: return DrawWpg1Ellipse(st);
    case kBitmap1: return DrawWpg1Bitmap(st, 1);
    case kBitmap2: return DrawWpg1Bitmap(st, 2);
    case kText1: return DrawGraphicsText1(st);
    case kTextAttributes: return ReadTextAttributes(st);
    case kColourMap: return ReadColourMap(st, MapMode::Drawing);
    case kEnd:
        // The loop still seeks and checks progress for this record, then stops.
        st->endSeen = true;
        return 0;
    case kCurvedPolyline: {
        uint32_t v = 0;
        uint16_t count = 0;
        if ((r = ReadU32(st, &v)) || (r = ReadU16(st, &count))) return r;
        if ((r = DrawCurvedPolyline(st, count))) return r;
        // The first number counts data after the points, which may pass the record's length. With
        // the record ending at 500, the points at 480 and v = 60, the loop goes on at 540. Later
        // keeps it from going back into the record.
        int64_t position = InputPosition(st);
        if (position < 0) return Report(st, kErrRead);
        *resume = Later(st->recordEnd, static_cast<uint64_t>(position) + v);
        return 0;
    }
    case kStartFigure: {
        if ((r = BeginFigure(st, dataStart))) return r;
        // Goes on right after the 14 bytes BeginFigure read, not at the record's end, so the
        // records of the figure are dispatched like any others.
        int64_t position = InputPosition(st);
        if (position < 0) return Report(st, kErrRead);
        *resume = static_cast<uint64_t>(position);
        return 0;
    }
    case kText2: {
        uint64_t trailerEnd = 0;
        // Its result ends nothing: an error was reported, and the loop goes on.
        DrawGraphicsText2(st, &trailerEnd);
        *resume = Later(st->recordEnd, trailerEnd);
        return 0;
    }
    case kSettings: return ReadSubrecordList(st);
    default: return 0;  // skipped by its length
    }
}

void RecordLoop(Wpg1ImportState* st) {
    while (!st->endSeen) {
        uint8_t type = 0;
        uint64_t data = 0;
        bool failed = false;
        // Taken before NextRecord moves the stream, to tell afterwards whether the data limit had
        // been reached.
        int64_t before = InputPosition(st);
        if (!NextRecord(st, &type, &data, &failed)) {
            uint64_t limit = DataLimit(st);
            // Embedded data may end at its limit without an End record; other input may not.
            bool atLimit = limit && before >= 0 && static_cast<uint64_t>(before) >= limit;
            // The file ends without its End record.
            if (!failed && !atLimit) {
                Report(st, kErrRead);
                RecordProgress(st);
            }
            return;
        }
        // Closed before dispatch, so the first record past the figure's end falls outside its
        // segment.
        if (st->figureOpen && data > st->figureEnd) CloseFigure(st);
        // The default, which Dispatch replaces for records with data beyond, or records within,
        // their own length.
        uint64_t resume = st->recordEnd;
        // A handler's error ends the drawing; what was drawn before it stays in the picture.
        if (Dispatch(st, type, data, &resume)) return;
        if (SeekTo(st, resume)) return;
        if (RecordProgress(st)) return;
    }
}

PVSTREAM OpenWpg1Input(Wpg1ImportState* st) {
    wpg::FilterSetup* setup = st->setup;
    // The memory block is used only when no file name is given.
    if (setup->inputName[0] == 0 && st->memory) {
        // The address is kept in the state because the descriptor points to that field, and
        // because the block stays locked until the input is closed.
        st->memoryAddress = GlobalLock(st->memory);
        if (!st->memoryAddress) return 0;
        PVMemoryDescriptor descriptor{};
        descriptor.data = &st->memoryAddress;
        descriptor.size = GlobalSize(st->memory);
        return PV_OpenInput(nullptr, &descriptor, 0);
    }
    return PV_OpenInput(setup->inputName, nullptr, 0);
}

void CloseWpg1Input(Wpg1ImportState* st) {
    if (st->memoryAddress) {
        GlobalUnlock(st->memory);
        st->memoryAddress = nullptr;
    }
    PV_CloseInput(st->stream);
}

// Runs after the output is opened and before the picture begins. The 16-bit integer precision
// matches the range to which the handlers clamp coordinates.
void Declarations(PVPICTURE pic) {
    PV_VdcType(pic, 0);
    PV_IntegerPrecision(pic, 16);
    PV_IndexPrecision(pic, 16);
    PV_ColourIndexPrecision(pic, 32);
    PV_ColourPrecision(pic, 32);
    PV_TextPrecision(pic, 1);
}

int16_t DeclareFonts(wpg::FilterSetup* setup) {
    // A list already in the setup is used as it is; the default pairs only fill an empty one.
    if (setup->fontCount == 0) {
        const FontPair* pairs = DefaultFontPairs();
        for (uint16_t i = 0; i < kDefaultFontPairs; ++i) {
            wpg::CopyBounded(setup->wpFaces[i], wpg::kFaceSize, pairs[i].wpFace);
            wpg::CopyBounded(setup->windowsFaces[i], wpg::kFaceSize, pairs[i].windowsFace);
        }
        setup->fontCount = kDefaultFontPairs;
    }
    return wpg::DeclareFontList(setup, 0, nullptr);
}

// Unlike Report, this only keeps the error and tells the host nothing.
void KeepShellError(Wpg1ImportState* st, int16_t error) {
    if (error && st->result == 0) st->result = error;
}

// From the pre-scan to the end of the picture body.
void DrawPicture(Wpg1ImportState* st) {
    wpg::FilterSetup* setup = st->setup;
    st->edgeVisible = true;
    // Set before the scan, because a settings record may change it and the scan's own colour map
    // uses it.
    st->backgroundIndex = kDefaultBackground;
    int16_t scan = Wpg1PreScan(st);
    if (scan == kScanNotWpg) {
        Report(st, kErrNotWpg);
        return;
    }
    if (scan == kScanReadError) {
        // Most failed reads have reported themselves; this covers a failed position query, which
        // leaves no result.
        if (st->result == 0) Report(st, kErrRead);
        return;
    }
    if (scan == kScanNoMap) {
        // Without a map, an index that the scan took from a settings record is dropped again; the
        // drawing pass applies that record when it reaches it.
        st->backgroundIndex = kDefaultBackground;
        std::memset(st->background, 255, 3);
    } else {
        st->backgroundIndex = static_cast<uint8_t>(scan);
    }
    // The drawing loop applies the maps again, in the file's order.
    ResetPalette(st);
    st->collected = 0;
    // Back to the Start record, which is read again so that the stream stands at the first record
    // after it.
    if (SeekTo(st, st->embedded ? st->startOffset : 16)) return;
    if (ReadStartRecord(st) != StartResult::Ok) return;
    // The colour comes from the pre-scan and must be set before the body begins; ResetPalette has
    // left it untouched.
    wpg::SetBackgroundColour(setup, st->background);
    // Sizes are unsigned in the file, so a width of 40000 becomes 32767 here.
    PVPoint extent[2] = {pv_int_point(0, 0), pv_int_point(Clamp16(st->width), Clamp16(st->height))};
    PV_VdcExtent(st->picture, extent);
    PV_CoordinateScaling(st->picture, 1, kMillimetresPerUnit);
    wpg::SetCoordinateMapping(setup, 0, 0, Clamp16(st->width), Clamp16(st->height));
    wpg::BeginPictureBody(setup);
    PV_Transparency(st->picture, 0);
    RecordLoop(st);
    // Ends a segment left open by an error or by a figure that runs to the end of the data, before
    // the caller ends the picture.
    CloseFigure(st);
}

}  // namespace

int16_t Wpg1Import(wpg::FilterSetup* setup) {
    Wpg1ImportState* st = new (std::nothrow) Wpg1ImportState;
    // Raised through the setup, as Report needs the state that could not be allocated.
    if (!st) return wpg::RaiseError(setup, kErrNoMemory);
    st->setup = setup;
    setup->picture = 0;
    if (setup->callbackBlock) st->memory = setup->callbackBlock->metafile;
    ResetPalette(st);
    int16_t result = 0;
    if (setup->embeddedFile) {
        st->embedded = true;
        // The stream belongs to the host here, so it is neither opened nor closed by this import.
        st->stream = setup->embeddedFile->memory;
        st->startOffset = setup->embeddedFile->startOffset;
        st->dataSize = setup->inputLength;
        if (SeekTo(st, st->startOffset) == 0) {
            wpg::SetInputByteOrder(st->stream, 0, 1);
            // Sought again so that reading begins at the start offset whatever the byte order call
            // did to the position.
            SeekTo(st, st->startOffset);
        }
    } else {
        st->stream = OpenWpg1Input(st);
        if (!st->stream) {
            Report(st, kErrOpenInput);
        } else {
            wpg::SetInputByteOrder(st->stream, 0, 1);
            wpg::MeasureInput(st->stream, setup);
        }
    }
    if (st->result == 0) {
        int32_t length = wpg::GetInputLength(st->stream);
        // A failed length query counts as 0, which makes HeldBytes return 0.
        st->inputLength = length < 0 ? 0 : static_cast<uint64_t>(length);
        if (!(setup->picture = PV_CreatePicture(0, 0))) {
            Report(st, kErrNoMemory);
        } else {
            st->picture = setup->picture;
            PV_PictureStrings(st->picture, setup->descriptorStrings[0], setup->descriptorStrings[1],
                              setup->descriptorStrings[2]);
            int16_t opened = wpg::OpenOutput(setup);
            KeepShellError(st, opened);
            // From here each stage runs only if the one before it succeeded, and EndOutput is
            // paired with an opened output even when the fonts fail.
            if (!opened) {
                Declarations(st->picture);
                int16_t fonts = DeclareFonts(setup);
                KeepShellError(st, fonts);
                if (!fonts) {
                    wpg::BeginPicture(setup, "");
                    DrawPicture(st);
                    // Reached however DrawPicture ended, since its errors are kept in the state
                    // and not returned.
                    wpg::EndPicture(setup);
                }
                KeepShellError(st, wpg::EndOutput(setup));
            }
            PV_DestroyPicture(st->picture);
            // Cleared so that the setup does not keep a handle to a destroyed picture.
            setup->picture = 0;
        }
        if (!st->embedded) CloseWpg1Input(st);
    } else if (!st->embedded && st->memoryAddress) {
        // The memory was locked but the input did not open, so only the lock is undone.
        GlobalUnlock(st->memory);
    }
    // Copied out before the state is freed.
    result = st->result;
    delete st;
    return result;
}

}  // namespace wpg1

namespace wpg {

// The shell's general entry point, bound here to the WPG1 reader.
int16_t RunReader(FilterSetup* setup) { return wpg1::Wpg1Import(setup); }

}  // namespace wpg

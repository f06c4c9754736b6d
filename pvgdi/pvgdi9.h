// libpvgdi9.so: the rendering library the graphics filters draw through.
//
// Naming: every operation is `PV_` followed by its name in mixed case, the
// words run together (CREATE PICTURE -> PV_CreatePicture, CIRCULAR ARC
// CENTRE CLOSE -> PV_CircularArcCentreClose). Types are `PV...`, constants
// `PV_...` in upper case.
//
// Elements (descriptors, attributes, primitives, segments, figures,
// bitmaps) take the picture handle first and return nothing; a failure
// becomes the picture's pending error (library error, element number),
// which PV_GetPendingError hands back. The first failure is kept until
// PV_ClearPendingError: later failures while one is pending do not replace
// it. A failed element has no effect on the picture. An element on an
// unknown picture handle is ignored.
//
// Points travel in 16-byte slots (PVPoint): x in bytes 0-7, y in bytes
// 8-15, each an int16_t at the start of its half when the picture's VDC
// type is integer (the default), a double when it is real (PV_VdcType 1).
// Vectors (character orientation, arc start and end vectors) and the radii
// of PV_RectangleWithRadii travel in point slots as well.
//
// Element numbers: class x 256 + id of the CGM binary encoding for the
// standard elements; the library's own operations from 0x1000 up (enum
// PVElement below; the numbers never change).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "win16/win16.h"

#pragma GCC visibility push(default)

extern "C" {

// ---- handles ------------------------------------------------------------------
typedef uint16_t PVPICTURE;  // a picture of this library; 0 = none
typedef uint16_t PVSTATUS;   // a status object (OPEN STATUS); 0 = none
typedef HGLOBAL PVSTREAM;    // an input stream: a Win16 global block (below)
typedef HGLOBAL PVPREFS;     // preferences: a Win16 global block (freed with GlobalFree)


// ---- points ---------------------------------------------------------------------
typedef struct PVPoint {
    uint8_t x[8];
    uint8_t y[8];
} PVPoint;

static inline PVPoint pv_int_point(int16_t x, int16_t y) {
    PVPoint p;
    std::memset(&p, 0, sizeof p);
    std::memcpy(p.x, &x, sizeof x);
    std::memcpy(p.y, &y, sizeof y);
    return p;
}

static inline PVPoint pv_real_point(double x, double y) {
    PVPoint p;
    std::memcpy(p.x, &x, sizeof x);
    std::memcpy(p.y, &y, sizeof y);
    return p;
}

// ---- element numbers --------------------------------------------------------------
enum PVElement : uint16_t {
    // CGM class 0: delimiters (the device operations share their numbers)
    PV_EL_OPEN_DEVICE = 0,
    PV_EL_START_OUTPUT = 1,  // BEGIN METAFILE
    PV_EL_CLOSE_DEVICE = 2,  // END METAFILE
    PV_EL_BEGIN_PICTURE = 3,
    PV_EL_BEGIN_PICTURE_BODY = 4,
    PV_EL_END_PICTURE = 5,
    PV_EL_BEGIN_SEGMENT = 6,
    PV_EL_END_SEGMENT = 7,
    // CGM class 1: metafile descriptors
    PV_EL_VDC_TYPE = 259,
    PV_EL_INTEGER_PRECISION = 260,
    PV_EL_INDEX_PRECISION = 262,
    PV_EL_COLOUR_PRECISION = 263,
    PV_EL_COLOUR_INDEX_PRECISION = 264,
    PV_EL_FONT_LIST = 269,
    // CGM class 2: picture descriptors
    PV_EL_COORDINATE_SCALING = 513,  // SCALING MODE
    PV_EL_VDC_EXTENT = 518,
    PV_EL_BACKGROUND_COLOUR = 519,
    // CGM class 3: control
    PV_EL_AUXILIARY_COLOUR = 771,
    PV_EL_TRANSPARENCY = 772,
    // CGM class 4: graphical primitives
    PV_EL_POLYLINE = 1025,
    PV_EL_POLYMARKER = 1027,
    PV_EL_TEXT = 1028,
    PV_EL_APPEND_TEXT = 1030,
    PV_EL_POLYGON = 1031,
    PV_EL_CELL_ARRAY = 1033,
    PV_EL_RECTANGLE = 1035,
    PV_EL_CIRCLE = 1036,
    PV_EL_CIRCULAR_ARC_CENTRE = 1039,
    PV_EL_CIRCULAR_ARC_CENTRE_CLOSE = 1040,
    PV_EL_ELLIPSE = 1041,
    PV_EL_ELLIPTICAL_ARC = 1042,
    PV_EL_ELLIPTICAL_ARC_CLOSE = 1043,
    // CGM class 5: attributes
    PV_EL_LINE_TYPE = 1282,
    PV_EL_LINE_WIDTH = 1283,
    PV_EL_LINE_COLOUR = 1284,
    PV_EL_MARKER_TYPE = 1286,
    PV_EL_MARKER_SIZE = 1287,
    PV_EL_MARKER_COLOUR = 1288,
    PV_EL_TEXT_FONT_INDEX = 1290,
    PV_EL_TEXT_PRECISION = 1291,
    PV_EL_CHARACTER_SPACING = 1293,
    PV_EL_TEXT_COLOUR = 1294,
    PV_EL_CHARACTER_HEIGHT = 1295,
    PV_EL_CHARACTER_ORIENTATION = 1296,
    PV_EL_TEXT_ALIGNMENT = 1298,
    PV_EL_INTERIOR_STYLE = 1302,
    PV_EL_FILL_COLOUR = 1303,
    PV_EL_HATCH_INDEX = 1304,
    PV_EL_PATTERN_INDEX = 1305,
    PV_EL_EDGE_TYPE = 1307,
    PV_EL_EDGE_WIDTH = 1308,
    PV_EL_EDGE_COLOUR = 1309,
    PV_EL_EDGE_VISIBILITY = 1310,
    PV_EL_PATTERN_TABLE = 1312,
    PV_EL_COLOUR_TABLE = 1314,
    // CGM class 6: escape
    PV_EL_ESCAPE = 1537,
    // the library's own operations
    PV_EL_CREATE_PICTURE = 0x1000,
    PV_EL_DESTROY_PICTURE = 0x1001,
    PV_EL_PICTURE_STRINGS = 0x1002,
    PV_EL_FINISH_OUTPUT = 0x1003,
    PV_EL_DEVICE_WINDOW = 0x1004,
    PV_EL_FORM_SETTINGS = 0x1005,
    PV_EL_LINE_END_SHAPE = 0x1006,
    PV_EL_LINE_JOIN_STYLE = 0x1007,
    PV_EL_EDGE_JOIN_STYLE = 0x1008,
    PV_EL_GRADIENT_FILL = 0x1009,
    PV_EL_TEXT_DECORATION = 0x100A,
    PV_EL_OUTLINE_TEXT = 0x100B,
    PV_EL_SHADOW_TEXT = 0x100C,
    PV_EL_RECTANGLE_WITH_RADII = 0x100D,
    PV_EL_POLYSPLINE = 0x100E,
    PV_EL_POLYCURVE = 0x100F,
    PV_EL_BEGIN_BITMAP = 0x1010,
    PV_EL_END_BITMAP = 0x1011,
    PV_EL_BEGIN_CLOSED_FIGURE = 0x1012,
    PV_EL_END_FIGURE_PART = 0x1013,
    PV_EL_END_CLOSED_FIGURE = 0x1014,
    PV_EL_INQUIRE_ELEMENT = 0x1015,
    PV_EL_GET_PENDING_ERROR = 0x1016,
    PV_EL_CLEAR_PENDING_ERROR = 0x1017,
    // input
    PV_EL_OPEN_INPUT = 0x1020,
    PV_EL_READ_INPUT = 0x1021,
    PV_EL_SEEK_INPUT = 0x1022,
    PV_EL_CLOSE_INPUT = 0x1023,
    // services
    PV_EL_LIBRARY_VERSION = 0x1030,
    PV_EL_CREATE_PREFERENCES = 0x1031,
    PV_EL_PREFERENCES_ESCAPE = 0x1032,
    PV_EL_PREFERENCES_DIALOG = 0x1033,
    PV_EL_OPEN_STATUS = 0x1034,
    PV_EL_CLOSE_STATUS = 0x1035,
    PV_EL_STATUS_CALLBACK = 0x1036,
    PV_EL_STRING_TO_INTEGER = 0x1037,
    PV_EL_DIRECTORY_OF_PATH = 0x1038,
    PV_EL_APPEND_FILE_NAME = 0x1039,
    PV_EL_FORMAT_TEXT = 0x103A,
};

// ---- library errors ---------------------------------------------------------------
// Returned by PV_OpenDevice and PV_CloseDevice, and held as pending errors.
enum PVError : uint16_t {
    PV_OK = 0,
    PV_ERR_OUTPUT = 20,            // the output file cannot be written
    PV_ERR_BAD_PICTURE = 21,       // unknown picture handle
    PV_ERR_SEQUENCE = 22,          // element out of sequence (device state)
    PV_ERR_BAD_ARGUMENT = 23,      // a value outside its range
    PV_ERR_NULL_ARGUMENT = 24,     // a null pointer where data is needed
    PV_ERR_BAD_COUNT = 25,         // a negative or too large count
    PV_ERR_BAD_DEPTH = 26,         // cell depth, mode or precision not supported
    PV_ERR_DEVICE_OPEN = 161,      // the device cannot be opened
    PV_ERR_DEVICE_NOT_OPEN = 162,  // output operation without an open device
    PV_ERR_DEVICE_TWICE = 163,     // the device is open already
    PV_ERR_METAFILE = 164,         // the metafile cannot be built
    PV_ERR_METAFILE_HANDLE = 165,  // no metafile handle can be issued
    PV_ERR_DEVICE_CLOSE = 166,     // the device close failed
    PV_ERR_INCOMPLETE = 168,       // output finished twice or never started
    PV_ERR_NO_MEMORY = 300,
    PV_ERR_LIMIT = 301,            // a picture passes the library's limits
    PV_ERR_RESOURCE = 302,         // a resource refused (FONT LIST: more than 32 names, a null name, a name above 255 bytes)
    PV_ERR_INPUT = 303,            // input stream failure
    PV_ERR_PREFERENCES = 304,      // not a preferences handle
    PV_ERR_PREFERENCES_ARGS = 305, // bad preferences escape arguments
    PV_ERR_CANCELLED = 901,
};

typedef struct PVErrorPair {
    uint16_t error;    // library error
    uint16_t element;  // element number of the failing element
} PVErrorPair;

// ---- the host's callback block -----------------------------------------------------
// Byte-exact, 34 bytes, little-endian. The callback field holds a 32-bit id
// (PV_STATUS_CALLBACK_ID for the library's PV_StatusCallback), resolved
// with PV_ResolveCallback.
#pragma pack(push, 2)
typedef struct HostCallbackBlock {
    uint16_t reserved0;      // +0: 0
    uint16_t status;         // +2: status handle (context word of every callback)
    uint32_t callback;       // +4: callback id
    uint16_t reserved8;      // +8: 0
    uint16_t reserved10;     // +10: 0
    uint16_t reserved12;     // +12: 0
    uint16_t deviceContext;  // +14: device context given by the host
    uint16_t metafile;       // +16: in: picture in global memory; out: HMETAFILE
    int16_t boxLeft;         // +18: out
    int16_t boxTop;          // +20: out
    int16_t boxRight;        // +22: out
    int16_t boxBottom;       // +24: out
    uint16_t unitsPerInch;   // +26: out
    uint16_t reserved28;     // +28: 0
    uint16_t reserved30;     // +30: 0
    uint16_t reserved32;     // +32: 0
} HostCallbackBlock;
#pragma pack(pop)

// The status callback: the context word (status handle), then six 16-bit
// words and a pointer, as the filters send them:
//   kind 0, code -1: start of the import (a = progress start, b = progress end)
//   kind 0, code -3 / -4: start of the first / second pass
//   kind 0, code 0: progress (a = percentage)
//   kind 3, code = filter error, c = severity, args = ten 32-bit arguments
// Returns non-zero for "cancel".
typedef int16_t (*PVStatusCallbackFn)(uint16_t context, uint16_t kind, uint16_t code, uint16_t a,
                                      uint16_t b, uint16_t c, const int32_t* args);
enum : uint32_t { PV_STATUS_CALLBACK_ID = 0x50560001u };

// ---- input --------------------------------------------------------------------------
// A stream over memory. The bytes are copied at PV_OpenInput.
typedef struct PVMemoryDescriptor {
    void* const* data;  // address of the address of the bytes
    uint32_t size;      // number of bytes
    uint8_t reserved[10];
} PVMemoryDescriptor;

enum : uint16_t {
    PV_STREAM_BLOCK_SIZE = 68,  // bytes 64-67 of the stream block belong to the caller
    PV_STREAM_CALLER_OFFSET = 64,
};

// ---- the preferences dialog's setup callback -----------------------------------------
typedef int16_t (*PVEditSetupFn)(uint16_t a, uint16_t b, uint16_t c, uint16_t d);

// ================================ operations ===========================================

// ---- picture ---------------------------------------------------------------------------
PVPICTURE PV_CreatePicture(int16_t a, int16_t b);  // 0 when out of memory
int16_t PV_DestroyPicture(PVPICTURE pic);           // 0, or PV_ERR_BAD_PICTURE
void PV_PictureStrings(PVPICTURE pic, const char* s1, const char* s2, const char* s3);
void PV_BeginPicture(PVPICTURE pic, const char* name);
void PV_BeginPictureBody(PVPICTURE pic);
void PV_EndPicture(PVPICTURE pic);
void PV_BeginSegment(PVPICTURE pic, int16_t id, const PVPoint corners[2]);
void PV_EndSegment(PVPICTURE pic);

// ---- output -----------------------------------------------------------------------------
// The metafile is built at PV_CloseDevice, which fills the block's
// metafile handle, box and units per inch, and writes the metafile to the
// output name when it is not empty. Nothing is built after a cancel.
int16_t PV_OpenDevice(PVPICTURE pic, const char* outputName, const char* secondName, int16_t zero,
                      PVPREFS prefs, HostCallbackBlock* block);
void PV_StartOutput(PVPICTURE pic, const char* outputName);
void PV_FinishOutput(PVPICTURE pic);
int16_t PV_CloseDevice(PVPICTURE pic);

// ---- descriptors and control ---------------------------------------------------------------
void PV_VdcType(PVPICTURE pic, int16_t type);  // 0 integer, 1 real
void PV_IntegerPrecision(PVPICTURE pic, int16_t bits);
void PV_IndexPrecision(PVPICTURE pic, int16_t bits);
void PV_ColourPrecision(PVPICTURE pic, int16_t bits);
void PV_ColourIndexPrecision(PVPICTURE pic, int16_t bits);
void PV_FontList(PVPICTURE pic, int16_t count, const char* const* names);  // 1 to 32 names
void PV_TextPrecision(PVPICTURE pic, int16_t precision);
void PV_VdcExtent(PVPICTURE pic, const PVPoint corners[2]);
void PV_BackgroundColour(PVPICTURE pic, int32_t r, int32_t g, int32_t b);
void PV_CoordinateScaling(PVPICTURE pic, int16_t mode, double mmPerUnit);
void PV_DeviceWindow(PVPICTURE pic, const int16_t window[4]);  // x1, y1, x2, y2
// count entries of three components (R, G, B) each.
void PV_ColourTable(PVPICTURE pic, uint16_t start, uint16_t count, const int32_t* rgb);
void PV_FormSettings(PVPICTURE pic, const PVPoint points[3]);  // a point, two corners
void PV_AuxiliaryColour(PVPICTURE pic, int32_t index);
void PV_Transparency(PVPICTURE pic, int16_t on);

// ---- attributes --------------------------------------------------------------------------
void PV_LineType(PVPICTURE pic, int16_t type);
void PV_LineWidth(PVPICTURE pic, int16_t width);
void PV_LineColour(PVPICTURE pic, int32_t index);
void PV_MarkerType(PVPICTURE pic, int16_t type);
void PV_MarkerSize(PVPICTURE pic, int16_t size);
void PV_MarkerColour(PVPICTURE pic, int32_t index);
void PV_TextFontIndex(PVPICTURE pic, int16_t index);  // 1-based in the font list
void PV_CharacterSpacing(PVPICTURE pic, double spacing);
void PV_TextColour(PVPICTURE pic, int32_t index);
void PV_CharacterHeight(PVPICTURE pic, int16_t height);
void PV_CharacterOrientation(PVPICTURE pic, const PVPoint vectors[2]);  // up, base
void PV_TextAlignment(PVPICTURE pic, int16_t horizontal, int16_t vertical, double contH, double contV);
void PV_InteriorStyle(PVPICTURE pic, int16_t style);  // 1 solid, 2 pattern, 3 hatch, 4 empty, 6 gradient
void PV_FillColour(PVPICTURE pic, int32_t index);
void PV_HatchIndex(PVPICTURE pic, int16_t index);  // -11 to -26
void PV_PatternIndex(PVPICTURE pic, int32_t index);
void PV_EdgeType(PVPICTURE pic, int16_t type);
void PV_EdgeWidth(PVPICTURE pic, int16_t width);
void PV_EdgeColour(PVPICTURE pic, int32_t index);
void PV_EdgeVisibility(PVPICTURE pic, int16_t on);
// precision 0: one bit per cell, rows of (nx + 7) / 8 bytes, most
// significant bit leftmost; nx and ny from 1 to 64.
void PV_PatternTable(PVPICTURE pic, int32_t index, int16_t nx, int16_t ny, int16_t precision,
                     const uint8_t* rows);
void PV_LineEndShape(PVPICTURE pic, int16_t which, int16_t kind, double f1, double f2);  // which: 1 start, 2 end
void PV_LineJoinStyle(PVPICTURE pic, int16_t join);  // 0-2
void PV_EdgeJoinStyle(PVPICTURE pic, int16_t join);
void PV_GradientFill(PVPICTURE pic, const PVPoint points[2], int32_t colourA, int32_t colourB, int16_t type);
// code 0 none, 1 or 2 underline, 3 double underline, 4 strike-out.
void PV_TextDecoration(PVPICTURE pic, int16_t code, int32_t colour);
void PV_OutlineText(PVPICTURE pic, int16_t on, int32_t colour);
void PV_ShadowText(PVPICTURE pic, int16_t on, int32_t colour, int16_t dx, int16_t dy);

// ---- primitives ---------------------------------------------------------------------------
void PV_Polyline(PVPICTURE pic, int32_t count, const PVPoint* points);
void PV_Polymarker(PVPICTURE pic, int32_t count, const PVPoint* points);
void PV_Text(PVPICTURE pic, const PVPoint* point, int16_t final, const char* text);
void PV_AppendText(PVPICTURE pic, int16_t final, const char* text);
void PV_Polygon(PVPICTURE pic, int32_t count, const PVPoint* points);
// P, Q, R; nx x ny cells; depth = minus the bits per cell (1, 2, 4, 8, 24);
// mode 1 (packed); rows padded to 32 bits; dataSize = bytes at data.
void PV_CellArray(PVPICTURE pic, const PVPoint pqr[3], uint16_t nx, uint16_t ny, int16_t depth,
                  int16_t mode, const void* data, uint32_t dataSize);
void PV_Rectangle(PVPICTURE pic, const PVPoint corners[2]);
void PV_Circle(PVPICTURE pic, const PVPoint* centre, double radius);
void PV_CircularArcCentre(PVPICTURE pic, const PVPoint points[3], double radius);  // centre, sv, ev
void PV_CircularArcCentreClose(PVPICTURE pic, const PVPoint points[3], double radius,
                               int16_t closeType);  // 0 pie, 1 chord
void PV_Ellipse(PVPICTURE pic, const PVPoint points[3]);           // centre, cdp1, cdp2
void PV_EllipticalArc(PVPICTURE pic, const PVPoint points[5]);     // + sv, ev
void PV_EllipticalArcClose(PVPICTURE pic, const PVPoint points[5], int16_t closeType);
void PV_RectangleWithRadii(PVPICTURE pic, const PVPoint points[3]);  // two corners, (rx, ry)
void PV_Polyspline(PVPICTURE pic, int32_t count, const PVPoint* points);
void PV_Polycurve(PVPICTURE pic, int32_t count, const PVPoint* points, int16_t degree);  // 3k+1 points, degree 3
void PV_BeginBitmap(PVPICTURE pic, const PVPoint pqr[3], uint16_t width, uint16_t height,
                    int16_t depth, int16_t flag24, int16_t a, int16_t b, int16_t c);
void PV_EndBitmap(PVPICTURE pic);
void PV_BeginClosedFigure(PVPICTURE pic);
void PV_EndFigurePart(PVPICTURE pic);
void PV_EndClosedFigure(PVPICTURE pic);

// ---- escape and inquiry ----------------------------------------------------------------------
// -47: one int16, the fill rule (0 alternate, 1 winding); -45: 18 bytes,
// colour 2 (R, G, B), colour 1 (R, G, B), start and end point (4 x int16),
// 6, gradient type (int16): a gradient background.
void PV_Escape(PVPICTURE pic, int16_t id, int16_t size, const void* record);
// 1 or 2: the output draws that element itself; 0: it does not.
int16_t PV_InquireElement(PVPICTURE pic, uint16_t element, int16_t id);

// ---- errors ----------------------------------------------------------------------------------
// which = 1. Sets *flag to 1 and *pair when an error is pending, else
// *flag 0 and *pair {0, 0}. Returns 0, or PV_ERR_BAD_PICTURE (with
// *flag 1 and *pair {21, 0}) for an unknown picture.
int16_t PV_GetPendingError(PVPICTURE pic, int16_t which, int16_t* flag, PVErrorPair* pair);
void PV_ClearPendingError(PVPICTURE pic);

// ---- input -----------------------------------------------------------------------------------
// By name (a file), or with a null or empty name over memory. Returns the
// stream block (68 bytes, zero-filled, bytes 64-67 left to the caller), or
// 0 when the input cannot be opened.
PVSTREAM PV_OpenInput(const char* name, const PVMemoryDescriptor* memory, int16_t flags);
int32_t PV_ReadInput(PVSTREAM h, void* buffer, int32_t count);  // bytes read, 0 at the end, -1 on error
// origin 0 start, 1 current, 2 end; a position outside 0..length gives -1
// and leaves the position unchanged.
int32_t PV_SeekInput(PVSTREAM h, int32_t offset, int16_t origin);
int16_t PV_CloseInput(PVSTREAM h);  // 0, or -1 for an unknown stream

// ---- services ----------------------------------------------------------------------------------
uint32_t PV_LibraryVersion(void);  // 0x0109xxxx
PVPREFS PV_CreatePreferences(void);
// code 4: the busy word (2 bytes) into out; code 26: the 4 status flag
// bytes into out; any other code: min(size) bytes of in copied to out.
// Returns 0, PV_ERR_PREFERENCES or PV_ERR_PREFERENCES_ARGS.
int16_t PV_PreferencesEscape(PVPREFS prefs, int16_t code, int16_t size, const void* in, void* out,
                             int16_t extra);
// Headless: returns IDOK (1) without changing anything; 0 for a handle that
// is not a preferences block.
int16_t PV_PreferencesDialog(PVPREFS prefs, HGLOBAL setup, HWND parent, PVEditSetupFn editSetup,
                             int16_t kind, const char* title);
PVSTATUS PV_OpenStatus(HWND window, const char* title, const char* file, int16_t zero,
                       uint32_t version, uint32_t flags);
// The first error reported through the status callback, 61 when a cancel
// came first, otherwise 0; frees the status object (26 for an unknown one).
int16_t PV_CloseStatus(PVSTATUS h);
int16_t PV_StatusCallback(uint16_t context, uint16_t kind, uint16_t code, uint16_t a, uint16_t b,
                          uint16_t c, const int32_t* args);
// PV_STATUS_CALLBACK_ID gives PV_StatusCallback; any other id null.
PVStatusCallbackFn PV_ResolveCallback(uint32_t id);
// Leading blanks, a sign, decimal digits; stops at the first other
// character; saturates at the int32 range; 0 for null or no digits.
int32_t PV_StringToInteger(const char* text);
// The directory part of path (up to and including its last '/', '\\' or
// ':') into out; out may be path. Returns its length, or -1 (out "") when
// it does not fit in size bytes.
int16_t PV_DirectoryOfPath(const char* path, char* out, uint16_t size);
// Appends name to the path in buffer, with a separator when needed.
// Returns the new length, or -1 (buffer unchanged) when it does not fit.
int16_t PV_AppendFileName(char* buffer, uint16_t size, const char* name);
// wsprintf's formatting (libwin16), at most size - 1 bytes and a NUL.
int16_t PV_FormatText(char* out, uint16_t size, const char* format, ...);

}  // extern "C"

#pragma GCC visibility pop

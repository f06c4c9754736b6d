// ESCAPE, INQUIRE ELEMENT and the pending error.
#include "pvgdi/element_recorder.h"
#include "pvgdi/test_hooks.h"

using namespace pvgdi;

namespace {

constexpr int16_t kFillRuleEscape = -47;
constexpr int16_t kGradientBackgroundEscape = -45;
// Two colours of 3 bytes, two points of 4 and two 16-bit numbers: 6 + 8 + 4 = 18, the bytes
// gradientText reads.
constexpr int16_t kGradientBackgroundSize = 18;

// Low byte first on any host: FE FF gives -2.
int16_t le16(const uint8_t* b) { return static_cast<int16_t>(b[0] | (b[1] << 8)); }

// Writes to the log text alone; the element keeps the raw record. The coordinates are 16-bit in
// this record whatever the VDC type, hence the false.
void gradientText(Call& c, const uint8_t* b) {
    c.text.rgb(b[0], b[1], b[2]);
    c.text.rgb(b[3], b[4], b[5]);
    c.text.point(Point{static_cast<double>(le16(b + 6)), static_cast<double>(le16(b + 8))}, false);
    c.text.point(Point{static_cast<double>(le16(b + 10)), static_cast<double>(le16(b + 12))}, false);
    c.text.integer(le16(b + 14));
    c.text.integer(le16(b + 16));
}

}  // namespace

extern "C" {

void PV_Escape(PVPICTURE pic, int16_t id, int16_t size, const void* record) {
    recordElement(pic, PV_EL_ESCAPE, [&](Call& c) {
        c.integer(id);
        c.text.integer(size);
        if (size < 0) {
            c.fail(PV_ERR_BAD_COUNT);
            return;
        }
        if (size > 0 && !record) {
            c.fail(PV_ERR_NULL_ARGUMENT);
            return;
        }
        const uint8_t* b = static_cast<const uint8_t*>(record);
        // Copied before the record is judged, so one that is too short for its id is still stored
        // with the failed element.
        c.e.bytes.assign(b, b + size);
        if (id == kFillRuleEscape && size >= 2) {
            c.text.integer(le16(b));
        } else if (id == kGradientBackgroundEscape && size >= kGradientBackgroundSize) {
            gradientText(c, b);
        } else {
            c.text.bytes(b, static_cast<size_t>(size));
        }
        // A short record of a known id has been logged as plain bytes above and fails here.
        if ((id == kFillRuleEscape && size < 2) ||
            (id == kGradientBackgroundEscape && size < kGradientBackgroundSize)) {
            c.fail(PV_ERR_BAD_ARGUMENT);
        }
    });
}

// The answer is captured by reference so that it outlasts the recording. An error returns 0, which
// a hook may also give as a real answer.
int16_t PV_InquireElement(PVPICTURE pic, uint16_t element, int16_t id) {
    int16_t answer = 0;
    uint16_t err = recordElement(pic, PV_EL_INQUIRE_ELEMENT, [&](Call& c) {
        c.integer(element);
        c.integer(id);
        // A call that a hook has failed does not ask for an answer and logs 0.
        if (!c.error) answer = hooks::inquiryAnswer(element, id);
        c.integer(answer);
    });
    return err ? 0 : answer;
}

// Reading the error does not clear it. An unknown picture is reported in flag and pair as well as
// in the result, and either pointer may be null.
int16_t PV_GetPendingError(PVPICTURE pic, int16_t which, int16_t* flag, PVErrorPair* pair) {
    (void)which;
    Guard guard(libraryMutex());
    PictureRecord* p = findPicture(pic);
    int16_t f = 0;
    PVErrorPair pr{0, 0};
    if (!p) {
        f = 1;
        pr.error = PV_ERR_BAD_PICTURE;
    } else if (p->pending.set) {
        f = 1;
        pr.error = p->pending.error;
        pr.element = p->pending.element;
    }
    if (flag) *flag = f;
    if (pair) *pair = pr;
    return p ? 0 : PV_ERR_BAD_PICTURE;
}

// Once this has run, the next failure can become the pending one again. An unknown picture is
// ignored.
void PV_ClearPendingError(PVPICTURE pic) {
    Guard guard(libraryMutex());
    PictureRecord* p = findPicture(pic);
    if (p) p->pending = PendingError{};
}

}  // extern "C"

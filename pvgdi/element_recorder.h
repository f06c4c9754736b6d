// One call on a picture: decoding its arguments into the model and the
// log, the failure hooks, the strict checks, the state, the pending error.
//
// An operation fills a Call with its decoded arguments (and, for the
// device operations, does its work unless the call has failed already);
// recordElement then logs it, applies it or marks it failed, and runs the
// checks. Nothing escapes as an exception: running out of memory while
// recording becomes error 300.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "pvgdi/argument_text.h"
#include "pvgdi/library_state.h"

namespace pvgdi {

enum class ErrorRoute : uint8_t {
    Pending,   // elements: the failure becomes the pending error
    Returned,  // OPEN DEVICE, CLOSE DEVICE: the operation returns it
};

// Limits that keep one element within reason.
constexpr int32_t kMaxPoints = 1 << 20;
constexpr uint32_t kMaxCellBytes = 64u << 20;
constexpr size_t kMaxStringBytes = 1u << 20;

class Call {
public:
    Call(PictureRecord& pic, uint16_t number) : pic_(pic) {
        e.number = number;
        if (!wantsLines(pic)) text.off();
    }

    Element e;
    ArgText text;
    uint16_t error = 0;  // the first failure of this call

    PictureRecord& picture() { return pic_; }
    bool realVdc() const { return pic_.state.realVdc; }
    Point decode(const PVPoint& slot) const;

    void fail(uint16_t err) {
        if (!error) error = err;
    }
    void mark(std::string what) { marks_.push_back(std::move(what)); }
    const std::vector<std::string>& marks() const { return marks_; }

    // Decoding helpers: each adds the values to the element and the text.
    void integer(int32_t v);
    void real(double v);
    // n point slots; a null pointer fails with 24 and adds nothing.
    bool points(const PVPoint* slots, size_t n);
    // A counted list: count checked (25 when negative, 301 above the
    // limit), then the points logged as the count and the list.
    bool pointList(int32_t count, const PVPoint* slots);
    // A C string; null is logged as "" and fails with 24 when required.
    void string(const char* s, bool required);

private:
    PictureRecord& pic_;
    std::vector<std::string> marks_;
};

// Checks (strict_checks.cpp): before the element is applied, and at the
// end of the picture.
void checkElement(Call& c);
// Marks for the segments, figures and bitmap still open in a state.
std::vector<std::string> openStructureMarks(const State& s);

// Applies the hooks, logs, applies the state and sets the pending error.
// Returns the error of the call (0 when it succeeded).
uint16_t finishCall(Call& c, ErrorRoute route);
// The failure hook for a call (counts the call).
uint16_t hookedFailure(uint16_t number);

template <typename Build>
uint16_t recordElement(PVPICTURE pic, uint16_t number, Build build,
                       ErrorRoute route = ErrorRoute::Pending) noexcept {
    try {
        Guard guard(libraryMutex());
        PictureRecord* p = findPicture(pic);
        if (!p) return PV_ERR_BAD_PICTURE;
        Call c(*p, number);
        c.fail(hookedFailure(number));
        try {
            build(c);
        } catch (const std::bad_alloc&) {
            c.fail(PV_ERR_NO_MEMORY);
        }
        return finishCall(c, route);
    } catch (...) {
        return PV_ERR_NO_MEMORY;
    }
}

}  // namespace pvgdi

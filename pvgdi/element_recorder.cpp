/*
 * Turns the arguments of a call into a stored element with its log text, then completes the call.
 * The Call helpers collect values in e and text and note a failure in error without throwing.
 * finishCall runs the checks, writes the log, applies the element to the state or marks it failed,
 * and packs it into the picture's store. recordElement holds the library lock around all of this.
 */
#include "pvgdi/element_recorder.h"

#include <cstring>

#include "pvgdi/test_hooks.h"

namespace pvgdi {

// memcpy reads the slot whatever its alignment. With an integer VDC just the first two bytes of x
// and of y count.
Point Call::decode(const PVPoint& slot) const {
    Point p;
    if (realVdc()) {
        std::memcpy(&p.x, slot.x, sizeof p.x);
        std::memcpy(&p.y, slot.y, sizeof p.y);
    } else {
        int16_t x = 0, y = 0;
        std::memcpy(&x, slot.x, sizeof x);
        std::memcpy(&y, slot.y, sizeof y);
        p.x = x;
        p.y = y;
    }
    return p;
}

void Call::integer(int32_t v) {
    e.ints.push_back(v);
    text.integer(v);
}

void Call::real(double v) {
    e.reals.push_back(v);
    text.real(v);
}

bool Call::points(const PVPoint* slots, size_t n) {
    if (!slots) {
        fail(PV_ERR_NULL_ARGUMENT);
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        Point p = decode(slots[i]);
        e.points.push_back(p);
        text.point(p, realVdc());
    }
    return true;
}

bool Call::pointList(int32_t count, const PVPoint* slots) {
    if (count < 0) {
        text.integer(count);
        fail(PV_ERR_BAD_COUNT);
        return false;
    }
    if (count > kMaxPoints) {
        text.integer(count);
        fail(PV_ERR_LIMIT);
        return false;
    }
    text.integer(count);
    // Returning here lets an empty list come with a null pointer, which points would refuse.
    if (count == 0) return true;
    return points(slots, static_cast<size_t>(count));
}

void Call::string(const char* s, bool required) {
    std::string v;
    if (!s) {
        if (required) fail(PV_ERR_NULL_ARGUMENT);
    } else {
        // A longer string is cut at the limit without an error.
        size_t n = strnlen(s, kMaxStringBytes);
        v.assign(s, n);
    }
    text.quoted(v);
    e.strings.push_back(std::move(v));
}

uint16_t hookedFailure(uint16_t number) { return hooks::elementFailure(number); }

uint16_t finishCall(Call& c, ErrorRoute route) {
    PictureRecord& p = c.picture();
    // A call that has already failed keeps its error. The checks run before the log is written so
    // that an error they set is logged too.
    if (!c.error) checkElement(c);
    if (wantsLines(p)) {
        test::LogLine line;
        line.number = c.e.number;
        line.name = elementName(c.e.number);
        line.text = c.text.str();
        appendLog(p, std::move(line));
    }
    for (const std::string& m : c.marks()) {
        test::LogLine mark;
        mark.number = c.e.number;
        mark.name = elementName(c.e.number);
        mark.text = m;
        mark.mark = true;
        appendLog(p, std::move(mark));
    }
    if (c.error) {
        c.e.failed = true;
        test::LogLine mark;
        mark.number = c.e.number;
        mark.name = elementName(c.e.number);
        mark.text = "error " + std::to_string(c.error);
        mark.mark = true;
        appendLog(p, std::move(mark));
        // A failure that is still pending is not overwritten, so the caller learns of the first
        // one.
        if (route == ErrorRoute::Pending && !p.pending.set) {
            p.pending.set = true;
            p.pending.error = c.error;
            p.pending.element = c.e.number;
        }
    } else {
        p.state.apply(c.e);
    }
    uint16_t err = c.error;
    p.elements.append(c.e);
    return err;
}

}  // namespace pvgdi

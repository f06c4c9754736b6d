// The text of an element's arguments in the log (see pvgdi_test.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pvgdi/picture_model.h"

namespace pvgdi {

class ArgText {
public:
    void integer(int64_t v);
    void real(double v);
    void point(const Point& p, bool realVdc);
    void pointList(const std::vector<Point>& points, bool realVdc);  // count, then the points
    void quoted(const std::string& s);
    void rgb(int32_t r, int32_t g, int32_t b);
    void bytes(const uint8_t* data, size_t size);  // "bytes=N" and hex or fnv
    void token(const std::string& t);              // as it stands
    const std::string& str() const { return s_; }
    // From now on adds nothing (the text is not wanted).
    void off() { on_ = false; }

private:
    void separate();
    std::string s_;
    bool on_ = true;
};

// "%.6g" without a locale.
std::string formatReal(double v);
uint32_t fnv1a(const uint8_t* data, size_t size);

}  // namespace pvgdi

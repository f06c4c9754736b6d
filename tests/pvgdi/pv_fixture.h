// Shared set-up of the rendering-library tests: a clean library, a picture
// inside its body, and points in slots.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pvgdi/pvgdi9.h"
#include "pvgdi/pvgdi_test.h"

namespace pvtest {

inline PVPoint ip(int16_t x, int16_t y) { return pv_int_point(x, y); }
inline PVPoint rp(double x, double y) { return pv_real_point(x, y); }

class PvTest : public ::testing::Test {
protected:
    void SetUp() override {
        pvgdi::test::reset();
        W16_FailAllocationAfter(0);
        handles_ = W16_LiveHandleCount();
    }
    void TearDown() override {
        if (pic_) PV_DestroyPicture(pic_);
        pvgdi::test::reset();
        EXPECT_EQ(pvgdi::test::livePictures(), 0u) << "a test left a picture";
        EXPECT_EQ(pvgdi::test::liveStreams(), 0u) << "a test left a stream";
        EXPECT_EQ(pvgdi::test::liveStatuses(), 0u) << "a test left a status object";
        EXPECT_EQ(W16_LiveHandleCount(), handles_) << "a test leaked Win16 handles";
    }

    // A picture with the descriptors both readers send, inside its body.
    PVPICTURE bodyPicture(int16_t vdcType = 0) {
        pic_ = PV_CreatePicture(0, 0);
        PV_VdcType(pic_, vdcType);
        PV_BeginPicture(pic_, "");
        PVPoint ext[2] = {vdcType ? rp(0, 0) : ip(0, 0), vdcType ? rp(1000, 500) : ip(1000, 500)};
        PV_VdcExtent(pic_, ext);
        PV_BeginPictureBody(pic_);
        return pic_;
    }

    // The log lines after the preamble that bodyPicture wrote.
    std::vector<std::string> linesAfterBody() const {
        std::vector<std::string> all = pvgdi::test::lastPictureLines();
        std::vector<std::string> out;
        bool seen = false;
        for (const std::string& l : all) {
            if (seen) out.push_back(l);
            if (l == "4 BEGIN PICTURE BODY") seen = true;
        }
        return out;
    }

    PVPICTURE pic_ = 0;
    uint32_t handles_ = 0;
};

}  // namespace pvtest

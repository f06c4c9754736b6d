// A test of the shell: its own application and configuration directories
// (no profile unless the test writes one), a fresh test reader and fresh
// rendering-library hooks, and a leak check of handles at the end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pvgdi/pvgdi_test.h"
#include "tests/common/temp_dir.h"
#include "tests/wpg/test_reader.h"
#include "win16/win16.h"

namespace wpgtest {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(appDir());
        std::filesystem::create_directories(configDir());
        W16_SetAppDir(appDir().c_str());
        W16_SetConfigDir(configDir().c_str());
        resetReader();
        handles_ = W16_LiveHandleCount();
        metafiles_ = W16_LiveMetaFileCount();
    }
    void TearDown() override {
        EXPECT_EQ(W16_LiveHandleCount(), handles_) << "handles leaked";
        EXPECT_EQ(W16_LiveMetaFileCount(), metafiles_) << "metafiles leaked";
        EXPECT_EQ(pvgdi::test::livePictures(), 0u);
        EXPECT_EQ(pvgdi::test::liveStatuses(), 0u);
        EXPECT_EQ(pvgdi::test::liveStreams(), 0u);
        pvgdi::test::reset();
        W16_SetConfigDir(nullptr);
        W16_SetAppDir(nullptr);
    }

    std::string appDir() const { return dir_.file("app"); }
    std::string configDir() const { return dir_.file("config"); }
    void writeConfig(const std::string& name, const std::string& text) const {
        std::ofstream(configDir() + "/" + name, std::ios::binary) << text;
    }

    qptest::TempDir dir_;
    uint32_t handles_ = 0;
    uint32_t metafiles_ = 0;
};

}  // namespace wpgtest

// The library's live objects: pictures with their logs and devices, and
// the status objects. One recursive lock guards them all.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "pvgdi/element_store.h"
#include "pvgdi/picture_model.h"
#include "pvgdi/pvgdi9.h"
#include "pvgdi/pvgdi_test.h"

namespace pvgdi {

std::recursive_mutex& libraryMutex();
using Guard = std::lock_guard<std::recursive_mutex>;

struct PendingError {
    bool set = false;
    uint16_t error = 0;
    uint16_t element = 0;
};

struct Device {
    bool open = false;
    bool started = false;
    bool finished = false;
    bool closed = false;
    std::string outputName;
    HostCallbackBlock* block = nullptr;
};

struct PictureRecord {
    uint16_t handle = 0;
    ElementStore elements;  // every call, for the metafile and the tests
    State state;
    // The log: every line while the tests watch (see test_hooks.h), else
    // the marks only.
    std::vector<test::LogLine> log;
    PendingError pending;
    Device device;
    std::set<int32_t> markedPatterns;  // undefined pattern indexes already marked
    std::FILE* logFile = nullptr;
    bool retired = false;
};

// Issues 16-bit handles round-robin over 1..65535, skipping live ones, so
// that a freed value comes back only after the others were used.
class HandleIssuer {
public:
    template <typename Live>
    uint16_t issue(Live isLive) {
        for (uint32_t tries = 0; tries < 65535; ++tries) {
            next_ = static_cast<uint16_t>(next_ + 1);
            if (next_ == 0) continue;
            if (!isLive(next_)) return next_;
        }
        return 0;
    }

private:
    uint16_t next_ = 0;
};

// ---- pictures (picture_registry.cpp) --------------------------------------------
PictureRecord* findPicture(uint16_t h);
// Takes ownership; 0 when no handle is left.
uint16_t addPicture(std::unique_ptr<PictureRecord> record);
// Removes the picture; its log and elements stay in the history (the
// elements only while the tests watch).
void retirePicture(uint16_t h);
uint32_t livePictureCount();
// True when the lines of the picture's calls are wanted: the tests watch
// or a PVGDI9_LOG file is open.
bool wantsLines(const PictureRecord& p);
// Appends a line to the picture's log (and to the PVGDI9_LOG file).
void appendLog(PictureRecord& p, test::LogLine line);
// Opens the PVGDI9_LOG file for a new picture, when the variable is set.
void openLogFile(PictureRecord& p);
void closeLogFile(PictureRecord& p);
// History of retired and live pictures, oldest first.
std::vector<const PictureRecord*> pictureHistory();
void clearHistory();

// ---- status objects (status.cpp) ----------------------------------------------------
bool statusCancelled(uint16_t h);
uint32_t liveStatusCount();

// ---- input streams (input_stream.cpp) -------------------------------------------------
uint32_t liveStreamCount();

// ---- names (element_names.cpp) ----------------------------------------------------------
const char* elementName(uint16_t number);

}  // namespace pvgdi

// Hook state and the test interface of pvgdi_test.h.
#include "pvgdi/test_hooks.h"

#include <map>
#include <utility>

#include "pvgdi/library_state.h"

namespace pvgdi {

namespace {

struct ElementFailure {
    uint16_t element;
    uint32_t remaining;  // calls until the failing one
    uint16_t error;
};

// One object holds every hook and record, so reset can clear them all by assigning a fresh one.
// The defaults therefore have to mean "hook not set".
struct Hooks {
    std::vector<ElementFailure> failures;
    uint16_t deviceClose = 0;
    uint32_t cancelAt = 0;  // 0: never
    uint32_t progressCalls = 0;
    // A separate flag is needed because 0 is itself a valid busy word to answer.
    bool hasBusy = false;
    uint16_t busy = 0;
    uint32_t version = 0;
    std::map<std::pair<uint16_t, int16_t>, int16_t> inquiries;
    bool zeroUpi = false;
    std::vector<test::StatusCall> statusCalls;
    std::vector<uint8_t> lastMetafile;
};

Hooks& state() {
    static Hooks h;
    return h;
}

// Kept outside Hooks so that the assignment in reset doesn't turn it off. Nothing here sets it
// back to false: once a test has used the interface, recording stays on for the life of the
// process.
bool& watchFlag() {
    static bool on = false;
    return on;
}

void watch() { watchFlag() = true; }

}  // namespace

namespace hooks {

bool watching() {
    Guard g(libraryMutex());
    return watchFlag();
}

// Each call uses up one count of an armed entry. Armed with count 3, the first two calls for that
// element return 0, the third returns the error, and the entry is gone afterwards.
uint16_t elementFailure(uint16_t element) {
    Guard g(libraryMutex());
    auto& fs = state().failures;
    for (auto it = fs.begin(); it != fs.end(); ++it) {
        if (it->element != element) continue;
        if (--it->remaining == 0) {
            // Copy the error first, since erase destroys the entry and invalidates the iterator;
            // the immediate return keeps the loop from using it again.
            uint16_t error = it->error;
            fs.erase(it);
            return error;
        }
    }
    return 0;
}

uint16_t deviceCloseFailure() {
    Guard g(libraryMutex());
    return state().deviceClose;
}

bool progressCancels() {
    Guard g(libraryMutex());
    Hooks& h = state();
    // Counts even when no cancel is armed; cancelAtProgress sets the count back to zero. With
    // cancelAt 3, calls 1 and 2 answer false, and the third and all later ones true.
    ++h.progressCalls;
    return h.cancelAt != 0 && h.progressCalls >= h.cancelAt;
}

bool busyWord(uint16_t* word) {
    Guard g(libraryMutex());
    // When no word is set, the caller's variable is left untouched.
    if (!state().hasBusy) return false;
    *word = state().busy;
    return true;
}

uint32_t versionOverride() {
    Guard g(libraryMutex());
    return state().version;
}

int16_t inquiryAnswer(uint16_t element, int16_t id) {
    Guard g(libraryMutex());
    // find is used instead of operator[] so that a mere question doesn't add an entry to the map.
    auto it = state().inquiries.find({element, id});
    return it == state().inquiries.end() ? 0 : it->second;
}

bool zeroUnitsPerInch() {
    Guard g(libraryMutex());
    return state().zeroUpi;
}

void recordStatusCall(const test::StatusCall& call) {
    Guard g(libraryMutex());
    if (!watchFlag()) return;
    auto& calls = state().statusCalls;
    // The cap bounds memory in long runs: the first 100000 calls are kept and later ones dropped.
    if (calls.size() < 100000) calls.push_back(call);
}

// Takes the bytes by value so that they can be moved into the store; outside a test they are
// simply discarded.
void setLastMetafile(std::vector<uint8_t> bytes) {
    Guard g(libraryMutex());
    if (watchFlag()) state().lastMetafile = std::move(bytes);
}

}  // namespace hooks

namespace test {

std::string LogLine::line() const {
    std::string s;
    if (mark) s = "! ";
    s += std::to_string(number);
    s += ' ';
    s += name;
    if (!text.empty()) {
        s += ' ';
        s += text;
    }
    return s;
}

std::vector<std::vector<LogLine>> pictureLogs() {
    Guard g(libraryMutex());
    std::vector<std::vector<LogLine>> logs;
    // The history holds pointers to records, so the logs are copied while the lock is held. The
    // caller's copy then stays valid when the history changes.
    for (const PictureRecord* p : pictureHistory()) logs.push_back(p->log);
    return logs;
}

std::vector<LogLine> lastPictureLog() {
    Guard g(libraryMutex());
    auto h = pictureHistory();
    if (h.empty()) return {};
    return h.back()->log;
}

std::vector<std::string> lastPictureLines() {
    std::vector<std::string> lines;
    // Works on the copy returned by lastPictureLog, so the lines are formatted without holding the
    // lock.
    for (const LogLine& l : lastPictureLog()) lines.push_back(l.line());
    return lines;
}

std::vector<std::string> lastPictureMarks() {
    std::vector<std::string> lines;
    for (const LogLine& l : lastPictureLog()) {
        if (l.mark) lines.push_back(l.line());
    }
    return lines;
}

Picture lastPictureModel() {
    Guard g(libraryMutex());
    auto h = pictureHistory();
    // With no picture yet, the caller gets a default Picture, which can't be told from an error by
    // any return code.
    if (h.empty()) return {};
    Picture p;
    p.handle = h.back()->handle;
    p.elements = h.back()->elements.elements();
    return p;
}

std::vector<StatusCall> statusCalls() {
    Guard g(libraryMutex());
    return state().statusCalls;
}

std::vector<uint8_t> lastMetafile() {
    Guard g(libraryMutex());
    return state().lastMetafile;
}

void reset() {
    Guard g(libraryMutex());
    // Armed failures and counters go together with the records, so nothing armed by one test
    // reaches the next.
    state() = Hooks{};
    clearHistory();
    watch();
}

void failElement(uint16_t element, uint32_t count, uint16_t error) {
    Guard g(libraryMutex());
    watch();
    // A count of 0 arms nothing, because the decrement in elementFailure would wrap it to
    // 4294967295. The call still turns recording on.
    if (count == 0) return;
    state().failures.push_back(ElementFailure{element, count, error});
}

void failDeviceClose(uint16_t error) {
    Guard g(libraryMutex());
    watch();
    // Stays in force for every close until it is set to 0 or reset is called.
    state().deviceClose = error;
}

void cancelAtProgress(uint32_t count) {
    Guard g(libraryMutex());
    watch();
    state().cancelAt = count;
    // Restarting the count makes "from now" true however many progress calls came before. A count
    // of 0 disarms the cancel.
    state().progressCalls = 0;
}

void setBusyWord(uint16_t word) {
    Guard g(libraryMutex());
    watch();
    // Only reset clears this flag; setting word 0 makes the answer 0 and does not remove the hook.
    state().hasBusy = true;
    state().busy = word;
}

void setVersion(uint32_t version) {
    Guard g(libraryMutex());
    watch();
    state().version = version;
}

void setInquiryAnswer(uint16_t element, int16_t id, int16_t answer) {
    Guard g(libraryMutex());
    watch();
    // A second answer for the same element and id replaces the first.
    state().inquiries[{element, id}] = answer;
}

void forceZeroUnitsPerInch(bool on) {
    Guard g(libraryMutex());
    watch();
    state().zeroUpi = on;
}

uint32_t livePictures() { return livePictureCount(); }
uint32_t liveStreams() { return liveStreamCount(); }
uint32_t liveStatuses() { return liveStatusCount(); }

}  // namespace test

}  // namespace pvgdi

// Live pictures by handle, the history of their logs, and the log file.
#include <cstdlib>
#include <deque>
#include <map>

#include "pvgdi/library_state.h"
#include "pvgdi/test_hooks.h"

namespace pvgdi {

namespace {

// Limit on retired records only; live pictures are not counted against it.
constexpr size_t kRetiredKept = 32;

// all owns the records and live only points to them. Each record has its own allocation, so
// erasing others from the deque does not move it.
struct Registry {
    std::deque<std::unique_ptr<PictureRecord>> all;  // creation order
    std::map<uint16_t, PictureRecord*> live;
    HandleIssuer issuer;
    std::set<std::string> logFilesStarted;  // PVGDI9_LOG files emptied by this process
};

Registry& registry() {
    static Registry r;
    return r;
}

// Walks from the oldest record, so with 34 retired the two oldest go and live ones between them
// are stepped over.
void trimRetired(Registry& r) {
    size_t retired = 0;
    for (const auto& p : r.all) retired += p->retired ? 1 : 0;
    for (auto it = r.all.begin(); it != r.all.end() && retired > kRetiredKept;) {
        if ((*it)->retired) {
            it = r.all.erase(it);
            --retired;
        } else {
            ++it;
        }
    }
}

}  // namespace

// Recursive because functions such as livePictureCount() lock it themselves and may be called by a
// thread that already holds it.
std::recursive_mutex& libraryMutex() {
    static std::recursive_mutex m;
    return m;
}

PictureRecord* findPicture(uint16_t h) {
    Registry& r = registry();
    auto it = r.live.find(h);
    return it == r.live.end() ? nullptr : it->second;
}

uint16_t addPicture(std::unique_ptr<PictureRecord> record) {
    Registry& r = registry();
    // Only live handles are skipped, so a retired record in the history may carry the same number
    // as a newer picture.
    uint16_t h = r.issuer.issue([&r](uint16_t v) { return r.live.count(v) != 0; });
    if (!h) return 0;
    record->handle = h;
    r.live[h] = record.get();
    r.all.push_back(std::move(record));
    return h;
}

void retirePicture(uint16_t h) {
    Registry& r = registry();
    auto it = r.live.find(h);
    if (it == r.live.end()) return;
    closeLogFile(*it->second);
    if (!hooks::watching()) it->second->elements.clear();
    it->second->retired = true;
    // The entry must leave the live map before trimming, which may delete this very record and
    // would leave a dangling pointer.
    r.live.erase(it);
    trimRetired(r);
}

uint32_t livePictureCount() {
    Guard g(libraryMutex());
    return static_cast<uint32_t>(registry().live.size());
}

void openLogFile(PictureRecord& p) {
    const char* name = std::getenv("PVGDI9_LOG");
    if (!name || !*name) return;
    Registry& r = registry();
    // The first picture to use a name empties the file; later ones in the same process append to
    // it.
    bool first = r.logFilesStarted.insert(name).second;
    // If the open fails, logFile stays null and the picture simply runs without a file.
    p.logFile = std::fopen(name, first ? "w" : "a");
}

void closeLogFile(PictureRecord& p) {
    if (!p.logFile) return;
    std::fclose(p.logFile);
    p.logFile = nullptr;
}

bool wantsLines(const PictureRecord& p) { return p.logFile || hooks::watching(); }

void appendLog(PictureRecord& p, test::LogLine line) {
    if (p.logFile) {
        std::string text = line.line();
        text += '\n';
        std::fputs(text.c_str(), p.logFile);
    }
    // The file gets every line passed in, memory only marks unless the tests watch. This comes
    // last because it moves the line away.
    if (line.mark || hooks::watching()) p.log.push_back(std::move(line));
}

// The pointers are borrowed: retiring a picture or calling clearHistory() may delete the records
// behind them.
std::vector<const PictureRecord*> pictureHistory() {
    std::vector<const PictureRecord*> v;
    for (const auto& p : registry().all) v.push_back(p.get());
    return v;
}

void clearHistory() {
    Registry& r = registry();
    for (auto it = r.all.begin(); it != r.all.end();) {
        // Live records must stay, because the live map still points to them.
        if ((*it)->retired) {
            it = r.all.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace pvgdi

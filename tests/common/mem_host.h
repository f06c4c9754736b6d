// In-memory host streams (one can be made to fail its writes) and a command
// table with a message-box recorder for a filter's tests, handed over as
// global-memory handles the way the host hands over its tables.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "blackbox/filter_info.h"
#include "blackbox/wire/callbacks.h"
#include "win16/win16.h"

namespace qptest {

// Keeps host streams in memory so that a filter's tests can give it input, collect what it writes
// and make chosen calls fail. TestHost empties the one Pool, adds a closed document stream and
// puts the Mem functions and RecordMessage into the callback tables that its info names. A
// HostStream here is a plain pointer to a MemFile owned by the Pool. Reading, writing and seeking
// fail with 1 until MemOpen has opened the stream.
struct MemFile {
    std::vector<uint8_t> data;
    size_t pos = 0;
    bool open = false;
    bool temporary = false;
    int16_t openAnswer = 0;  // what OpenStream answers
    bool failWrites = false;
    uint16_t lastOpenMode = 0;
    int opens = 0;
    int removes = 0;
};

// Every stream of a test, the document first; temporaries are added by
// CreateTempStream. One pool per process, reset by each TestHost.
struct Pool {
    std::vector<std::unique_ptr<MemFile>> files;
    bool failTemp = false;
    std::vector<std::string> messages;
    std::vector<uint32_t> styles;
    std::string appDir;  // served by CreateStreambyID when set
};

inline Pool& ThePool() {
    static Pool pool;
    return pool;
}

inline MemFile* F(HostStream s) { return static_cast<MemFile*>(s); }

// The mode and the count are recorded first, so a refused open is counted too; a nonzero
// openAnswer leaves open, pos and data alone. Mode bit 0x1000 empties the data, otherwise it is
// kept.
inline int16_t MemOpen(HostStream s, uint16_t mode) {
    F(s)->lastOpenMode = mode;
    ++F(s)->opens;
    if (F(s)->openAnswer != 0) return F(s)->openAnswer;
    F(s)->open = true;
    F(s)->pos = 0;
    if (mode & 0x1000) F(s)->data.clear();
    return 0;
}
inline int16_t MemClose(HostStream s) {
    F(s)->open = false;
    return 0;
}
// An origin other than kSeekEnd and kSeekCur counts from the start. With 10 bytes of data, -4 from
// the end gives 6, while -11 gives -1, fails and leaves pos alone. A position past the end is
// allowed: MemRead then gets nothing and MemWrite fills the gap with zeros.
inline int16_t MemSeek(HostStream s, int32_t offset, int16_t origin) {
    if (!F(s)->open) return 1;
    const int64_t base = origin == kSeekEnd ? static_cast<int64_t>(F(s)->data.size())
                         : origin == kSeekCur ? static_cast<int64_t>(F(s)->pos)
                                              : 0;
    if (base + offset < 0) return 1;
    F(s)->pos = static_cast<size_t>(base + offset);
    return 0;
}
inline int16_t MemSeekEnd(HostStream s) { return MemSeek(s, 0, kSeekEnd); }
inline int16_t MemSeekBegin(HostStream s) { return MemSeek(s, 0, kSeekSet); }
inline int16_t MemPosition(HostStream s, uint32_t* at) {
    if (!F(s)->open) return 1;
    *at = static_cast<uint32_t>(F(s)->pos);
    return 0;
}
inline int16_t MemRemove(HostStream s) {
    F(s)->open = false;
    F(s)->data.clear();
    ++F(s)->removes;
    return 0;
}
// Running out of data is no error: the answer is 0 and got tells how much came. With 10 bytes, pos
// 8 and count 5, two bytes are copied; the next call gets 0.
inline int16_t MemRead(HostStream s, void* buffer, uint32_t count, uint32_t* got) {
    MemFile* f = F(s);
    *got = 0;
    if (!f->open) return 1;
    const size_t left = f->pos < f->data.size() ? f->data.size() - f->pos : 0;
    const size_t n = count < left ? count : left;
    if (n) std::memcpy(buffer, f->data.data() + f->pos, n);
    f->pos += n;
    *got = static_cast<uint32_t>(n);
    return 0;
}
inline int16_t MemWrite(HostStream s, const void* buffer, uint32_t count) {
    MemFile* f = F(s);
    if (!f->open || f->failWrites) return 1;
    // Grows only for the part past the end, so a write in the middle overwrites and keeps what
    // follows.
    if (f->pos + count > f->data.size()) f->data.resize(f->pos + count);
    if (count) std::memcpy(f->data.data() + f->pos, buffer, count);
    f->pos += count;
    return 0;
}
// The new stream is closed, so it has to be opened before use. It stays in the pool after
// MemRemove, until the next TestHost.
inline HostStream MemTemp() {
    Pool& pool = ThePool();
    if (pool.failTemp) return nullptr;
    pool.files.push_back(std::make_unique<MemFile>());
    pool.files.back()->temporary = true;
    return pool.files.back().get();
}

// A file of the application directory, read whole into a stream of the
// pool; null when there is none or no directory is served.
inline HostStream MemAppFile(uint16_t directory, const char* name) {
    Pool& pool = ThePool();
    if (directory != DIRECTORY_APP || pool.appDir.empty() || name == nullptr) return nullptr;
    std::FILE* file = std::fopen((pool.appDir + "/" + name).c_str(), "rb");
    if (file == nullptr) return nullptr;
    auto f = std::make_unique<MemFile>();
    uint8_t buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) f->data.insert(f->data.end(), buffer, buffer + n);
    std::fclose(file);
    pool.files.push_back(std::move(f));
    return pool.files.back().get();
}
inline int16_t MemDestroy(HostStream) { return 0; }

inline int16_t RecordMessage(uint32_t, const char* text, const char*, uint32_t style) {
    ThePool().messages.push_back(text ? text : "");
    ThePool().styles.push_back(style);
    return IDOK;
}

// The document stream, both tables under handles, and a filter
// information that names them, the instance and the filter number.
class TestHost {
public:
    explicit TestHost(HINSTANCE instance = 0, uint16_t filterNumber = 0) : info(nullptr, 0, instance) {
        Pool& pool = ThePool();
        pool.files.clear();
        pool.failTemp = false;
        pool.messages.clear();
        pool.styles.clear();
        pool.appDir.clear();
        pool.files.push_back(std::make_unique<MemFile>());
        document = pool.files.back().get();

        STREAMCALLBACKS streams = {};
        streams.StreamObj = document;
        streams.OpenStream = MemOpen;
        streams.CloseStream = MemClose;
        streams.SeekStream = MemSeek;
        streams.SeekToEndStream = MemSeekEnd;
        streams.SeekToBeginStream = MemSeekBegin;
        streams.GetPositionStream = MemPosition;
        streams.RemoveStream = MemRemove;
        streams.ReadStream = MemRead;
        streams.WriteStream = MemWrite;
        streams.CreateTempStream = MemTemp;
        streamHandle = Put(&streams, sizeof streams);
        CMDBLKCALLBACKS commands = {};
        commands.CBMessageBox = RecordMessage;
        commandHandle = Put(&commands, sizeof commands);

        info.chStreamCallbacks = streamHandle;
        info.hfcmdcallbacks = commandHandle;
        info.cFilterNumber = filterNumber;
    }
    ~TestHost() {
        GlobalFree(streamHandle);
        GlobalFree(commandHandle);
    }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // Code-set tables and other files of `dir` open by name as the host's
    // application directory (without it the table has no such callback).
    void ServeAppDir(const std::string& dir) {
        ThePool().appDir = dir;
        auto* streams = static_cast<STREAMCALLBACKS*>(GlobalLock(streamHandle));
        streams->CreateStreambyID = MemAppFile;
        streams->DestroyStream = MemDestroy;
        GlobalUnlock(streamHandle);
    }

    // The low byte of GlobalFlags is the lock count, so 0 after a filter has run means that its
    // locks on the table were released.
    uint8_t StreamTableLocks() const { return static_cast<uint8_t>(GlobalFlags(streamHandle) & 0xFF); }
    // The temporaries made so far, oldest first.
    std::vector<MemFile*> Temporaries() const {
        std::vector<MemFile*> out;
        for (auto& f : ThePool().files)
            if (f->temporary) out.push_back(f.get());
        return out;
    }

    MemFile* document;
    HGLOBAL streamHandle;
    HGLOBAL commandHandle;
    CFilterInformation info;

private:
    // Copies the table into a movable block, so the caller's local may go; the unlock brings the
    // lock count back to 0 before a filter sees the handle.
    static HGLOBAL Put(const void* table, size_t size) {
        HGLOBAL h = GlobalAlloc(GHND, static_cast<uint32_t>(size));
        std::memcpy(GlobalLock(h), table, size);
        GlobalUnlock(h);
        return h;
    }
};

// Little-endian byte builders for hand-written files.
inline void Bytes(std::vector<uint8_t>& out, std::initializer_list<uint8_t> b) { out.insert(out.end(), b); }
inline void W16(std::vector<uint8_t>& out, uint16_t v) { Bytes(out, {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}); }
inline void W32(std::vector<uint8_t>& out, uint32_t v) {
    Bytes(out, {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                static_cast<uint8_t>(v >> 24)});
}

// Codes as hand bytes.
inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
inline std::vector<uint8_t> Chars(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
inline void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}
// The word v at offset of b, which grows to hold it.
inline void PutWord(std::vector<uint8_t>& b, size_t offset, uint16_t v) {
    // With 3 bytes and offset 4, b grows to 6 and the byte between is zero.
    if (b.size() < offset + 2) b.resize(offset + 2);
    b[offset] = static_cast<uint8_t>(v);
    b[offset + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace qptest

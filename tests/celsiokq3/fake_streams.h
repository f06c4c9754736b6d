// An in-memory stream behind a STREAMCALLBACKS table, for the worksheet
// classes' tests: the stream object handed to the callbacks is the MemStream.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "blackbox/wire/callbacks.h"

namespace wsfake {

// Keeps a stream's bytes in a vector and serves the stream callbacks from it, so that a test can
// look at what arrived and how the stream was used. Table puts the MemStream's address into
// StreamObj and the functions below into the slots; each of them gets that address back as a
// HostStream and casts it with M. Reads, writes and seeks share the one position pos, so a read
// right after a write starts where the write ended. The table holds the bare address, so the
// MemStream must outlive it.
struct MemStream {
    std::vector<uint8_t> data;
    size_t pos = 0;
    bool open = false;
    int16_t openAnswer = 0;     // what OpenStream answers
    uint16_t openMode = 0xFFFF;
    uint32_t readChunk = 0;     // at most this many bytes per ReadStream (0: no limit)
    MemStream* sibling = nullptr;
    std::string siblingExtension;
    int closes = 0;
    int removes = 0;
    int reads = 0;
    int writes = 0;
};

inline MemStream* M(HostStream s) { return static_cast<MemStream*>(s); }

inline int16_t Open(HostStream s, uint16_t mode) {
    // The mode is noted before the answer is looked at, so a refused open still shows which mode
    // was asked for, while open and pos stay as they were.
    M(s)->openMode = mode;
    if (M(s)->openAnswer != 0) return M(s)->openAnswer;
    M(s)->open = true;
    M(s)->pos = 0;
    return 0;
}
inline int16_t Close(HostStream s) {
    M(s)->open = false;
    ++M(s)->closes;
    return 0;
}
inline int16_t Remove(HostStream s) {
    M(s)->open = false;
    ++M(s)->removes;
    return 0;
}
inline int16_t Seek(HostStream s, int32_t offset, int16_t origin) {
    const int64_t base = origin == kSeekEnd ? static_cast<int64_t>(M(s)->data.size())
                         : origin == kSeekCur ? static_cast<int64_t>(M(s)->pos)
                                              : 0;
    // Only a negative target is refused, and pos is then unchanged. A target past the end is
    // accepted.
    if (base + offset < 0) return 1;
    M(s)->pos = static_cast<size_t>(base + offset);
    return 0;
}
inline int16_t SeekEnd(HostStream s) { return Seek(s, 0, kSeekEnd); }
inline int16_t SeekBegin(HostStream s) { return Seek(s, 0, kSeekSet); }
inline int16_t Position(HostStream s, uint32_t* at) {
    *at = static_cast<uint32_t>(M(s)->pos);
    return 0;
}
inline int16_t Read(HostStream s, void* buffer, uint32_t count, uint32_t* got) {
    MemStream* m = M(s);
    ++m->reads;
    if (m->readChunk != 0) count = std::min(count, m->readChunk);
    // After a seek past the end pos exceeds the size, and the plain unsigned subtraction would
    // wrap to a huge count.
    const size_t left = m->pos < m->data.size() ? m->data.size() - m->pos : 0;
    const size_t n = std::min<size_t>(count, left);
    if (n > 0) std::memcpy(buffer, m->data.data() + m->pos, n);
    m->pos += n;
    *got = static_cast<uint32_t>(n);
    return 0;
}
inline int16_t Write(HostStream s, const void* buffer, uint32_t count) {
    MemStream* m = M(s);
    ++m->writes;
    // Writing 2 bytes at pos 5 of a 3-byte stream makes it 7 long, with bytes 3 and 4 zero.
    if (m->pos + count > m->data.size()) m->data.resize(m->pos + count);
    std::memcpy(m->data.data() + m->pos, buffer, count);
    m->pos += count;
    return 0;
}
inline HostStream Sibling(HostStream s, const char* extension) {
    M(s)->siblingExtension = extension ? extension : "";
    return M(s)->sibling;
}
inline HostStream NoTemp() { return nullptr; }

inline STREAMCALLBACKS Table(MemStream* document) {
    // The empty braces leave null any slot not set below.
    STREAMCALLBACKS t{};
    t.StreamObj = document;
    t.OpenStream = Open;
    t.CloseStream = Close;
    t.SeekStream = Seek;
    t.SeekToEndStream = SeekEnd;
    t.SeekToBeginStream = SeekBegin;
    t.GetPositionStream = Position;
    t.RemoveStream = Remove;
    t.ReadStream = Read;
    t.WriteStream = Write;
    t.CreateSiblingStream = Sibling;
    t.CreateTempStream = NoTemp;
    return t;
}

// Little-endian record bytes, written here independently of the encoder.
inline void PutRecord(std::vector<uint8_t>& out, uint16_t type, const std::vector<uint8_t>& payload) {
    // Type 0x13 with 4 payload bytes starts 13 00 04 00. The length has two bytes, so a payload
    // may have at most 65535.
    out.push_back(static_cast<uint8_t>(type & 0xFF));
    out.push_back(static_cast<uint8_t>(type >> 8));
    const size_t n = payload.size();
    out.push_back(static_cast<uint8_t>(n & 0xFF));
    out.push_back(static_cast<uint8_t>((n >> 8) & 0xFF));
    out.insert(out.end(), payload.begin(), payload.end());
}

}  // namespace wsfake

/*
 * Stores a growing run of bytes in separately allocated chunks and reads them back in order. Every
 * chunk but the last is full, so used_ describes the last one and size_ the whole. A reader keeps
 * its own position and moves to the next chunk when it needs another byte. A releasing reader
 * leaves null pointers behind, so what it has passed cannot be read again.
 */
#include "pvgdi/chunked_bytes.h"

#include <algorithm>
#include <cstring>

namespace pvgdi {

// Doubling spares the list a reallocation for each new chunk.
void ChunkedBytes::roomForChunks(size_t extra) {
    size_t want = chunks_.size() + extra;
    if (want > chunks_.capacity()) chunks_.reserve(std::max(want, 2 * chunks_.capacity()));
}

void ChunkedBytes::addChunk() {
    roomForChunks(1);
    chunks_.emplace_back(new uint8_t[kChunkBytes]);
    used_ = 0;
}

void ChunkedBytes::append(const uint8_t* data, size_t n) {
    size_t room = chunks_.empty() ? 0 : kChunkBytes - used_;
    if (n > room) {
        // Every chunk first, so that running out of memory adds nothing.
        size_t extra = (n - room + kChunkBytes - 1) / kChunkBytes;
        // Rounded up: room 100 and n 70000 leave 69900 bytes, which take 2 chunks, the second
        // holding 4364.
        roomForChunks(extra);
        std::vector<std::unique_ptr<uint8_t[]>> fresh;
        fresh.reserve(extra);
        for (size_t i = 0; i < extra; ++i) fresh.emplace_back(new uint8_t[kChunkBytes]);
        if (room) std::memcpy(chunks_.back().get() + used_, data, room);
        data += room;
        size_t left = n - room;
        for (auto& chunk : fresh) {
            size_t part = std::min(left, kChunkBytes);
            std::memcpy(chunk.get(), data, part);
            data += part;
            left -= part;
            used_ = part;
            chunks_.push_back(std::move(chunk));
        }
    } else if (n) {
        std::memcpy(chunks_.back().get() + used_, data, n);
        used_ += n;
    }
    size_ += n;
}

void ChunkedBytes::clear() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    used_ = 0;
    size_ = 0;
}

void ChunkedBytes::Reader::nextChunk() {
    if (release_) b_.chunks_[chunk_].reset();
    ++chunk_;
    offset_ = 0;
}

size_t ChunkedBytes::Reader::run(const uint8_t** data, size_t n) {
    if (pos_ >= b_.size_) return 0;
    if (offset_ == kChunkBytes) nextChunk();
    size_t part = std::min({n, kChunkBytes - offset_, b_.size_ - pos_});
    *data = b_.chunks_[chunk_].get() + offset_;
    offset_ += part;
    pos_ += part;
    return part;
}

bool ChunkedBytes::Reader::read(uint8_t* out, size_t n) {
    // Tested before anything is copied, so a request that is too long leaves the position
    // unchanged.
    if (n > b_.size_ - pos_) return false;
    while (n > 0) {
        const uint8_t* data = nullptr;
        size_t part = run(&data, n);
        std::memcpy(out, data, part);
        out += part;
        n -= part;
    }
    return true;
}

}  // namespace pvgdi

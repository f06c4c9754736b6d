// Bytes kept in fixed-size chunks: growing never copies what is stored,
// and a reader may release each chunk once it has read past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace pvgdi {

class ChunkedBytes {
public:
    static constexpr size_t kChunkBytes = 64 * 1024;

    // Throws std::bad_alloc when a chunk cannot be had, and then adds
    // nothing.
    void append(const uint8_t* data, size_t n);
    void push(uint8_t b) {
        if (used_ == kChunkBytes || chunks_.empty()) addChunk();
        chunks_.back()[used_++] = b;
        ++size_;
    }
    size_t size() const { return size_; }
    void clear();

    // Reads the bytes in order. A releasing reader frees each chunk it has
    // read past (the owner clears the store when it is done).
    class Reader {
    public:
        Reader(ChunkedBytes& bytes, bool release) : b_(bytes), release_(release) {}
        bool get(uint8_t& out) {
            if (pos_ >= b_.size_) return false;
            if (offset_ == kChunkBytes) nextChunk();
            out = b_.chunks_[chunk_][offset_++];
            ++pos_;
            return true;
        }
        bool read(uint8_t* out, size_t n);
        bool done() const { return pos_ >= b_.size_; }
        // Pointer to the next contiguous run (at most n bytes); its length.
        size_t run(const uint8_t** data, size_t n);

    private:
        void nextChunk();
        ChunkedBytes& b_;
        bool release_;
        size_t chunk_ = 0;
        size_t offset_ = 0;
        size_t pos_ = 0;
    };

private:
    void roomForChunks(size_t extra);
    void addChunk();
    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    size_t used_ = 0;  // bytes used in the last chunk
    size_t size_ = 0;
};

}  // namespace pvgdi

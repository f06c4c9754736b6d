/*
 * Serialises records and keeps the books that the header needs. A Record gathers its parameters,
 * and Metafile::add puts size and function in front and appends it to the body, tracking the
 * largest record. create, select and remove go through add too and mark object slots as used or
 * free. finish closes the body and writes the header last, since the sizes are known only then.
 */
#include "pvgdi/wmf_records.h"

namespace pvgdi::wmf {

namespace {

constexpr uint16_t kHeaderWords = 9;
constexpr uint16_t kVersion = 0x0300;
constexpr uint16_t kMemoryMetafile = 1;

void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}

}  // namespace

Record& Record::word(int32_t v) {
    // Negative values keep their two's complement bits: -1 is stored as FF FF.
    put16(params_, static_cast<uint32_t>(v) & 0xFFFF);
    return *this;
}

Record& Record::dword(uint32_t v) {
    put32(params_, v);
    return *this;
}

Record& Record::bytes(const uint8_t* data, size_t size) {
    params_.insert(params_.end(), data, data + size);
    // add counts the size in words by halving the byte count, so the parameters must stay even.
    if (size % 2) params_.push_back(0);
    return *this;
}

Record& Record::text(const std::string& s) {
    return bytes(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

void Metafile::add(const Record& r) {
    // The three extra words are the size itself, two words, and the function number. A record with
    // one parameter word thus counts 4.
    uint32_t words = 3 + static_cast<uint32_t>(r.params().size() / 2);
    const uint8_t head[6] = {static_cast<uint8_t>(words), static_cast<uint8_t>(words >> 8),
                             static_cast<uint8_t>(words >> 16), static_cast<uint8_t>(words >> 24),
                             static_cast<uint8_t>(r.function()), static_cast<uint8_t>(r.function() >> 8)};
    body_.append(head, sizeof head);
    body_.append(r.params().data(), r.params().size());
    if (words > maxRecord_) maxRecord_ = words;
}

uint16_t Metafile::create(const Record& r) {
    add(r);
    size_t slot = 0;
    while (slot < slots_.size() && slots_[slot]) ++slot;
    if (slot == slots_.size()) slots_.push_back(false);
    slots_[slot] = true;
    // slots_ does not shrink on removal, so its size is the highest number of slots needed at one
    // time.
    if (slots_.size() > maxObjects_) maxObjects_ = static_cast<uint16_t>(slots_.size());
    return static_cast<uint16_t>(slot);
}

void Metafile::select(uint16_t slot) { add(Record(META_SELECTOBJECT).word(slot)); }

void Metafile::remove(uint16_t slot) {
    add(Record(META_DELETEOBJECT).word(slot));
    if (slot < slots_.size()) slots_[slot] = false;
}

std::vector<uint8_t> Metafile::finish() {
    add(Record(META_EOF));
    std::vector<uint8_t> out;
    out.reserve(18 + body_.size());
    put16(out, kMemoryMetafile);
    put16(out, kHeaderWords);
    put16(out, kVersion);
    // The total is in words and includes the header: with just the end record it is (18 + 6) / 2 =
    // 12.
    put32(out, static_cast<uint32_t>((18 + body_.size()) / 2));
    put16(out, maxObjects_);
    put32(out, maxRecord_);
    put16(out, 0);
    {
        ChunkedBytes::Reader in(body_, true);
        const uint8_t* data = nullptr;
        while (size_t n = in.run(&data, body_.size())) out.insert(out.end(), data, data + n);
    }
    body_.clear();
    return out;
}

}  // namespace pvgdi::wmf

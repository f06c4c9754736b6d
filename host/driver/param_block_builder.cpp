/*
 * Turns a ParamBlockSpec into tagged byte records and places such bytes, or a callback table, in
 * movable global memory that a filter reaches by handle. EncodeParamBlock fills a plain vector and
 * AllocParamBlock copies it into a block; once the filter's open call has run, ReadBlackBoxRecord
 * looks at the start of that same block for a reply. Blocks are unlocked before their handle is
 * returned, and the caller has to free them.
 */
#include "host/driver/param_block_builder.h"

#include <cstring>

#include "blackbox/wire/param_block.h"

namespace qphost {
namespace {

class Records {
public:
    explicit Records(std::vector<uint8_t>* out) : out_(out) { out_->clear(); }
    void Flag(uint8_t tag) {
        out_->push_back(tag);
        out_->push_back(1);
    }
    void U8(uint8_t tag, uint8_t v) {
        Begin(tag, 1);
        out_->push_back(v);
    }
    void U16(uint8_t tag, uint16_t v) {
        Begin(tag, 2);
        out_->push_back(static_cast<uint8_t>(v & 0xFF));
        out_->push_back(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint8_t tag, uint32_t v) {
        Begin(tag, 4);
        for (int i = 0; i < 4; ++i) out_->push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    }
    void Bytes(uint8_t tag, const std::string& data) {
        Begin(tag, data.size());
        out_->insert(out_->end(), data.begin(), data.end());
    }
    void End() { out_->push_back(paramblock::kEnd); }

private:
    // The length byte counts itself, so a u32 record has length 5 and takes 6 bytes with its tag.
    // Data beyond 254 bytes would wrap the length.
    void Begin(uint8_t tag, size_t dataBytes) {
        out_->push_back(tag);
        out_->push_back(static_cast<uint8_t>(dataBytes + 1));
    }
    std::vector<uint8_t>* out_;
};

}  // namespace

bool EncodeParamBlock(const ParamBlockSpec& spec, std::vector<uint8_t>* bytes, std::string* error) {
    // Tested before Records clears the vector, so a refusal leaves *bytes as it was. 254 bytes
    // give length 255, the most one byte holds.
    if (spec.macro && spec.macro->size() > kMaxMacroBytes) {
        *error = "macro parameters longer than " + std::to_string(kMaxMacroBytes) + " bytes";
        return false;
    }
    Records r(bytes);
    r.U16(paramblock::kStreamCallbacks, spec.streamTable);
    r.U16(paramblock::kCmdCallbacks, spec.commandTable);
    r.U16(paramblock::kFilterNumber, spec.filterNumber);
    r.U16(paramblock::kCodePage, static_cast<uint16_t>(spec.codePage));
    r.U32(paramblock::kWindow, spec.window);
    r.U32(paramblock::kDlgParent, spec.dialogParent);
    if (spec.insert) r.U8(paramblock::kInsertMode, 1);
    if (spec.tableModeOff) r.Flag(paramblock::kTableModeOff);
    if (spec.macro) r.Bytes(paramblock::kMacroParams, *spec.macro);
    if (spec.merge) r.Flag(paramblock::kMerge);
    if (spec.firstRecordOnly) r.Flag(paramblock::kFirstRecordOnly);
    if (spec.noDemandLoad) r.Flag(paramblock::kNoDemandLoad);
    r.End();
    return true;
}

HGLOBAL AllocParamBlock(const std::vector<uint8_t>& bytes) {
    uint32_t size = static_cast<uint32_t>(bytes.size());
    // EncodeParamBlock yields at least 29 bytes, so this matters only for shorter input. GHND
    // zeroes the block, so the padding reads as end tags.
    if (size < paramblock::kBlackBoxRecordSize) size = paramblock::kBlackBoxRecordSize;
    HGLOBAL h = GlobalAlloc(GHND, size);
    if (h == 0) return 0;
    void* p = GlobalLock(h);
    if (p == nullptr) {
        GlobalFree(h);
        return 0;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

bool ReadBlackBoxRecord(HGLOBAL block, uint32_t* id) {
    if (GlobalSize(block) < paramblock::kBlackBoxRecordSize) return false;
    const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
    if (p == nullptr) return false;
    // A block the filter left alone starts with the stream table record, so the tag test fails and
    // *id keeps its value. The bytes 15, 5, 0x34, 0x12, 0, 0, 0 give id 0x1234.
    const bool found = p[0] == paramblock::kBlackBox && p[1] == 5 && p[6] == paramblock::kEnd;
    if (found) {
        *id = p[2] | (static_cast<uint32_t>(p[3]) << 8) | (static_cast<uint32_t>(p[4]) << 16) |
              (static_cast<uint32_t>(p[5]) << 24);
    }
    GlobalUnlock(block);
    return found;
}

HGLOBAL AllocTable(const void* table, uint32_t size) {
    HGLOBAL h = GlobalAlloc(GHND, size);
    if (h == 0) return 0;
    void* p = GlobalLock(h);
    if (p == nullptr) {
        GlobalFree(h);
        return 0;
    }
    std::memcpy(p, table, size);
    GlobalUnlock(h);
    return h;
}

}  // namespace qphost

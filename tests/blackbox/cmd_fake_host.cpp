#include "tests/blackbox/cmd_fake_host.h"

#include <cstring>

#include "blackbox/globals.h"

namespace cmdfake {

FakeHost* FakeHost::current = nullptr;

namespace {
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void* NewCb(uint16_t size) { return FakeHost::current ? FakeHost::current->New(size) : nullptr; }
void DeleteCb(void* p) {
    if (FakeHost::current) FakeHost::current->Delete(p);
}
}  // namespace

std::ostream& operator<<(std::ostream& os, const Arg& a) {
    switch (a.type) {
    case 1: return os << "W(" << a.value << ")";
    case 2: return os << "L(" << a.value << ")";
    case 3: return os << "S(\"" << a.text << "\")";
    default: return os << "bad(" << a.type << ")";
    }
}

std::vector<Arg> Decode(const CCommandForkData& fork) {
    const Arg bad{0xFFFF, 0, ""};
    std::vector<Arg> args;
    for (uint16_t i = 0; i < fork.cForkCount; ++i) {
        if (i < 10 && fork.cCache[i].cDataType) {
            const CCommandDWordData& c = fork.cCache[i];
            if (c.cDataType == 1)
                args.push_back(W(c.cWord1));
            else if (c.cDataType == 2)
                args.push_back(L(c.cWord1 | (uint32_t(c.cWord2) << 16)));
            else
                args.push_back(bad);
            continue;
        }
        if (i >= fork.cIndexSize || !fork.cForkIndex || !fork.cForkBlock) {
            args.push_back(bad);
            continue;
        }
        uint32_t off = Le16(fork.cForkIndex + 2 * i);
        const uint8_t* p = fork.cForkBlock + off;
        uint32_t end = fork.cDataSize;
        if (off + 4 > end) {
            args.push_back(bad);
            continue;
        }
        uint16_t type = Le16(p);
        if (type == 1) {
            args.push_back(W(Le16(p + 2)));
        } else if (type == 2 && off + 6 <= end) {
            args.push_back(L(Le16(p + 2) | (uint32_t(Le16(p + 4)) << 16)));
        } else if (type == 3 && Le16(p + 2) >= 1 && off + 4 + Le16(p + 2) <= end &&
                   p[4 + Le16(p + 2) - 1] == 0) {
            args.push_back(S(std::string(reinterpret_cast<const char*>(p + 4), Le16(p + 2) - 1u)));
        } else {
            args.push_back(bad);
        }
    }
    return args;
}

ForkCopy Copy(const CCommandForkData& fork) {
    ForkCopy c;
    c.count = fork.cForkCount;
    c.forkSize = fork.cForkSize;
    c.dataSize = fork.cDataSize;
    c.indexSize = fork.cIndexSize;
    if (fork.cForkBlock) c.data.assign(fork.cForkBlock, fork.cForkBlock + fork.cDataSize);
    if (fork.cForkIndex) c.index.assign(fork.cForkIndex, fork.cForkIndex + 2u * fork.cIndexSize);
    std::memcpy(c.cache, fork.cCache, sizeof c.cache);
    return c;
}

FakeHost::FakeHost() {
    current = this;
    table = GlobalAlloc(GHND, sizeof(CMDBLKCALLBACKS));
    if (auto* t = static_cast<CMDBLKCALLBACKS*>(GlobalLock(table))) {
        t->CBSendMessage = &FakeHost::SendMessageCb;
        t->CBCallNew = &NewCb;
        t->CBCallDelete = &DeleteCb;
        GlobalUnlock(table);
    }
    logging = new CFLogging(0, table);
    buffer = new CCmdbuff(logging);
    BBCMDBUFF = buffer;
}

FakeHost::~FakeHost() {
    DestroyBuffer();
    delete logging;
    GlobalFree(table);
    for (auto& block : live) delete[] static_cast<uint8_t*>(block.first);
    if (current == this) current = nullptr;
}

void FakeHost::DestroyBuffer() {
    if (BBCMDBUFF == buffer) BBCMDBUFF = nullptr;
    delete buffer;
    buffer = nullptr;
}

void* FakeHost::New(uint16_t size) {
    newSizes.push_back(size);
    if (failAt && ++newCalls == failAt) {
        failAt = 0;
        return nullptr;
    }
    uint8_t* p = new uint8_t[size ? size : 1];
    std::memset(p, 0xCD, size ? size : 1);  // host memory is not zeroed
    live[p] = size;
    return p;
}

void FakeHost::Delete(void* p) {
    auto it = live.find(p);
    if (it == live.end()) {
        ++badFrees;
        return;
    }
    delete[] static_cast<uint8_t*>(p);
    live.erase(it);
}

void FakeHost::SetItems(CCommandForkData& fork, const std::vector<uint8_t>& data,
                        const std::vector<uint16_t>& offsets, uint16_t count) {
    Delete(fork.cForkBlock);
    Delete(fork.cForkIndex);
    fork.cForkBlock = static_cast<uint8_t*>(New(static_cast<uint16_t>(data.size())));
    if (!data.empty()) std::memcpy(fork.cForkBlock, data.data(), data.size());
    fork.cForkSize = fork.cDataSize = static_cast<uint16_t>(data.size());
    fork.cForkIndex = static_cast<uint8_t*>(New(static_cast<uint16_t>(offsets.size() * 2)));
    for (size_t i = 0; i < offsets.size(); ++i) {
        fork.cForkIndex[2 * i] = static_cast<uint8_t>(offsets[i] & 0xFF);
        fork.cForkIndex[2 * i + 1] = static_cast<uint8_t>(offsets[i] >> 8);
    }
    fork.cIndexSize = static_cast<uint16_t>(offsets.size());
    fork.cForkCount = count;
}

int16_t FakeHost::SendMessageCb(CCmdLogData* block) {
    FakeHost* host = current;
    if (!host || !block) return 0;
    host->sent.push_back(Sent{block->cBlockType, Decode(block->cArgumentFork), Copy(block->cArgumentFork)});
    if (host->respond) host->respond(*host, block);
    return host->answer;
}

}  // namespace cmdfake

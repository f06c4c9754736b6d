/*
 * Connects a callback table of plain function pointers to one C++ host object through the static
 * pointer current. Memory requests arrive in NewCb and DeleteCb and end in New and Delete, which
 * log sizes and count bad frees. A sent block arrives in SendMessageCb, which stores a decoded and
 * a raw copy before the test's respond hook runs and then returns answer. The constructor makes
 * the new host current, so the callbacks of an earlier host reach the later one from then on.
 */
#include "tests/blackbox/cmd_fake_host.h"

#include <cstring>

#include "blackbox/globals.h"
#include "tests/blackbox/fork_reader.h"

namespace cmdfake {

FakeHost* FakeHost::current = nullptr;

namespace {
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
    std::vector<Arg> args;
    // A malformed entry still takes its slot, so args[i] stays the argument with index i.
    for (uint16_t i = 0; i < fork.cForkCount; ++i) {
        bbfake::ForkEntry entry;
        if (bbfake::ReadForkEntry(fork, i, &entry))
            args.push_back(Arg{entry.type, entry.number, entry.text});
        else
            args.push_back(Arg{0xFFFF, 0, ""});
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
    // The index holds two bytes per entry, so a cIndexSize of 3 copies 6 bytes.
    if (fork.cForkIndex) c.index.assign(fork.cForkIndex, fork.cForkIndex + 2u * fork.cIndexSize);
    std::memcpy(c.cache, fork.cCache, sizeof c.cache);
    return c;
}

FakeHost::FakeHost() {
    current = this;
    // GHND gives movable, zeroed memory: it must be locked to get a pointer, and table entries not
    // set below stay zero.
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
    // Runs while current still points here, so memory freed through the callbacks still reaches
    // Delete. The table goes last because logging was built on it.
    DestroyBuffer();
    delete logging;
    GlobalFree(table);
    if (current == this) current = nullptr;
}

void FakeHost::DestroyBuffer() {
    // BBCMDBUFF is cleared only if it is still this host's buffer. A second call, as when the
    // destructor follows TearDown, finds null and does nothing.
    if (BBCMDBUFF == buffer) BBCMDBUFF = nullptr;
    delete buffer;
    buffer = nullptr;
}

void* FakeHost::New(uint16_t size) {
    newSizes.push_back(size);
    return memory.New(size);
}

void FakeHost::Delete(void* p) {
    if (!memory.Delete(p)) ++badFrees;
}

void FakeHost::SetItems(CCommandForkData& fork, const std::vector<uint8_t>& data,
                        const std::vector<uint16_t>& offsets, uint16_t count) {
    // Old blocks go back through the host's own Delete, so Live stays balanced when a test calls
    // this repeatedly.
    Delete(fork.cForkBlock);
    Delete(fork.cForkIndex);
    fork.cForkBlock = static_cast<uint8_t*>(New(static_cast<uint16_t>(data.size())));
    if (!data.empty()) std::memcpy(fork.cForkBlock, data.data(), data.size());
    fork.cForkSize = fork.cDataSize = static_cast<uint16_t>(data.size());
    fork.cForkIndex = static_cast<uint8_t*>(New(static_cast<uint16_t>(offsets.size() * 2)));
    for (size_t i = 0; i < offsets.size(); ++i) {
        // Low byte first: offset 0x0104 is stored as 04 01.
        fork.cForkIndex[2 * i] = static_cast<uint8_t>(offsets[i] & 0xFF);
        fork.cForkIndex[2 * i + 1] = static_cast<uint8_t>(offsets[i] >> 8);
    }
    fork.cIndexSize = static_cast<uint16_t>(offsets.size());
    fork.cForkCount = count;
}

int16_t FakeHost::SendMessageCb(CCmdLogData* block) {
    FakeHost* host = current;
    if (!host || !block) return 0;
    // Recorded before respond is called, so changes the hook makes to the block don't show in
    // sent.
    host->sent.push_back(Sent{block->cBlockType, Decode(block->cArgumentFork), Copy(block->cArgumentFork)});
    if (host->respond) host->respond(*host, block);
    return host->answer;
}

}  // namespace cmdfake

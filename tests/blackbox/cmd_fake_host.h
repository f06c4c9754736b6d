// A fake host for command-block tests: a CMDBLKCALLBACKS table in global
// memory whose CBCallNew/CBCallDelete track every block (and fail on
// demand; host_memory.h) and whose CBSendMessage records each block it
// gets, raw and decoded by the fakes' fork reader rather than the
// library's (fork_reader.h), then lets the test write responses by hand.
// It owns a CFLogging over the table and a CCmdbuff that BBCMDBUFF points
// at.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blackbox/cmd_buff.h"
#include "blackbox/logging.h"
#include "tests/blackbox/host_memory.h"

namespace cmdfake {

// One decoded argument: type 1 word, 2 long, 3 string; 0xFFFF malformed.
struct Arg {
    uint16_t type;
    uint32_t value;
    std::string text;
    bool operator==(const Arg& o) const { return type == o.type && value == o.value && text == o.text; }
};
inline Arg W(uint32_t v) { return Arg{1, v, ""}; }
inline Arg L(uint32_t v) { return Arg{2, v, ""}; }
inline Arg S(const std::string& s) { return Arg{3, 0, s}; }
std::ostream& operator<<(std::ostream& os, const Arg& a);

// The argument fork as it was when the block was sent.
struct ForkCopy {
    uint16_t count = 0, forkSize = 0, dataSize = 0, indexSize = 0;
    std::vector<uint8_t> data;   // the first dataSize bytes
    std::vector<uint8_t> index;  // indexSize * 2 bytes
    CCommandDWordData cache[10] = {};
};

struct Sent {
    uint16_t blockType;
    std::vector<Arg> args;
    ForkCopy raw;
};

// Reads the entries of a fork by the wire rule (bbfake::ReadForkEntry).
std::vector<Arg> Decode(const CCommandForkData& fork);
ForkCopy Copy(const CCommandForkData& fork);

class FakeHost {
public:
    FakeHost();   // sets BBCMDBUFF
    ~FakeHost();  // destroys the buffer (if still there) and the table

    CCmdbuff* Buffer() const { return buffer; }
    CFLogging* Logging() const { return logging; }
    // Deletes the command buffer and clears BBCMDBUFF.
    void DestroyBuffer();

    // Host memory.
    void* New(uint16_t size);
    void Delete(void* p);
    size_t Live() const { return memory.Live(); }
    uint32_t badFrees = 0;
    std::vector<uint16_t> newSizes;  // every CBCallNew request, granted or not
    void FailNewAt(uint32_t n) { memory.FailAt(n); }  // 1 = the next one

    // Replaces the item data and index of a fork with these bytes (host
    // memory), sets cForkCount to count; cDataSize = data size.
    void SetItems(CCommandForkData& fork, const std::vector<uint8_t>& data,
                  const std::vector<uint16_t>& offsets, uint16_t count);

    // Sending.
    std::vector<Sent> sent;
    int16_t answer = 1;
    std::function<void(FakeHost&, CCmdLogData*)> respond;  // called after recording

    static FakeHost* current;
    static int16_t SendMessageCb(CCmdLogData* block);

private:
    HGLOBAL table = 0;
    CFLogging* logging = nullptr;
    CCmdbuff* buffer = nullptr;
    bbfake::HostMemory memory{0xCD};  // host memory is not zeroed
};

// Every command test ends with the buffer destroyed and every block of
// host memory given back.
class CmdTest : public ::testing::Test {
protected:
    void TearDown() override {
        W16_FailAllocationAfter(0);
        host.DestroyBuffer();
        EXPECT_EQ(host.Live(), 0u) << "host memory not given back";
        EXPECT_EQ(host.badFrees, 0u) << "CBCallDelete of memory the host did not give";
    }
    // A block of the buffer, given back when the holder ends.
    struct Held {
        Held(CCmdbuff* b, uint16_t type) : buffer(b), block(b->NewCmd(type)) {}
        ~Held() {
            if (block) buffer->DeleteCmd(block);
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        CCmdLog* operator->() const { return block; }
        CCmdbuff* buffer;
        CCmdLog* block;
    };
    FakeHost host;
};

}  // namespace cmdfake

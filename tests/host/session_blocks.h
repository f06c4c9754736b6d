// Command blocks sent through a Session's command table the way a filter
// sends them: every argument an item, the memory from CBCallNew, given
// back with CBCallDelete.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blackbox/wire/callbacks.h"
#include "blackbox/wire/command_block.h"
#include "blackbox/wire/param_block.h"
#include "host/qphost.h"
#include "tests/blackbox/fork_reader.h"
#include "win16/win16.h"

namespace sessiontest {

// The command table a parameter block names (tag 14).
inline CMDBLKCALLBACKS* CommandTable(HGLOBAL block) {
    const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
    CMDBLKCALLBACKS* table = nullptr;
    for (uint32_t at = 0; p != nullptr && at + 1 < GlobalSize(block) && p[at] != 0;) {
        const uint8_t tag = p[at], length = p[at + 1];
        if (tag == paramblock::kCmdCallbacks && length == 3) {
            table = static_cast<CMDBLKCALLBACKS*>(
                GlobalLock(static_cast<uint16_t>(p[at + 2] | (p[at + 3] << 8))));
        }
        // The length counts its own byte but not the tag: a handle record has length 3 and takes 4
        // bytes. A length of 0 still moves on by 2, so the loop always advances.
        at += length == 0 ? 2u : 1u + length;
    }
    if (p != nullptr) GlobalUnlock(block);
    return table;
}

class Block {
public:
    // Lays out the verb and the arguments as items one after another, with the 16-bit offset of
    // each in the index. Verb 16 with "Hi" gives 01 00 10 00, then 03 00 03 00 'H' 'i' 00 00: 12
    // bytes, with offsets 0 and 4.
    Block(CMDBLKCALLBACKS* t, uint16_t verb, const std::vector<qphost::Value>& args) : t_(t) {
        using qphost::Value;
        // The destructor relies on this: a response fork the host never filled keeps null pointers
        // and is skipped.
        std::memset(&log_, 0, sizeof log_);
        log_.cBlockType = verb == 1 || verb == 2 ? cmdblock::kSelection : cmdblock::kCommand;
        std::vector<Value> all{Value::Word(verb)};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<uint8_t> data, index;
        auto u16 = [&](uint32_t x) {
            data.push_back(static_cast<uint8_t>(x));
            data.push_back(static_cast<uint8_t>(x >> 8));
        };
        for (const Value& v : all) {
            index.push_back(static_cast<uint8_t>(data.size()));
            index.push_back(static_cast<uint8_t>(data.size() >> 8));
            if (v.type == Value::Type::Word) {
                u16(1), u16(v.number);
            } else if (v.type == Value::Type::Long) {
                // The low word goes first: 70000 is written as 0x1170, then 0x0001.
                u16(2), u16(v.number & 0xFFFF), u16(v.number >> 16);
            } else {
                u16(3), u16(static_cast<uint32_t>(v.text.size() + 1));
                data.insert(data.end(), v.text.begin(), v.text.end());
                data.push_back(0);
                // The padding keeps the next item at an even offset. It is not part of the
                // string's length, which counts the text and its NUL.
                if (data.size() % 2 != 0) data.push_back(0);
            }
        }
        CCommandForkData& f = log_.cArgumentFork;
        f.cForkCount = static_cast<uint16_t>(all.size());
        f.cForkBlock = Copy(data);
        f.cForkSize = f.cDataSize = static_cast<uint16_t>(data.size());
        f.cForkIndex = Copy(index);
        // Counted in entries, not in bytes, unlike the data size above.
        f.cIndexSize = static_cast<uint16_t>(all.size());
    }
    // The sender frees both forks, including the response memory the host allocated, so the table
    // must outlive the block.
    ~Block() {
        for (CCommandForkData* f : {&log_.cArgumentFork, &log_.cResponseFork}) {
            if (f->cForkBlock != nullptr) t_->CBCallDelete(f->cForkBlock);
            if (f->cForkIndex != nullptr) t_->CBCallDelete(f->cForkIndex);
        }
    }
    // A copy would hold the same pointers and free them a second time.
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    int16_t Send() { return t_->CBSendMessage(&log_); }
    // The responses, read by the tests' own reader of the wire layout.
    std::vector<qphost::Value> Responses() const {
        std::vector<qphost::Value> out;
        const CCommandForkData& fork = log_.cResponseFork;
        for (uint16_t i = 0; i < fork.cForkCount; ++i) {
            bbfake::ForkEntry e;
            if (!bbfake::ReadForkEntry(fork, i, &e)) {
                ADD_FAILURE() << "response " << i << " is malformed";
                // Stops at the first bad entry, so the caller gets the values read before it along
                // with the test failure.
                break;
            }
            if (e.type == cmdblock::kString) {
                out.push_back(qphost::Value::String(e.text));
            } else {
                out.push_back(e.type == cmdblock::kWord ? qphost::Value::Word(static_cast<uint16_t>(e.number))
                                                        : qphost::Value::Long(e.number));
            }
        }
        return out;
    }
    const CCommandForkData& responseFork() const { return log_.cResponseFork; }

private:
    // The bytes must move to memory from the table's own allocator, both because the vectors end
    // with the constructor and because the destructor hands the pointers to CBCallDelete.
    uint8_t* Copy(const std::vector<uint8_t>& bytes) {
        auto* p = static_cast<uint8_t*>(t_->CBCallNew(static_cast<uint16_t>(bytes.size())));
        std::memcpy(p, bytes.data(), bytes.size());
        return p;
    }
    CMDBLKCALLBACKS* t_;
    CCmdLogData log_;
};

}  // namespace sessiontest

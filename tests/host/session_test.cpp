// A Session: command blocks sent the way the framework sends them, through
// the service table its parameter block names, into the host's model.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "blackbox/wire/callbacks.h"
#include "blackbox/wire/command_block.h"
#include "blackbox/wire/param_block.h"
#include "host/codec/cmd_decoder.h"
#include "host/qphost.h"
#include "win16/win16.h"

namespace {

using qphost::Value;

// The command table a parameter block names (tag 14).
CMDBLKCALLBACKS* CommandTable(HGLOBAL block) {
    const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
    CMDBLKCALLBACKS* table = nullptr;
    for (uint32_t at = 0; p != nullptr && at + 1 < GlobalSize(block) && p[at] != 0;) {
        const uint8_t tag = p[at], length = p[at + 1];
        if (tag == paramblock::kCmdCallbacks && length == 3) {
            table = static_cast<CMDBLKCALLBACKS*>(GlobalLock(static_cast<uint16_t>(p[at + 2] | (p[at + 3] << 8))));
        }
        at += length == 0 ? 2u : 1u + length;
    }
    if (p != nullptr) GlobalUnlock(block);
    return table;
}

// One command block in CBCallNew memory, every argument an item.
class Block {
public:
    Block(CMDBLKCALLBACKS* t, uint16_t verb, const std::vector<Value>& args) : t_(t) {
        std::memset(&log_, 0, sizeof log_);
        log_.cBlockType = verb == 1 || verb == 2 ? cmdblock::kSelection : cmdblock::kCommand;
        std::vector<Value> all{Value::Word(verb)};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<uint8_t> data, index;
        for (const Value& v : all) {
            index.push_back(static_cast<uint8_t>(data.size()));
            index.push_back(static_cast<uint8_t>(data.size() >> 8));
            auto u16 = [&](uint32_t x) {
                data.push_back(static_cast<uint8_t>(x));
                data.push_back(static_cast<uint8_t>(x >> 8));
            };
            if (v.type == Value::Type::Word) {
                u16(1), u16(v.number);
            } else if (v.type == Value::Type::Long) {
                u16(2), u16(v.number & 0xFFFF), u16(v.number >> 16);
            } else {
                u16(3), u16(static_cast<uint32_t>(v.text.size() + 1));
                data.insert(data.end(), v.text.begin(), v.text.end());
                data.push_back(0);
                if (data.size() % 2 != 0) data.push_back(0);
            }
        }
        CCommandForkData& f = log_.cArgumentFork;
        f.cForkCount = static_cast<uint16_t>(all.size());
        f.cForkBlock = Copy(data);
        f.cForkSize = f.cDataSize = static_cast<uint16_t>(data.size());
        f.cForkIndex = Copy(index);
        f.cIndexSize = static_cast<uint16_t>(all.size());
    }
    ~Block() {
        for (CCommandForkData* f : {&log_.cArgumentFork, &log_.cResponseFork}) {
            if (f->cForkBlock != nullptr) t_->CBCallDelete(f->cForkBlock);
            if (f->cForkIndex != nullptr) t_->CBCallDelete(f->cForkIndex);
        }
    }
    int16_t Send() { return t_->CBSendMessage(&log_); }
    std::vector<Value> Responses() const {
        std::vector<Value> out;
        std::string reason;
        EXPECT_TRUE(qphost::DecodeFork(log_.cResponseFork, &out, &reason)) << reason;
        return out;
    }

private:
    uint8_t* Copy(const std::vector<uint8_t>& bytes) {
        auto* p = static_cast<uint8_t*>(t_->CBCallNew(static_cast<uint16_t>(bytes.size())));
        std::memcpy(p, bytes.data(), bytes.size());
        return p;
    }
    CMDBLKCALLBACKS* t_;
    CCmdLogData log_;
};

class SessionTest : public ::testing::Test {
protected:
    SessionTest() {
        options_.appDir = QP_APP_DIR;
        options_.trace = true;
    }
    std::vector<Value> Send(CMDBLKCALLBACKS* t, uint16_t verb, const std::vector<Value>& args = {},
                            int16_t expected = 1) {
        Block b(t, verb, args);
        EXPECT_EQ(b.Send(), expected) << verb;
        return b.Responses();
    }
    qphost::HostOptions options_;
};

TEST_F(SessionTest, ImportThenExportThroughTheCallbackTable) {
    qphost::Host host(options_);
    std::string name;
    {
        qphost::Session session(host);
        ASSERT_EQ(*session.Window(), 0x0100);
        CMDBLKCALLBACKS* t = CommandTable(session.ParamBlock());
        ASSERT_NE(t, nullptr);
        const std::vector<Value> created = Send(t, 21, {Value::Word(18)});
        ASSERT_EQ(created.size(), 1u);
        name = created[0].text;
        Send(t, 1, {Value::Word(522)});
        Send(t, 1, {Value::Word(84)});
        Send(t, 1, {Value::Word(18), Value::String(name)});
        EXPECT_EQ(host.Access(name), qphost::ContentAccess::Write);
        Send(t, 1, {Value::Word(28), Value::Word(1)});
        Send(t, 9, {Value::Word(31), Value::Word(1)});
        Send(t, 2);
        Send(t, 16, {Value::String("Hi")});
        Send(t, 35);
        Send(t, 2), Send(t, 2), Send(t, 2);
        EXPECT_TRUE(session.Finish().empty());
        EXPECT_TRUE(session.Finish().empty()) << "once ended, nothing more";
    }
    EXPECT_EQ(host.CharacterValue(name, 0, "28", 31)->value, Value::Word(1));
    EXPECT_EQ(host.Trace().at(5), "        SETPROP 31 1");

    ASSERT_TRUE(host.SetReadCursor(name, 0));
    qphost::Session session(host, false);
    CMDBLKCALLBACKS* t = CommandTable(session.ParamBlock());
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(host.ReadCursor(name)) << "a new conversion drops the cursor";
    ASSERT_TRUE(host.SetReadCursor(name, 0));
    Send(t, 1, {Value::Word(522)});
    Send(t, 1, {Value::Word(84)});
    Send(t, 1, {Value::Word(18), Value::String(name)});
    EXPECT_EQ(host.Access(name), qphost::ContentAccess::Read);
    Send(t, 1, {Value::Word(28)});
    Send(t, 1, {Value::Word(543)});
    EXPECT_EQ(Send(t, 10, {Value::Word(31)}), (std::vector<Value>{Value::Word(31), Value::Word(1)}));
    EXPECT_EQ(Send(t, 10, {Value::Word(32)}), (std::vector<Value>{Value::Word(32), Value::Word(2)}));
    Send(t, 16, {Value::String("no")}, 0);  // a content being read takes no text
    EXPECT_EQ(session.Failures().size(), 1u);
    Send(t, 2), Send(t, 2);
    t->CBCallNew(8);  // left for Finish to find
    const std::vector<std::string> failures = session.Finish();
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("at a content opened for reading"), std::string::npos) << failures[0];
    EXPECT_EQ(failures[1], "selection depth 3 after Session");
    EXPECT_NE(failures[2].find("1 CBCallNew block(s)"), std::string::npos) << failures[2];
}

}  // namespace

// An in-process fake of the host's command table for the black-box tests:
// it decodes every command block it is sent into one trace line (the real
// host's trace format), keeps the selection depth, answers a few verbs and
// tracks the memory it hands out through CBCallNew.
//
// Trace line: two spaces per selection depth before the command, the verb
// name, the arguments after the verb; " ->" and the responses when it wrote
// any; " = n" when its answer n is not 1. Words in decimal, longs in decimal
// (unsigned) with "L", strings quoted with \" \\ and \xNN escapes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "tests/blackbox/fork_reader.h"
#include "tests/blackbox/host_memory.h"
#include "win16/win16.h"

namespace bbfake {

class FakeHost {
public:
    FakeHost();
    ~FakeHost();

    // The GlobalAlloc'ed CMDBLKCALLBACKS table.
    HGLOBAL TableHandle() const { return cTable; }
    // A parameter block holding tag 14 with the table and then extra
    // records; the caller frees it with GlobalFree.
    HGLOBAL MakeParamBlock(const std::vector<uint8_t>& extra = {}) const;

    // Answers. GETPROP echoes the property in response 0 and gives the
    // configured value in response 1 (none when not configured).
    void SetWordProperty(uint16_t property, uint16_t value);
    void SetLongProperty(uint16_t property, uint32_t value);
    void SetStringProperty(uint16_t property, const std::string& value);
    void SetEnumNames(const std::vector<std::string>& names) { cEnumNames = names; }
    // CREATE answers "TextN" (N counting from 1) unless turned off.
    void SetCreateGivesName(bool on) { cCreateGivesName = on; }
    void SetAnswer(uint16_t verb, int16_t answer) { cAnswers[verb] = answer; }
    // The n-th CBCallNew from now fails (1 = the next); 0 turns it off.
    void FailCallNewAfter(uint32_t n) { cMemory.FailAt(n); }

    // What was seen.
    const std::vector<std::string>& Trace() const { return cTrace; }
    std::string TraceText() const;  // lines joined with '\n'
    void ClearTrace() { cTrace.clear(); }
    int Depth() const { return cDepth; }
    // Deselects at depth 0, undecodable blocks or arguments, blocks of the
    // wrong type, frees of memory the fake did not hand out.
    int Errors() const { return cErrors; }
    size_t LiveAllocations() const { return cMemory.Live(); }

    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // The callbacks (the fake in use is the last one constructed).
    static int16_t SendMessageCallback(CCmdLogData* block);
    static void* CallNewCallback(uint16_t size);
    static void CallDeleteCallback(void* memory);

private:
    using Value = ForkEntry;
    int16_t Execute(CCmdLogData* block);
    bool WriteResponses(CCommandForkData& fork, const std::vector<Value>& responses);
    static std::string Format(const Value& v);

    HGLOBAL cTable;
    std::vector<std::string> cTrace;
    int cDepth = 0;
    int cErrors = 0;
    uint32_t cCreated = 0;
    bool cCreateGivesName = true;
    std::map<uint16_t, Value> cProperties;
    std::vector<std::string> cEnumNames;
    std::map<uint16_t, int16_t> cAnswers;
    HostMemory cMemory{0};  // new blocks zeroed
};

// One black box on a fake host, as an entry point would set it up:
// BLACKBOX and BBCMDBUFF point at it while it lives.
class Conversion {
public:
    // baseFoundry: the answer to GETPROP 84 during Init.
    explicit Conversion(uint16_t baseFoundry = 522, int16_t isImport = 1, bool init = true);
    ~Conversion();
    FakeHost host;
    uint16_t window = 7;
    HGLOBAL params = 0;
    CFBlackBox* bb = nullptr;
};

// A test-only change node, made by CFChangeChain::CreateNode through the
// extra factory while a TestFactory is in scope. Its sends go to the host
// as "SETPROP 901 <context> <kind>L" (Send(context)) and "SETPROP 902
// <context> <kind>L" (Send(context, 1)), so they show in the trace.
class TestNode : public CFChangeNode {
public:
    enum : uint16_t { kSentChanged = 901, kSentAll = 902 };
    TestNode(uint32_t kind, bool para) : cKind(kind), cPara(para) {}
    ~TestNode() override { ++destroyed; }
    uint32_t WhatIsIt() override { return cKind; }
    int16_t IsParaAttribute() override { return cPara ? 1 : 0; }
    using CFChangeNode::Send;
    void Send(uint8_t context, int16_t all) override;
    void Send(uint8_t context) override;
    using CFChangeNode::Fetch;
    // Reads "the host": an override unless overrideOnFetch is off.
    void Fetch(int16_t option) override;
    void ClearValues() override { ++cleared; }

    int value = 0;
    int cleared = 0;
    uint32_t cKind;
    bool cPara;

    static int destroyed;
    static bool overrideOnFetch;
};

// True for the paragraph kinds of the change-kind table.
bool IsParagraphKind(uint32_t kind);

// Installs the test node factory for its lifetime.
class TestFactory {
public:
    TestFactory();
    ~TestFactory();
};

// The trace line of a TestNode send of kind (context 1).
std::string Sent(uint32_t kind);
std::string SentAll(uint32_t kind);

// A test on one conversion whose black box is not initialised, with the
// fake host's trace at hand.
class ConversionTest : public ::testing::Test {
protected:
    ConversionTest() : conv(522, 1, false) {}
    const std::vector<std::string>& Trace() const { return conv.host.Trace(); }
    Conversion conv;
};

}  // namespace bbfake

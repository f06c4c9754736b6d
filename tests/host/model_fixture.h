// A store driven with decoded commands, for the model's rules.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/codec/trace_format.h"
#include "host/model/store.h"

namespace qphost {
inline void PrintTo(const Value& v, std::ostream* os) { *os << FormatTraceValue(v); }
inline void PrintTo(const PositionValue& v, std::ostream* os) {
    *os << FormatTraceValue(v.value) << (v.local ? " local" : " inherited");
}
inline bool operator==(const PositionValue& a, const PositionValue& b) {
    return a.value == b.value && a.local == b.local;
}
}  // namespace qphost

namespace modeltest {

using qphost::Value;

inline Value W(uint16_t v) { return Value::Word(v); }
inline Value L(uint32_t v) { return Value::Long(v); }
inline Value S(const std::string& s) { return Value::String(s); }

constexpr uint32_t kPt = 65536;

class ModelTest : public ::testing::Test {
protected:
    ModelTest() {
        store.SetFailureSink([this](const std::string& f) { failures.push_back(f); });
    }

    uint16_t Run(uint16_t verb, std::vector<Value> args = {}) {
        qphost::Command c;
        c.blockType = verb == 1 || verb == 2 ? 1 : 2;
        c.verb = verb;
        c.args = std::move(args);
        responses.clear();
        return store.Execute(c, &responses);
    }
    uint16_t Select(std::vector<Value> args) { return Run(1, std::move(args)); }
    // Selects a chain of bare objects, e.g. Objects({37, 76, 384}).
    void Objects(std::initializer_list<uint16_t> kinds) {
        for (uint16_t k : kinds) EXPECT_EQ(Select({W(k)}), 1) << k;
    }
    void Deselect(size_t n = 1) {
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(Run(2), 1);
    }
    uint16_t Set(uint16_t property, Value v) { return Run(9, {W(property), std::move(v)}); }
    // The value a GET answers (response 1), or an empty string value when
    // it answers only the echo.
    Value Get(uint16_t property) {
        Run(10, {W(property)});
        return responses.size() > 1 ? responses[1] : Value::String("<none>");
    }
    uint16_t Why(uint16_t property) {
        Run(58, {W(property)});
        return responses.size() > 1 ? static_cast<uint16_t>(responses[1].number) : 0;
    }
    void Revert(uint16_t property) { EXPECT_EQ(Run(65, {W(property)}), 1); }

    // A new text content, selected for writing under 522/84.
    std::string OpenText() {
        EXPECT_EQ(Run(21, {W(18)}), 1);
        const std::string name = responses.empty() ? std::string() : responses[0].text;
        Select({W(522)});
        Select({W(84)});
        EXPECT_EQ(Select({W(18), S(name)}), 1);
        return name;
    }
    void CloseText() { Deselect(3); }
    void Text(const std::string& t) { EXPECT_EQ(Run(16, {S(t)}), 1); }
    void Para() { EXPECT_EQ(Run(35), 1); }

    qphost::Store store;
    std::vector<std::string> failures;
    std::vector<Value> responses;
};

// A model test on the objects a filter creates and the host names.
class NamedObjectsTest : public ModelTest {
protected:
    // A name the host makes with verb 21 (string response 0).
    std::string Create(std::vector<Value> args) {
        EXPECT_EQ(Run(21, std::move(args)), 1);
        EXPECT_EQ(responses.size(), 1u);
        return responses.empty() ? std::string() : responses[0].text;
    }
    // The foundry level a filter creates its objects under.
    void Foundry() { Objects({522, 84, 84}); }
};

}  // namespace modeltest

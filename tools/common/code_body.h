// What the WordPerfect writers of the tools share: a document area built
// code by code into bytes. Self is the writer of one version (it adds its
// own text and variable-length codes), Data its byte builder (v, u8); the
// code bytes are the version's hard return, attribute-on, attribute-off
// and extended-character codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wpgen {

template <class Self, class Data, uint8_t kHardReturn, uint8_t kAttributeOn, uint8_t kAttributeOff,
          uint8_t kExtendedChar>
class CodeBody {
public:
    Self& single(uint8_t code) { return raw(std::vector<uint8_t>{code}); }
    // Code, data, code; the data is written as given.
    Self& fixed(uint8_t code, const Data& data) { return single(code).raw(data).single(code); }
    // Bytes as they are, for codes the builders do not make.
    Self& raw(const std::vector<uint8_t>& b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return self();
    }
    Self& raw(const Data& b) { return raw(b.v); }
    Self& raw(const Self& b) { return raw(b.bytes); }

    Self& hardReturn() { return single(kHardReturn); }
    // A line (a paragraph) of text ended by a hard return.
    Self& line(const std::string& s) { return self().text(s).hardReturn(); }
    Self& attributeOn(uint8_t attribute) { return fixed(kAttributeOn, Data().u8(attribute)); }
    Self& attributeOff(uint8_t attribute) { return fixed(kAttributeOff, Data().u8(attribute)); }
    // s between attribute-on and attribute-off codes.
    Self& with(uint8_t attribute, const std::string& s) {
        attributeOn(attribute);
        self().text(s);
        return attributeOff(attribute);
    }
    // Code, number, set, code.
    Self& extendedChar(uint8_t set, uint8_t number) { return fixed(kExtendedChar, Data().u8(number).u8(set)); }

    std::vector<uint8_t> bytes;

private:
    Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace wpgen

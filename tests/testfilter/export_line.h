// One line of the export listing (SCRIPT.md, "The export listing"): a
// keyword, then fields, indented two blanks per nesting level.
#pragma once

#include <cstddef>
#include <cstdint>

class CFBlackBox;

namespace tf {

struct FilterState;
struct Word;

class ExportLine {
public:
    // Longer lines end in " ..." (a text run is at most 2,046 bytes, 8,184
    // escaped).
    static constexpr uint16_t kMax = 12288;

    ExportLine(uint16_t depth, const char* keyword);

    // " word"
    ExportLine& Bare(const char* word);
    // " \"text\"": bytes below 0x20, from 0x7F, '"' and '\' escaped.
    ExportLine& Quoted(const uint8_t* text);
    // " key=value"
    ExportLine& Number(const char* key, int32_t value);
    ExportLine& Points(const char* key, int32_t units);
    // key=a,b,c,d
    ExportLine& PointsList(const char* key, const int32_t* units, uint16_t count);
    ExportLine& Text(const char* key, const uint8_t* text);
    ExportLine& Name(const char* key, const char* word);
    // key=name,name (the table's names of the bits set, in table order), or
    // key=none.
    template <size_t N>
    ExportLine& Bits(const char* key, uint32_t bits, const Word (&table)[N]) {
        return BitList(key, bits, table, N);
    }
    // key=the table's name of value, or key=value when it has none.
    template <size_t N>
    ExportLine& Choice(const char* key, int32_t value, const Word (&table)[N]) {
        return ChoiceOf(key, value, table, N);
    }

    // Writes the line into the output stream.
    void Emit(FilterState& state, CFBlackBox* blackBox);

private:
    ExportLine& BitList(const char* key, uint32_t bits, const Word* table, size_t n);
    ExportLine& ChoiceOf(const char* key, int32_t value, const Word* table, size_t n);
    void Key(const char* key);
    void QuotedBody(const uint8_t* text);
    void Put(const char* text);
    void PutChar(char c);

    char buffer_[kMax];
    uint16_t size_;
    bool full_;
};

// 1/65536 pt as points with at most four decimals ("12", "-3.5",
// "10.2497"), into out (at least 16 bytes).
void FormatPoints(int32_t units, char* out);

}  // namespace tf

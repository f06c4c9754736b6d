/*
 * Keeps the colours of a picture in step between the records and the output. A colour map fills
 * the picture palette, and drawing sends a copy of it with index 0 and the background index
 * exchanged; MapColourIndex makes the same exchange on the indexes in records, so the two must
 * change together. The pre-scan shares these readers, but sends nothing and gathers distinct
 * colours in a bounded list. Everything meets in the import state, where backgroundIndex has to be
 * settled before an index is mapped or a map is sent.
 */
#include "wpg/wpg1_colours.h"

#include <cstring>

#include "wpg/output.h"
#include "wpg/wpg1_input.h"
#include "wpg/wpg1_tables.h"

namespace wpg1 {
namespace {

const uint8_t kTwoColours[2][3] = {{0, 0, 0}, {255, 255, 255}};

// Reads a sub-record's fields within size bytes: the bytes of format.
int16_t ReadSubrecordFields(Wpg1ImportState* st, const char* format, uint16_t size, uint8_t* out,
                            uint32_t outSize) {
    // A second bound over the same stream: reading through it moves the stream but leaves st->in
    // unchanged, so the bytes used are taken off st->in.left afterwards.
    wpg::RecordInput sub;
    sub.stream = st->stream;
    wpg::BeginRecord(sub, size);
    int32_t got = wpg::FieldFormatReader(sub, format, out, outSize, 1);
    if (got != 1) return Report(st, kErrRead);
    uint32_t used = size - sub.left;
    st->in.left -= used;
    return 0;
}

// The collected colour of 4 bytes (R, G, B and one not used).
int16_t CollectColour(Wpg1ImportState* st) {
    uint8_t c[4];
    int16_t r = ReadBytes(st, c, 4);
    // A colour cut short by the record's end is not collected.
    if (!r) ColorCollector(st, c[0], c[1], c[2]);
    return r;
}

}  // namespace

// With background index 15, 0 gives 15, 15 gives 0 and 7 stays 7. Applying it twice gives the
// index back.
uint8_t MapColourIndex(const Wpg1ImportState* st, uint8_t index) {
    if (index == 0) return st->backgroundIndex;
    if (index == st->backgroundIndex) return 0;
    return index;
}

// Leaves the background colour and index alone, so a reset after the pre-scan keeps what the scan
// found.
void ResetPalette(Wpg1ImportState* st) {
    std::memcpy(st->palette, DefaultPalette(), sizeof st->palette);
    std::memcpy(st->current, DefaultPalette(), sizeof st->current);
}

int16_t SendTable(Wpg1ImportState* st, const uint8_t (&rgb)[256][3]) {
    return wpg::SendColourTable(st->setup, 0, 256, &rgb[0][0]);
}

int16_t SendDefaultColourTable(Wpg1ImportState* st, int16_t depth) {
    // Set before sending, so a failed send is not tried again by EnsureColourTable.
    st->colourTableSent = true;
    if (depth == 1 || depth == -1) return wpg::SendColourTable(st->setup, 0, 2, &kTwoColours[0][0]);
    if (depth > 0) return SendTable(st, DefaultPalette());
    // A local copy, because the default palette is shared and must keep its own entries 0 and 15.
    // Depth 0 comes here too.
    uint8_t table[256][3];
    std::memcpy(table, DefaultPalette(), sizeof table);
    std::memcpy(table[0], kTwoColours[0], 3);
    std::memcpy(table[15], kTwoColours[1], 3);
    return SendTable(st, table);
}

int16_t EnsureColourTable(Wpg1ImportState* st) {
    // Depth 4 selects the unchanged default palette, as would any positive depth but 1.
    return st->colourTableSent ? 0 : SendDefaultColourTable(st, 4);
}

int16_t ReadColourMap(Wpg1ImportState* st, MapMode mode) {
    uint16_t start = 0, count = 0;
    int16_t r = ReadU16(st, &start);
    if (!r) r = ReadU16(st, &count);
    if (r) return r;
    // The colours must all be in the record before any of them is used.
    if (static_cast<uint32_t>(count) * 3u > RecordLeft(st)) return Report(st, kErrRead);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t rgb[3];
        if ((r = ReadBytes(st, rgb, 3))) return r;
        // The sum is 32 bits wide and cannot wrap. Start 250 with count 10 stores entries 250 to
        // 255 and still reads the other four colours.
        uint32_t index = start + i;
        if (index < 256) std::memcpy(st->palette[index], rgb, 3);
    }
    std::memcpy(st->background, st->palette[st->backgroundIndex], 3);
    if (mode == MapMode::PreScan) return 0;
    // Rebuilt from the palette, which stays in file order, so a second map does not undo the
    // exchange made for the first.
    std::memcpy(st->current, st->palette, sizeof st->current);
    uint8_t b = st->backgroundIndex;
    std::memcpy(st->current[0], st->palette[b], 3);
    std::memcpy(st->current[b], st->palette[0], 3);
    st->colourMapRead = true;
    // Keeps EnsureColourTable from replacing the map with the default table.
    st->colourTableSent = true;
    return SendTable(st, st->current);
}

int16_t ReadSubrecordList(Wpg1ImportState* st) {
    while (RecordLeft(st) > 0) {
        uint8_t type = 0;
        uint16_t size = 0;
        int16_t r = ReadU8(st, &type);
        if (!r) r = ReadU16(st, &size);
        if (r) return r;
        if (size > RecordLeft(st)) return Report(st, kErrRead);
        int64_t subStart = InputPosition(st);
        // Fixed before the fields are read: with 20 bytes left and a size of 8, the list goes on
        // with 12, however many bytes the format took.
        uint32_t leftAtEnd = RecordLeft(st) - size;
        uint8_t fields[128] = {};
        const char* format = nullptr;
        switch (type) {
        case 0: format = "2C"; break;
        case 2: format = "3C7S44C"; break;
        case 3: format = "3C"; break;
        case 4: format = "C2SC"; break;
        case 5: format = "9C3S"; break;
        case 7: format = "8S2C"; break;
        case 8: format = "2S"; break;
        case 9: format = "3F"; break;
        default: break;
        }
        if (format && (r = ReadSubrecordFields(st, format, size, fields, sizeof fields))) return r;
        if (type == 0) st->backgroundIndex = fields[0];
        // Whatever a sub-record holds beyond its fields is passed over.
        if (subStart < 0 || (r = SeekTo(st, static_cast<uint64_t>(subStart) + size))) return kErrRead;
        // SeekTo moves only the stream, so the record's count is set by hand to match.
        st->in.left = leftAtEnd;
    }
    return 0;
}

int16_t CollectRecordColours(Wpg1ImportState* st, uint8_t type) {
    int16_t r = 0;
    if (type == 0x2C) {
        // "FSFS4C": two numbers and two words, then the colour.
        return (r = SkipBytes(st, 12)) ? r : CollectColour(st);
    }
    uint8_t f0 = 0, f1 = 0;
    if ((r = ReadU8(st, &f0)) || (r = ReadU8(st, &f1))) return r;
    // The second flag byte governs the fields that come first. For f1 = 0xB8 the skip is 2 + 2 + 4
    // = 8 bytes, and bit 0x08 then announces a colour.
    uint32_t skip = ((f1 & 0x80) ? 2 : 0) + ((f1 & 0x40) ? 2 : 0) + ((f1 & 0x20) ? 2 : 0) + ((f1 & 0x10) ? 4 : 0);
    if ((r = SkipBytes(st, skip))) return r;
    if ((f1 & 0x08) && (r = CollectColour(st))) return r;
    if ((f1 & 0x04) && (r = CollectColour(st))) return r;
    skip = ((f0 & 0x80) ? 2 : 0) + ((f0 & 0x40) ? 2 : 0) + ((f0 & 0x20) ? 4 : 0) + ((f0 & 0x10) ? 4 : 0);
    if ((r = SkipBytes(st, skip))) return r;
    if (f0 & 0x08) {
        uint16_t n = 0;
        if ((r = ReadU16(st, &n)) || (r = CollectColour(st))) return r;
        // At most two colours are taken here; the pre-scan seeks to the record's end afterwards,
        // so the rest may stay unread.
        if (n >= 2) {
            uint16_t unused = 0;
            if ((r = CollectColour(st)) || (r = ReadU16(st, &unused))) return r;
        }
    }
    if ((f0 & 0x04) && (r = CollectColour(st))) return r;
    return 0;
}

void ColorCollector(Wpg1ImportState* st, uint8_t r, uint8_t g, uint8_t b) {
    for (uint16_t i = 0; i < st->collected; ++i) {
        const uint8_t* c = st->collectedColours[i];
        if (c[0] == r && c[1] == g && c[2] == b) return;
    }
    // Duplicates have returned already, so only a 257th distinct colour marks the list full.
    if (st->collected >= 256) {
        st->collectionFull = true;
        return;
    }
    uint8_t* c = st->collectedColours[st->collected++];
    c[0] = r;
    c[1] = g;
    c[2] = b;
}

}  // namespace wpg1

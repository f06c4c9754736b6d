/*
 * Builds the note, note-number and bookmark codes of the export and writes them to the body
 * stream. Each writer lays out the bytes that follow the flags and hands them to WriteVar, which
 * copies them into a prepared code object. A bookmark start also registers a packet and keeps its
 * ID in the state's bookmark store, where the end of the same name looks it up, so a start must be
 * written before its end.
 */
#include "wordperfect/wp6/mark_codes_export.h"

#include <cstdio>

#include "filtlib/alloc.h"
#include "wordperfect/record_store.h"
#include "wordperfect/wp_bytes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t {
    kCharacterGroup = 0xD4,
    kNoteGroup = 0xD7,
    kSetNumberGroup = 0xD8,
    kDisplayNumberGroup = 0xDA,
    kBookmarkSub = 37,
};
enum : uint8_t { kBookmarkStart = 0x87, kBookmarkEnd = 0x86 };
enum : uint16_t {
    kBookmarkPacket = 9,
    kBookmarkPacketSize = 82,
    kBookmarkNameChars = 38,
    kBookmarkBuckets = 101,
};

// A code of the group's default length: flags, then the packet ID list
// (one ID, flags bit 7) or the non-deletable size and its bytes.
int16_t WriteVar(uint8_t group, uint8_t sub, uint8_t flags, const uint8_t* rest, uint16_t restLength) {
    CWPVarCode code(group, sub);
    if (!code.PrepareWrite() || code.cpData == nullptr || code.cDataLength < 7u + 1u + restLength) return 0;
    code.cpData[0] = flags;
    for (uint16_t i = 0; i < restLength; ++i) code.cpData[1 + i] = rest[i];
    return WriteCheckedCode(&code);
}

CWPRecordStore* Bookmarks(CWPState* state) {
    if (!state->cBookmarks) state->cBookmarks.Reset(QpNew<CWPRecordStore>(kBookmarkBuckets, 2));
    return state->cBookmarks.Get();
}

}  // namespace

int16_t WriteNoteNumberCodes(bool endnote, uint16_t number) {
    const uint8_t startSub = endnote ? 16 : 14;
    const uint8_t start[] = {1, 0, 0};  // one non-deletable byte: 0
    const uint8_t end[] = {0, 0};
    char digits[8];
    const int n = std::snprintf(digits, sizeof digits, "%u", number);
    int16_t ok = WriteVar(kDisplayNumberGroup, startSub, 3, start, sizeof start);
    // Combining with &= attempts all three parts even after one has failed; the result is 1 only
    // when each of them succeeded.
    ok &= WriteBodyBytes(reinterpret_cast<const uint8_t*>(digits), static_cast<uint16_t>(n > 0 ? n : 0));
    ok &= WriteVar(kDisplayNumberGroup, static_cast<uint8_t>(startSub + 1), 3, end, sizeof end);
    return ok;
}

int16_t WriteSetNoteNumberCode(bool endnote, uint16_t number) {
    // Four non-deletable bytes: 1, 0 and the number, where the import
    // reads it (the word at 5).
    uint8_t values[6] = {4, 0, 1, 0, 0, 0};
    // WriteVar puts the flags byte in front, so values + 4 lands at data offset 5. With flags 0
    // the import's ValuesStart gives 3, and it reads the number at 3 + 2 = 5.
    PutWord(values + 4, number);
    return WriteVar(kSetNumberGroup, endnote ? 8 : 7, 0, values, sizeof values);
}

int16_t WriteNoteCode(bool endnote, uint16_t packet) {
    // Behind the flags this gives the count 1 at data offset 1, the ID at 2-3 and a zero size word
    // at 4-5.
    uint8_t ids[5] = {1, 0, 0, 0, 0};
    PutWord(ids + 1, packet);
    return WriteVar(kNoteGroup, endnote ? 2 : 0, 0x83, ids, sizeof ids);
}

int16_t WriteNoteEndCode(bool endnote) {
    const uint8_t size[] = {0, 0};
    return WriteVar(kNoteGroup, endnote ? 3 : 1, 3, size, sizeof size);
}

int16_t WriteBookmarkCode(const uint8_t* name, uint16_t length, bool start) {
    CWPState* state = WPState();
    if (state == nullptr || state->cpPackets == nullptr || name == nullptr) return 0;
    CWPRecordStore* bookmarks = Bookmarks(state);
    uint16_t packet = 0;
    if (start) {
        uint8_t data[kBookmarkPacketSize] = {};
        data[2] = 24;
        // The 38th character goes to 4 + 2 * 37 = 78 and bytes 79-81 stay zero, which leaves the
        // closing zero cell; longer names are cut.
        for (uint16_t i = 0; i < length && i < kBookmarkNameChars; ++i) data[4 + 2 * i] = name[i];
        packet = AddPacket(state, kBookmarkPacket, kBookmarkPacketSize, data, 2, 0);
        if (packet == 0) return 0;
        // The key is the full name, even where the packet holds only its first 38 characters, so
        // the end must pass the same name and length.
        if (bookmarks != nullptr) bookmarks->Insert(name, length, &packet);
    } else if (bookmarks != nullptr && !bookmarks->Lookup(name, length, &packet)) {
        packet = 0;
    }
    uint8_t ids[5] = {1, 0, 0, 0, 0};
    PutWord(ids + 1, packet);
    return WriteVar(kCharacterGroup, kBookmarkSub, start ? kBookmarkStart : kBookmarkEnd, ids, sizeof ids);
}

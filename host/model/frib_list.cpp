/*
 * Keeps a list of fribs as small fixed-size records whose ref points into chunked side stores, and
 * rebuilds a full Frib only when one is asked for. Put and PutRun choose among three forms: text
 * alone, packed (numbers and arguments folded together), or the whole Frib set aside when it fits
 * neither. The flag bits in a record's info say how its ref must be read, so the readers test them
 * before following it. Views and pointers handed out lead straight into the chunks, and adding to
 * the list can move a first chunk.
 */
#include "host/model/frib_list.h"

#include <algorithm>

namespace qphost {
namespace {

// The place for `count` items at `offset` of chunk `chunk` (the end of the
// list). Chunks hold `full` items, but the first starts small and doubles
// as it fills, so a document of a few runs costs little.
template <typename T>
T* Slot(std::vector<std::unique_ptr<T[]>>& chunks, size_t* firstCap, size_t chunk, size_t offset, size_t count,
        size_t full) {
    // Doubles cap until need fits, then limits it to full. Callers keep offset + count within
    // full, so the limited size is still enough: a first text of 40 characters takes 16 to 32 to
    // 64, if full allows that.
    auto grown = [full](size_t cap, size_t need) {
        while (cap < need) cap *= 2;
        return cap < full ? cap : full;
    };
    if (chunk == chunks.size()) {
        const size_t cap = chunk == 0 ? grown(16, offset + count) : full;
        if (chunk == 0) *firstCap = cap;
        chunks.emplace_back(new T[cap]);
    } else if (chunk == 0 && offset + count > *firstCap) {
        const size_t cap = grown(*firstCap, offset + count);
        std::unique_ptr<T[]> bigger(new T[cap]);
        // Only the items before offset are in use, as offset is the end of the list, so nothing
        // beyond it needs moving. Pointers into the old array die here; later chunks are made at
        // full size and stay put.
        std::move(chunks[0].get(), chunks[0].get() + offset, bigger.get());
        chunks[0] = std::move(bigger);
        *firstCap = cap;
    }
    return chunks[chunk].get() + offset;
}

}  // namespace

bool FribList::PlaceText(std::string_view text, uint32_t* place) {
    if (text.size() > kTextChunk) return false;
    size_t chunk = chars_.empty() ? 0 : chars_.size() - 1;
    size_t used = chars_.empty() ? 0 : charsUsed_;
    // A text must lie in one chunk to be readable as a single view, so one that doesn't fit in the
    // rest of the chunk starts the next and leaves that rest unused.
    if (used + text.size() > kTextChunk) {
        chunk = chars_.size();
        used = 0;
    }
    // Places are 32 bits: chunk number above the offset in the chunk.
    if (chunk >= (size_t{1} << (32 - kTextShift))) return false;
    std::copy(text.begin(), text.end(), Slot(chars_, &charsCap_, chunk, used, text.size(), kTextChunk));
    *place = static_cast<uint32_t>((chunk << kTextShift) | used);
    charsUsed_ = used + text.size();
    return true;
}

// Returns false, leaving the Frib to be set aside, unless its arguments can be rebuilt exactly
// from its words and text. Words {7, 9} with text "ab" and arguments 7, "ab", 9 pack; the same
// words with the single argument 7 do not.
bool FribList::Pack(const Frib& frib, uint32_t* index) {
    if (frib.args.size() > kMaxPackedArgs || frib.words.size() > kNumberChunk) return false;
    // The arguments must be the numbers in order and at most the text.
    Packed p{0, 0, 0, static_cast<uint16_t>(frib.words.size()),
             static_cast<uint16_t>(frib.args.size()), 0};
    size_t number = 0;
    bool string = false;
    for (size_t i = 0; i < frib.args.size(); ++i) {
        const Value& v = frib.args[i];
        if (v.type == Value::Type::String) {
            if (string || v.text != frib.text) return false;
            string = true;
        } else if (number >= frib.words.size() || v.number != frib.words[number++] || !v.text.empty()) {
            return false;
        }
        // Two bits per argument, the first lowest, so the third argument's type sits in bits 4 and
        // 5. Args reads them back the same way.
        p.types |= static_cast<uint32_t>(v.type) << (2 * i);
    }
    // With no arguments the words and text may be anything. Otherwise each word must have been
    // used by an argument, and a string argument must be present exactly when there is text.
    if (!frib.args.empty() && (number != frib.words.size() || string != !frib.text.empty())) {
        return false;
    }
    if (!frib.text.empty() && !PlaceText(frib.text, &p.text)) return false;
    p.length = static_cast<uint32_t>(frib.text.size());
    if (!frib.words.empty()) {
        size_t chunk = numbers_.empty() ? 0 : numbers_.size() - 1;
        size_t used = numbers_.empty() ? 0 : numbersUsed_;
        if (used + frib.words.size() > kNumberChunk) {
            chunk = numbers_.size();
            used = 0;
        }
        if (chunk >= (size_t{1} << (32 - kNumberShift))) return false;
        std::copy(frib.words.begin(), frib.words.end(),
                  Slot(numbers_, &numbersCap_, chunk, used, frib.words.size(), kNumberChunk));
        p.numbers = static_cast<uint32_t>((chunk << kNumberShift) | used);
        numbersUsed_ = used + frib.words.size();
    }
    *Slot(packed_, &packedCap_, packedCount_ / kPackedChunk, packedCount_ % kPackedChunk, 1, kPackedChunk) = p;
    *index = packedCount_++;
    return true;
}

// Overwrites the record at a position already in the list; any other position appends at the end.
// Overwriting does not reclaim what the old record pointed to.
void FribList::PlaceRecord(size_t at, const Record& rec) {
    if (at < size_) {
        records_[at >> kRecordShift][at & (kRecordChunk - 1)] = rec;
        return;
    }
    *Slot(records_, &recordsCap_, size_ >> kRecordShift, size_ & (kRecordChunk - 1), 1, kRecordChunk) = rec;
    ++size_;
}

// Unlike a vector's reserve, this lengthens the list: the new records read as empty until Put or
// PutRun fills them by position.
void FribList::Reserve(size_t count) {
    for (size_t i = 0; i < count; ++i) PlaceRecord(size_, Record{nullptr, 0, 0});
}

void FribList::Put(size_t at, Frib frib, const FormatState* state) {
    Record rec{state, 0, static_cast<uint32_t>(frib.kind)};
    bool aside = false;
    if (!frib.words.empty() || !frib.args.empty()) {
        // Pack only reads the Frib, so after a refusal it is still whole and can be moved aside
        // below.
        aside = !Pack(frib, &rec.ref);
        if (!aside) rec.info |= kPacked;
    } else if (!frib.text.empty()) {
        aside = !PlaceText(frib.text, &rec.ref);
        if (!aside) rec.info |= static_cast<uint32_t>(frib.text.size()) << kLengthShift;
    }
    if (aside) {
        *Slot(aside_, &asideCap_, asideCount_ / kAsideChunk, asideCount_ % kAsideChunk, 1, kAsideChunk) =
            std::move(frib);
        rec.ref = asideCount_++;
        rec.info |= kAside;
    }
    PlaceRecord(at, rec);
}

void FribList::PutRun(size_t at, FribKind kind, std::string_view text, const FormatState* state) {
    // A run of text alone: its characters copied, no Frib built.
    Record rec{state, 0, static_cast<uint32_t>(kind)};
    if (!text.empty()) {
        // Put will meet the same refusal from PlaceText and so set the Frib aside.
        if (!PlaceText(text, &rec.ref)) {
            Frib frib;
            frib.kind = kind;
            frib.text = std::string(text);
            Put(at, std::move(frib), state);
            return;
        }
        rec.info |= static_cast<uint32_t>(text.size()) << kLengthShift;
    }
    PlaceRecord(at, rec);
}

// The first-chunk capacities can keep their old values, because Slot sets them anew when it makes
// chunk 0 again.
void FribList::clear() {
    records_.clear();
    chars_.clear();
    charsUsed_ = 0;
    numbers_.clear();
    numbersUsed_ = 0;
    packed_.clear();
    packedCount_ = 0;
    aside_.clear();
    asideCount_ = 0;
    size_ = 0;
}

std::string_view FribList::CharsAt(uint32_t place, size_t length) const {
    // An empty text has no place of its own, and there may be no chunk at all to index.
    if (length == 0) return std::string_view();
    return std::string_view(chars_[place >> kTextShift].get() + (place & (kTextChunk - 1)), length);
}

std::string_view FribList::Text(size_t i) const {
    const Record& rec = Rec(i);
    if (rec.info & kAside) return AsideAt(rec.ref).text;
    if (rec.info & kPacked) {
        const Packed& p = PackedAt(rec.ref);
        return CharsAt(p.text, p.length);
    }
    return CharsAt(rec.ref, rec.info >> kLengthShift);
}

FribList::Numbers FribList::Words(size_t i) const {
    const Record& rec = Rec(i);
    if (rec.info & kAside) {
        const std::vector<uint32_t>& words = AsideAt(rec.ref).words;
        return Numbers{words.data(), words.size()};
    }
    if (rec.info & kPacked) {
        const Packed& p = PackedAt(rec.ref);
        // Without words p.numbers was never set and numbers_ may be empty, so it must not be
        // followed.
        if (p.count == 0) return Numbers{};
        return Numbers{numbers_[p.numbers >> kNumberShift].get() + (p.numbers & (kNumberChunk - 1)),
                       p.count};
    }
    return Numbers{};
}

std::vector<Value> FribList::Args(size_t i) const {
    const Record& rec = Rec(i);
    if (rec.info & kAside) return AsideAt(rec.ref).args;
    std::vector<Value> args;
    if (!(rec.info & kPacked)) return args;
    const Packed& p = PackedAt(rec.ref);
    const Numbers words = Words(i);
    size_t number = 0;
    args.reserve(p.argCount);
    for (size_t a = 0; a < p.argCount; ++a) {
        const auto type = static_cast<Value::Type>((p.types >> (2 * a)) & 3u);
        if (type == Value::Type::String) {
            args.push_back(Value::String(std::string(CharsAt(p.text, p.length))));
        } else {
            // Only non-string arguments advance number, which matches the order Pack checked.
            args.push_back(Value{type, words[number++], {}});
        }
    }
    return args;
}

uint32_t FribList::Word0(size_t i, uint32_t otherwise) const {
    const Numbers words = Words(i);
    return words.empty() ? otherwise : words[0];
}

// Returns a copy, so changing it leaves the list as it was; Put stores a changed Frib back.
Frib FribList::operator[](size_t i) const {
    const Record& rec = Rec(i);
    if (rec.info & kAside) return AsideAt(rec.ref);
    Frib frib;
    frib.kind = static_cast<FribKind>(rec.info & kKindMask);
    frib.text = std::string(Text(i));
    if (rec.info & kPacked) {
        const Numbers words = Words(i);
        frib.words.assign(words.data, words.data + words.count);
        frib.args = Args(i);
    }
    return frib;
}

}  // namespace qphost

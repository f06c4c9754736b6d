/*
 * Converts single characters between code sets by way of Unicode, using tables read from files
 * through the host's stream callbacks. The constructor loads the platform's table; other sets are
 * loaded when a conversion first asks for them and join a linked list that the converter owns
 * until its destructor. A conversion looks up the source code's Unicode value, then searches the
 * target's sorted pairs for it. Failure at any stage, from a missing file to an unmapped code,
 * comes out as 0.
 */
#include "filtlib/char_set.h"

#include <algorithm>
#include <cstdio>

#include "blackbox/wire/callbacks.h"
#include "filtlib/alloc.h"

namespace {

constexpr uint8_t kToUnicodeTag = 0;
constexpr uint8_t kFromUnicodeTag = 1;
// The EBCDIC test reads entry 32.
constexpr uint16_t kMinToUnicodeEntries = 33;
// Serves both as index and as expected value in the EBCDIC test.
constexpr uint16_t kSpace = 32;

// The file a named set falls back to when its numbered file is not there.
const char* FixedName(int16_t set) {
    switch (set) {
        case WIN_ANSI: return "qpdw3ans.cst";
        case ASCII: return "qpd256.cst";
        case MAC: return "qpdscr0.cst";
        case PostScript: return "qpd_ps.cst";
        case InterLeaf: return "qpdileaf.cst";
        case WP_1: return "qpd_wp1.cst";
        case DECMulti: return "qpdmcs.cst";
        case DECCanada: return "qpdnrcca.cst";
        case DECGermany: return "qpdnrcde.cst";
        case DECSpain: return "qpdnrces.cst";
        case DECFinland: return "qpdnrcfi.cst";
        case DECFrance: return "qpdnrcfr.cst";
        case DECBritain: return "qpdnrcgb.cst";
        case DECNorway: return "qpdnrcno.cst";
        case DECPortugal: return "qpdnrcpt.cst";
        case DECSweden: return "qpdnrcse.cst";
        case DECItaly: return "qpdnrcit.cst";
        case DECNetherlands: return "qpdnrcnl.cst";
        case MerrowIntCharSet: return "qpdmonx.cst";
        // Numbered pages such as CP850 have no second name, so only qpd850.cst is tried for them.
        default: return nullptr;
    }
}

// Checked before the first callback is made, since a null entry in the host's table would be
// called otherwise.
bool Usable(const STREAMCALLBACKS& cb) {
    return cb.CreateStreambyID && cb.OpenStream && cb.CloseStream && cb.ReadStream &&
           cb.DestroyStream;
}

// Also takes a half-built table: parts not yet read are null pointers, which delete[] ignores.
void FreeTable(CodePages* cp) {
    if (cp == nullptr) return;
    delete[] cp->ToUniCode;
    delete[] cp->FromUniCode2;
    delete cp;
}

// Reads exactly count bytes; a short read is a failure.
bool ReadExact(const STREAMCALLBACKS& cb, HostStream s, uint8_t* buffer, uint32_t count) {
    uint32_t got = 0;
    return cb.ReadStream(s, buffer, count, &got) == 0 && got == count;
}

// A tag byte and the u16 length after it.
bool ReadPartHeader(const STREAMCALLBACKS& cb, HostStream s, uint8_t tag, uint16_t* length) {
    uint8_t b[3];
    // The tag is checked before the length is read, so a wrong part is refused after one byte.
    if (!ReadExact(cb, s, b, 1) || b[0] != tag) return false;
    if (!ReadExact(cb, s, b + 1, 2)) return false;
    *length = static_cast<uint16_t>(b[1] | (b[2] << 8));
    return true;
}

// The body of a part: length bytes, freed with delete[].
uint8_t* ReadPartBody(const STREAMCALLBACKS& cb, HostStream s, uint16_t length) {
    // Null means either no memory or a short read; the caller treats both alike and has nothing to
    // free.
    uint8_t* bytes = QpNewArray<uint8_t>(length);
    if (bytes != nullptr && !ReadExact(cb, s, bytes, length)) {
        delete[] bytes;
        bytes = nullptr;
    }
    return bytes;
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reads both parts of an opened table; null when it is malformed or memory
// is short.
CodePages* ReadTable(const STREAMCALLBACKS& cb, HostStream s) {
    uint16_t n = 0;
    if (!ReadPartHeader(cb, s, kToUnicodeTag, &n)) return nullptr;
    // n counts bytes: 512 gives 256 entries, and 66 is the least accepted.
    if (n % 2 != 0 || n / 2 < kMinToUnicodeEntries) return nullptr;
    // QpNew value-initialises the struct, so its pointers start null; FreeTable relies on that on
    // the failure paths below.
    CodePages* cp = QpNew<CodePages>();
    if (cp == nullptr) return nullptr;
    cp->ToUniCodeCount = static_cast<uint16_t>(n / 2);

    uint8_t* bytes = ReadPartBody(cb, s, n);
    cp->ToUniCode = bytes ? QpNewArray<uint16_t>(cp->ToUniCodeCount) : nullptr;
    if (cp->ToUniCode == nullptr) {
        delete[] bytes;
        FreeTable(cp);
        return nullptr;
    }
    // Values are put together from bytes, so the result doesn't depend on the machine's byte
    // order.
    for (uint16_t i = 0; i < cp->ToUniCodeCount; ++i) cp->ToUniCode[i] = Le16(bytes + 2 * i);
    delete[] bytes;
    // An ASCII-based page has the space at code 32; EBCDIC has it at 64, with something else at
    // 32.
    cp->Ebcdic = cp->ToUniCode[kSpace] != kSpace ? 1 : 0;

    uint16_t m = 0;
    if (!ReadPartHeader(cb, s, kFromUnicodeTag, &m) || m == 0 || m % 4 != 0) {
        FreeTable(cp);
        return nullptr;
    }
    // Each pair takes four bytes, so m of 1024 gives 256 pairs.
    cp->TableSize = static_cast<uint16_t>(m / 4);
    bytes = ReadPartBody(cb, s, m);
    cp->FromUniCode2 = bytes ? QpNewArray<Table2>(cp->TableSize) : nullptr;
    if (cp->FromUniCode2 == nullptr) {
        delete[] bytes;
        FreeTable(cp);
        return nullptr;
    }
    Table2* pairs = cp->FromUniCode2;
    for (uint16_t i = 0; i < cp->TableSize; ++i) {
        pairs[i].UniCodeChar = Le16(bytes + 4 * i);
        pairs[i].Character = Le16(bytes + 4 * i + 2);
    }
    delete[] bytes;
    auto byUnicode = [](const Table2& a, const Table2& b) { return a.UniCodeChar < b.UniCodeChar; };
    // GetRealChar's binary search needs this order. The stable sort keeps file order among pairs
    // with equal Unicode values, so the first one in the file wins.
    if (!std::is_sorted(pairs, pairs + cp->TableSize, byUnicode)) {
        std::stable_sort(pairs, pairs + cp->TableSize, byUnicode);
    }
    return cp;
}

// Opens and reads one table file of the application directory. *found tells
// whether the file could be opened at all (a malformed file is found, and
// gives null). The document's own stream is never read as a table.
CodePages* LoadNamed(const STREAMCALLBACKS& cb, const char* name, bool* found) {
    *found = false;
    HostStream s = cb.CreateStreambyID(DIRECTORY_APP, name);
    // When the host hands back the document's own stream, it is neither closed nor destroyed here,
    // as it is still in use.
    if (s == nullptr || s == cb.StreamObj) return nullptr;
    if (cb.OpenStream(s, kOpenProbe) != 0) {
        cb.CloseStream(s);
        cb.DestroyStream(s);
        return nullptr;
    }
    *found = true;
    // The probe has already set *found, so a failed second open counts as a bad file and not as an
    // absent one.
    CodePages* cp = cb.OpenStream(s, kOpenReopen) == 0 ? ReadTable(cb, s) : nullptr;
    cb.CloseStream(s);
    cb.DestroyStream(s);
    return cp;
}

}  // namespace

CFCharSet::CFCharSet(HGLOBAL callbackHandle, Sets platform)
    : PlatSet(platform), HeadPtr(nullptr), CallBackHandle(callbackHandle) {
    if (AddCP(platform)) return;
    // Stays WIN_ANSI even if its table fails to load too; GetPtr then finds nothing for it and
    // IsValid gives false.
    PlatSet = WIN_ANSI;
    if (AddCP(WIN_ANSI)) return;
    std::fprintf(stderr,
                 "CFCharSet: no code-set table for set %d nor for Windows ANSI; "
                 "every character converts to 0\n",
                 static_cast<int>(platform));
}

CFCharSet::~CFCharSet() {
    while (HeadPtr != nullptr) {
        CodePages* next = HeadPtr->next;
        FreeTable(HeadPtr);
        HeadPtr = next;
    }
}

uint16_t CFCharSet::AddCP(Sets set) {
    if (FindCP(set)) return 1;
    // The size is tested before locking, so a null or too small block isn't read as a callback
    // table.
    if (GlobalSize(CallBackHandle) < sizeof(STREAMCALLBACKS)) return 0;
    const auto* cb = static_cast<const STREAMCALLBACKS*>(GlobalLock(CallBackHandle));
    if (cb == nullptr) return 0;
    CodePages* cp = nullptr;
    if (Usable(*cb)) {
        // Holds the longest name a 16-bit value can give: "qpd-32768.cst" is 13 characters and a
        // NUL.
        char name[16];
        std::snprintf(name, sizeof name, "qpd%d.cst", static_cast<int>(set));
        bool found = false;
        cp = LoadNamed(*cb, name, &found);
        const char* fixed = FixedName(set);
        // The fixed name is tried only if the numbered file couldn't be opened; a malformed
        // numbered file ends the search.
        if (!found && fixed != nullptr) cp = LoadNamed(*cb, fixed, &found);
    }
    // Unlocked only after the last callback, because cb points into this block.
    GlobalUnlock(CallBackHandle);
    if (cp == nullptr) return 0;

    // Only a complete table is linked in, so the list holds no partly read one.
    cp->CPValue = set;
    cp->next = nullptr;
    CodePages** tail = &HeadPtr;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = cp;
    return 1;
}

int16_t CFCharSet::FindCP(Sets set) const { return GetPtr(set) != nullptr ? 1 : 0; }

CodePages* CFCharSet::GetPtr(Sets set) const {
    for (CodePages* cp = HeadPtr; cp != nullptr; cp = cp->next) {
        if (cp->CPValue == set) return cp;
    }
    return nullptr;
}

CodePages* CFCharSet::Table(Sets set) {
    CodePages* cp = GetPtr(set);
    // A failed load leaves no trace in the list, so the next call for that set tries the files
    // again.
    if (cp == nullptr && AddCP(set)) cp = GetPtr(set);
    return cp;
}

uint16_t CFCharSet::ConvChar(Sets from, Sets to, uint16_t ch) {
    if (from == Unicode && to == Unicode) return ch;
    if (from == Unicode) return GetRealChar(Table(to), ch);
    if (to == Unicode) {
        const CodePages* cp = Table(from);
        return cp != nullptr && ch < cp->ToUniCodeCount ? cp->ToUniCode[ch] : 0;
    }
    // The source pointer stays valid while the target loads: AddCP appends to the list and frees
    // no entry on it.
    CodePages* source = Table(from);
    return DoConvChar(source, Table(to), ch);
}

uint16_t CFCharSet::ToPlat(Sets from, uint16_t ch) {
    // Looked up without loading; if the platform table is absent the result is 0.
    const CodePages* plat = GetPtr(PlatSet);
    if (from == Unicode) return GetRealChar(plat, ch);
    return DoConvChar(Table(from), plat, ch);
}

uint16_t CFCharSet::DoConvChar(const CodePages* from, const CodePages* to, uint16_t ch) {
    if (from == nullptr || to == nullptr || ch >= from->ToUniCodeCount) return 0;
    // Within one set the code is returned as it is, even where it has no Unicode value.
    if (from->CPValue == to->CPValue) return ch;
    const uint16_t u = from->ToUniCode[ch];
    if (u == 0) return 0;  // unmapped code
    // Printable ASCII passes without a search where both sets agree on it
    // (national variants and EBCDIC pages do not always).
    if (from->Ebcdic == to->Ebcdic && ch >= 32 && ch <= 126 && ch < to->ToUniCodeCount &&
        to->ToUniCode[ch] == u) {
        return ch;
    }
    return GetRealChar(to, u);
}

uint16_t CFCharSet::GetRealChar(const CodePages* to, uint16_t u) {
    if (to == nullptr || to->FromUniCode2 == nullptr) return 0;
    // The first pair whose value is not below u: the window halves with a
    // select instead of a branch, so that text does not mispredict it.
    const Table2* first = to->FromUniCode2;
    uint32_t count = to->TableSize;
    // With values 10, 20, 30, 40 and u 30, half is 2 and 20 is below 30, so first moves to 30;
    // then half is 1, 30 is not below 30, and first stays.
    while (count > 1) {
        const uint32_t half = count / 2;
        first = first[half - 1].UniCodeChar < u ? first + half : first;
        count -= half;
    }
    // The loop leaves one candidate unchecked. For u 50 in that table it is 40, and this step
    // moves first to the end, which the test below catches before reading it.
    if (count == 1 && first->UniCodeChar < u) ++first;
    const Table2* end = to->FromUniCode2 + to->TableSize;
    return first < end && first->UniCodeChar == u ? first->Character : 0;
}

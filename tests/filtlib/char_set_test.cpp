// CFCharSet over a fake stream table that serves files of one directory:
// the generated tables of the application directory (checked against glibc's
// iconv) and hand-written tables in a temporary directory.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "blackbox/wire/callbacks.h"
#include "filtlib/char_set.h"
#include "tests/common/temp_dir.h"
#include "win16/win16.h"

namespace {

const std::string kAppDir = QP_APP_DIR;
// The generator's list, beside the tests in the source tree.
const std::string kCodeSetList =
    (std::filesystem::path(QP_FIXTURES_DIR).parent_path().parent_path() / "tools/cstgen/code_sets.list")
        .string();

// ---- the fake stream table ---------------------------------------------------

struct FakeStream {
    // Fixed when the stream is created; the contents are read from disk at each open.
    std::string path;
    bool open = false;
    std::vector<uint8_t> data;
    size_t pos = 0;
};

// Serves CreateStreambyID(DIRECTORY_APP, name) from one directory and
// records every call. The document stream (StreamObj) must never be touched.
struct FakeStreams {
    std::string dir;
    bool createForAnyName = false;  // a stream for every name; the probe then fails
    bool readLies = false;          // ReadStream reports one byte more than asked
    int16_t readResult = 0;         // returned by every ReadStream

    // Names in the order asked, including those that gave no stream, so a test can check which
    // files were tried and in what order.
    std::vector<std::string> asked;
    int opens = 0;
    // Counted in Find, which each callback taking a stream goes through; TearDown requires 0.
    int documentUses = 0;
    // Owns the streams. The object's address serves as the handle, and it stays the same when the
    // vector grows because only the pointers move.
    std::vector<std::unique_ptr<FakeStream>> live;
};

// The callbacks are plain functions with no context argument, so they reach the running test's
// state through this pointer. SetUp sets it and TearDown clears it.
FakeStreams* gStreams = nullptr;
int gDocument = 0;  // the document's stream object

// Looks a handle up by address without reading through it, so the document's handle or a destroyed
// stream just gives null.
FakeStream* Find(HostStream s) {
    if (s == &gDocument) ++gStreams->documentUses;
    for (auto& f : gStreams->live) {
        if (f.get() == s) return f.get();
    }
    return nullptr;
}

// Tells a file that cannot be opened (false) from an empty one (true, with no bytes), which the
// empty-table case depends on. Old contents of `out` are replaced.
bool ReadFile(const std::string& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

HostStream CreateById(uint16_t directory, const char* name) {
    // Recorded before any check, so refused requests show up in the list as well.
    gStreams->asked.push_back(name ? name : "(null)");
    if (directory != DIRECTORY_APP || name == nullptr) return nullptr;
    const std::string path = gStreams->dir + "/" + name;
    // Normally a missing file gives no stream at all. With createForAnyName the stream is made
    // anyway and Open is the one to report that there is no file.
    if (!gStreams->createForAnyName && !std::ifstream(path)) return nullptr;
    auto f = std::make_unique<FakeStream>();
    f->path = path;
    gStreams->live.push_back(std::move(f));
    // The raw pointer is good until Destroy; ownership stays in `live`.
    return gStreams->live.back().get();
}

int16_t Open(HostStream s, uint16_t) {
    // Failed opens count too, so an unchanged count means that no open was even attempted.
    ++gStreams->opens;
    FakeStream* f = Find(s);
    if (f == nullptr) return 1;
    if (!ReadFile(f->path, &f->data)) return kStreamNotOpened;
    // Each open starts again at the first byte, whatever was read before.
    f->open = true;
    f->pos = 0;
    return 0;
}

int16_t Close(HostStream s) {
    FakeStream* f = Find(s);
    // A second close, or one without an open, is answered with an error.
    if (f == nullptr || !f->open) return 1;
    f->open = false;
    return 0;
}

int16_t Read(HostStream s, void* buffer, uint32_t count, uint32_t* got) {
    *got = 0;
    FakeStream* f = Find(s);
    if (f == nullptr || !f->open) return 1;
    // Near the end the read comes up short but still succeeds: with 5 bytes left and 8 asked for,
    // 5 are delivered.
    const size_t n = std::min<size_t>(count, f->data.size() - f->pos);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n != 0) std::memcpy(buffer, f->data.data() + f->pos, n);
    f->pos += n;
    *got = static_cast<uint32_t>(n) + (gStreams->readLies ? 1 : 0);
    // The configured result is returned although the bytes were delivered, so a loader that looked
    // only at the count would miss the failure.
    return gStreams->readResult;
}

int16_t Destroy(HostStream s) {
    // Called only for its count of document uses; the result is not needed.
    Find(s);
    for (auto it = gStreams->live.begin(); it != gStreams->live.end(); ++it) {
        if (it->get() == s) {
            // Erasing frees the stream and invalidates the iterator, hence the immediate return.
            gStreams->live.erase(it);
            return 0;
        }
    }
    return 1;
}

// Puts the callbacks into a global memory block, since CFCharSet takes a handle and not a pointer.
// If the allocation fails, the copy is skipped and the 0 handle is caught by the ASSERT in SetUp.
// The caller frees the block.
HGLOBAL MakeTable() {
    STREAMCALLBACKS t{};
    t.StreamObj = &gDocument;
    t.OpenStream = Open;
    t.CloseStream = Close;
    t.ReadStream = Read;
    t.CreateStreambyID = CreateById;
    t.DestroyStream = Destroy;
    HGLOBAL h = GlobalAlloc(GHND, sizeof t);
    void* p = GlobalLock(h);
    if (p != nullptr) std::memcpy(p, &t, sizeof t);
    GlobalUnlock(h);
    return h;
}

// ---- hand-written tables -------------------------------------------------------

struct Pair {
    // In the file a pair takes four bytes, the Unicode value before the code.
    uint16_t unicode;
    uint16_t code;
};

// Low byte first whatever the host's byte order: 0x20AC becomes AC 20.
void Put16(std::vector<uint8_t>* out, uint16_t v) {
    out->push_back(static_cast<uint8_t>(v & 0xFF));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

// Writes a table as tag 0, a byte length and one Unicode value per code, then tag 1, a byte length
// and the pairs. 33 codes and one pair give 3 + 66 + 3 + 4 = 76 bytes. Nothing is sorted or
// checked, so the tests can also write tables the loader must refuse. The lengths have 16 bits,
// which limits a table to 16383 pairs.
std::vector<uint8_t> TableBytes(const std::vector<uint16_t>& toUnicode, const std::vector<Pair>& pairs) {
    std::vector<uint8_t> b;
    b.push_back(0);
    Put16(&b, static_cast<uint16_t>(toUnicode.size() * 2));
    for (uint16_t u : toUnicode) Put16(&b, u);
    b.push_back(1);
    Put16(&b, static_cast<uint16_t>(pairs.size() * 4));
    for (const Pair& p : pairs) {
        Put16(&b, p.unicode);
        Put16(&b, p.code);
    }
    return b;
}

// Codes 0..count-1 as themselves.
std::vector<uint16_t> IdentityCodes(uint16_t count) {
    std::vector<uint16_t> v(count);
    for (uint16_t i = 0; i < count; ++i) v[i] = i;
    return v;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Opening truncates an older file of that name, and the stream is flushed and closed on
    // return, so a load right afterwards sees exactly these bytes.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> AppFile(const std::string& name) {
    std::vector<uint8_t> bytes;
    // ASSERT cannot be used in a function that returns a value; a missing file is recorded as a
    // failure and an empty vector goes back.
    EXPECT_TRUE(ReadFile(kAppDir + "/" + name, &bytes)) << name << " is missing from " << kAppDir;
    return bytes;
}

// ---- iconv as the oracle -------------------------------------------------------

class IconvSet {
public:
    // Decodes all 256 codes once and keeps the values. UTF-32LE is used because each character
    // then takes exactly four bytes and no byte order mark is written. If either converter is
    // unavailable the values stay 0, so callers must check Ok() first.
    explicit IconvSet(const std::string& name) {
        decode_ = iconv_open("UTF-32LE", name.c_str());
        encode_ = iconv_open(name.c_str(), "UTF-32LE");
        if (!Ok()) return;
        for (int c = 0; c < 256; ++c) {
            char in[1] = {static_cast<char>(c)};
            unsigned char out[8];
            // Exactly four bytes mean one character, and two zero upper bytes mean it fits 16
            // bits. In CP1252 code 0x80 gives AC 20 00 00 and is kept as 0x20AC. Whatever does not
            // fit is kept as 0, the value ConvChar gives for an unmapped code.
            values_[c] = Convert(decode_, in, 1, out, sizeof out) == 4 && out[2] == 0 && out[3] == 0
                             ? static_cast<uint16_t>(out[0] | (out[1] << 8))
                             : 0;
        }
    }
    ~IconvSet() {
        // iconv_open reports failure as -1, and such a handle must not be closed.
        if (decode_ != reinterpret_cast<iconv_t>(-1)) iconv_close(decode_);
        if (encode_ != reinterpret_cast<iconv_t>(-1)) iconv_close(encode_);
    }
    // A copy would close the same two converters a second time.
    IconvSet(const IconvSet&) = delete;
    IconvSet& operator=(const IconvSet&) = delete;

    bool Ok() const {
        return decode_ != reinterpret_cast<iconv_t>(-1) && encode_ != reinterpret_cast<iconv_t>(-1);
    }
    // Codes above 255 give 0, so a wide result from ConvChar can be passed in without a check.
    uint16_t Decode(uint16_t code) const { return code < 256 ? values_[code] : 0; }
    // The byte iconv writes for u, -1 for none.
    int Encode(uint16_t u) {
        char in[4] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8), 0, 0};
        unsigned char out[8];
        // Only a one-byte result counts. The -1 keeps "no code" apart from the valid byte 0.
        return Convert(encode_, in, 4, out, sizeof out) == 1 ? out[0] : -1;
    }
    // Codes whose value is u (u != 0).
    int CodesOf(uint16_t u) const {
        int n = 0;
        for (int c = 0; c < 256; ++c) n += values_[c] == u ? 1 : 0;
        return n;
    }

private:
    static size_t Convert(iconv_t cd, char* in, size_t inSize, unsigned char* out, size_t outSize) {
        // Puts the converter back into its initial state, so a failed or shifted earlier
        // conversion cannot affect this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* ip = in;
        char* op = reinterpret_cast<char*>(out);
        size_t inLeft = inSize;
        size_t outLeft = outSize;
        if (iconv(cd, &ip, &inLeft, &op, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return 0;
        // Some converters hold a character back until they see what follows; this call makes them
        // write it out. The return value is the number of bytes written, 0 for any failure.
        if (iconv(cd, nullptr, nullptr, &op, &outLeft) == static_cast<size_t>(-1)) return 0;
        return outSize - outLeft;
    }

    iconv_t decode_;
    iconv_t encode_;
    uint16_t values_[256] = {};
};

struct ListedSet {
    int set;
    std::string iconvName;
    // Table files of the set, at least one; all of them must have the same contents.
    std::vector<std::string> files;
};

std::vector<ListedSet> ReadCodeSetList() {
    std::vector<ListedSet> sets;
    std::ifstream in(kCodeSetList);
    std::string line;
    while (std::getline(in, line)) {
        // Cuts off a comment. Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        ListedSet s;
        // Blank and comment-only lines have no number and name, and are passed over. An unreadable
        // list ends up empty, which the caller tests for.
        if (!(fields >> s.set >> s.iconvName)) continue;
        std::string f;
        while (fields >> f) s.files.push_back(f);
        sets.push_back(s);
    }
    return sets;
}

// ---- fixture ---------------------------------------------------------------------

class CharSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both must be in place before a test constructs its converter, because the constructor
        // already asks for the platform's table.
        streams.dir = kAppDir;
        gStreams = &streams;
        handle = MakeTable();
        ASSERT_NE(handle, 0);
    }
    void TearDown() override {
        // Every table stream is closed and destroyed, the document untouched.
        EXPECT_TRUE(streams.live.empty());
        EXPECT_EQ(streams.documentUses, 0);
        GlobalFree(handle);
        // A test that stops early may leave the failure switch on, which would spoil the tests
        // after it.
        W16_FailAllocationAfter(0);
        gStreams = nullptr;
    }
    // Call it before constructing the converter if the platform's table is to come from `dir` as
    // well.
    void UseDir(const qptest::TempDir& dir) { streams.dir = dir.path(); }

    FakeStreams streams;
    HGLOBAL handle = 0;
};

// ---- the generated tables -----------------------------------------------------

TEST_F(CharSetTest, EveryGeneratedTableAgreesWithIconv) {
    const std::vector<ListedSet> sets = ReadCodeSetList();
    ASSERT_GT(sets.size(), 20u) << "cannot read " << kCodeSetList;
    CFCharSet cs(handle, WIN_ANSI);
    for (const ListedSet& s : sets) {
        SCOPED_TRACE("set " + std::to_string(s.set) + " (" + s.iconvName + ")");
        IconvSet oracle(s.iconvName);
        ASSERT_TRUE(oracle.Ok());
        const Sets set = static_cast<Sets>(s.set);
        ASSERT_EQ(cs.AddCP(set), 1);
        const std::vector<uint8_t> first = AppFile(s.files[0]);
        for (const std::string& f : s.files) EXPECT_EQ(AppFile(f), first) << f;
        // Ebcdic is expected wherever code 32 is not the space; in EBCDIC sets the space is at
        // 0x40.
        EXPECT_EQ(cs.GetPtr(set)->Ebcdic, oracle.Decode(32) != 32 ? 1 : 0);

        std::set<uint16_t> values;
        for (uint16_t c = 0; c < 256; ++c) {
            const uint16_t u = oracle.Decode(c);
            ASSERT_EQ(cs.ConvChar(set, Unicode, c), u) << "code " << c;
            if (u != 0) values.insert(u);
        }
        // A 32-bit counter, since a 16-bit one would wrap from 0xFFFF to 0 and never end the loop.
        for (uint32_t u = 1; u <= 0xFFFF; ++u) {
            const uint16_t got = cs.ConvChar(Unicode, set, static_cast<uint16_t>(u));
            if (values.count(static_cast<uint16_t>(u)) == 0) {
                ASSERT_EQ(got, 0) << "U+" << std::hex << u;
                continue;
            }
            // Several codes may share one value, so the code is judged by what it decodes to and
            // not by its number.
            ASSERT_EQ(oracle.Decode(got), u) << "U+" << std::hex << u;
            // iconv's encoder agrees where it maps u back to its only code
            // (it also maps some values one way only, e.g. Arabic forms).
            const int encoded = oracle.Encode(static_cast<uint16_t>(u));
            if (oracle.CodesOf(static_cast<uint16_t>(u)) == 1 && encoded >= 0 && oracle.Decode(encoded) == u) {
                ASSERT_EQ(got, encoded) << "U+" << std::hex << u;
            }
        }
    }
}

TEST_F(CharSetTest, WindowsAnsiToItselfIsIdentity) {
    CFCharSet cs(handle, WIN_ANSI);
    ASSERT_TRUE(cs.IsValid());
    // This holds even for 0x81, which has no Unicode value in this set: converting a set to itself
    // does not go through Unicode.
    for (uint16_t c = 0; c < 256; ++c) EXPECT_EQ(cs.ConvChar(WIN_ANSI, WIN_ANSI, c), c);
}

// Between two sets, a code converts to a code of the target with the same
// Unicode value, or to 0 when the target has none.
TEST_F(CharSetTest, ConversionBetweenSetsGoesThroughUnicode) {
    struct Named {
        Sets set;
        const char* iconvName;
    };
    const Named sets[] = {
        {WIN_ANSI, "CP1252"},    {ASCII, "ANSI_X3.4-1968"}, {MAC, "MACINTOSH"},
        {DECMulti, "DEC-MCS"},   {DECGermany, "ISO646-DE"}, {DECSweden, "ISO646-SE2"},
        {CP437, "IBM437"},       {CP850, "IBM850"},         {static_cast<Sets>(37), "IBM037"},
        {static_cast<Sets>(273), "IBM273"}, {static_cast<Sets>(500), "IBM500"},
        {CP256, "IBM256"},
    };
    // No AddCP follows: ConvChar loads both tables itself when they are first needed.
    CFCharSet cs(handle, WIN_ANSI);
    for (const Named& a : sets) {
        IconvSet from(a.iconvName);
        ASSERT_TRUE(from.Ok());
        for (const Named& b : sets) {
            SCOPED_TRACE(std::string(a.iconvName) + " -> " + b.iconvName);
            IconvSet to(b.iconvName);
            for (uint16_t c = 0; c < 256; ++c) {
                const uint16_t got = cs.ConvChar(a.set, b.set, c);
                const uint16_t u = from.Decode(c);
                // Within one set even an unmapped code comes back unchanged, so this case has to
                // be tested before the one for u == 0.
                if (a.set == b.set) {
                    ASSERT_EQ(got, c);
                } else if (u == 0 || to.CodesOf(u) == 0) {
                    ASSERT_EQ(got, 0) << "code " << c;
                } else {
                    // Any target code with the right value is accepted. For example 0xC1 in set 37
                    // is 'A', so in CP1252 it must become 0x41.
                    ASSERT_EQ(to.Decode(got), u) << "code " << c;
                }
            }
        }
    }
}

TEST_F(CharSetTest, AsciiHasItsOwnTableAndCode256StaysEbcdic) {
    CFCharSet cs(handle, WIN_ANSI);
    ASSERT_EQ(cs.AddCP(ASCII), 1);
    ASSERT_EQ(cs.AddCP(CP256), 1);
    EXPECT_EQ(cs.GetPtr(ASCII)->Ebcdic, 0);
    EXPECT_EQ(cs.GetPtr(CP256)->Ebcdic, 1);
    EXPECT_EQ(cs.ConvChar(ASCII, Unicode, 'A'), 'A');
    // ASCII ends at 127, while 0xC1 is 'A' in the EBCDIC set below; mixing up the two tables would
    // show here.
    EXPECT_EQ(cs.ConvChar(ASCII, Unicode, 0xC1), 0);
    EXPECT_EQ(cs.ConvChar(CP256, Unicode, 0xC1), 'A');
    // The first name asked is the platform's table, loaded by the constructor, and is left out.
    // qpd256.cst is also the fallback name of set -2, so the list shows that ASCII was served by
    // its own numbered file.
    EXPECT_EQ(std::vector<std::string>(streams.asked.begin() + 1, streams.asked.end()),
              (std::vector<std::string>{"qpd-2.cst", "qpd256.cst"}));
}

TEST_F(CharSetTest, UnicodeConversionsAndThePlatformSet) {
    CFCharSet cs(handle, WIN_ANSI);
    EXPECT_EQ(cs.GetPlatSet(), WIN_ANSI);
    EXPECT_EQ(cs.ConvChar(WIN_ANSI, Unicode, 0x80), 0x20AC);
    EXPECT_EQ(cs.ConvChar(Unicode, WIN_ANSI, 0x20AC), 0x80);
    EXPECT_EQ(cs.ConvChar(Unicode, Unicode, 0x20AC), 0x20AC);
    // The em dash is 0x97 in Windows ANSI.
    EXPECT_EQ(cs.ToPlat(Unicode, 0x2014), 0x97);
    // The source table is loaded on demand, the platform's is already there.
    EXPECT_EQ(cs.FindCP(static_cast<Sets>(37)), 0);
    EXPECT_EQ(cs.ToPlat(static_cast<Sets>(37), 0xC1), 'A');
    EXPECT_EQ(cs.FindCP(static_cast<Sets>(37)), 1);
    EXPECT_EQ(cs.ToPlat(static_cast<Sets>(37), 0x40), ' ');
}

TEST_F(CharSetTest, OutOfRangeCodesAndUnmappedValuesGiveZero) {
    CFCharSet cs(handle, WIN_ANSI);
    ASSERT_EQ(cs.AddCP(CP437), 1);
    const CodePages* ansi = cs.GetPtr(WIN_ANSI);
    const CodePages* pc = cs.GetPtr(CP437);
    // 256 is the first code past a one-byte set, and the last two values have bits that a cut to
    // eight bits would lose.
    for (uint16_t c : {256, 300, 0x7FFF, 0xFFFF}) {
        EXPECT_EQ(cs.ConvChar(WIN_ANSI, Unicode, c), 0) << c;
        // The same-set case refuses these codes too, although it returns 0 to 255 unchanged.
        EXPECT_EQ(cs.ConvChar(WIN_ANSI, WIN_ANSI, c), 0) << c;
        EXPECT_EQ(cs.ConvChar(WIN_ANSI, CP437, c), 0) << c;
        EXPECT_EQ(CFCharSet::DoConvChar(ansi, pc, c), 0) << c;
    }
    EXPECT_EQ(cs.ConvChar(WIN_ANSI, Unicode, 0x81), 0);  // unmapped in 1252
    EXPECT_EQ(cs.ConvChar(WIN_ANSI, CP437, 0x81), 0);
    EXPECT_EQ(cs.ConvChar(Unicode, WIN_ANSI, 0xFFFF), 0);
    // A null table on either side gives 0, so a table that was not loaded needs no check before
    // the call.
    EXPECT_EQ(CFCharSet::DoConvChar(nullptr, pc, 'A'), 0);
    EXPECT_EQ(CFCharSet::DoConvChar(ansi, nullptr, 'A'), 0);
    EXPECT_EQ(CFCharSet::GetRealChar(nullptr, 'A'), 0);
}

// ---- the fast path for printable ASCII ----------------------------------------

TEST_F(CharSetTest, PrintableAsciiPassesOnlyBetweenSetsThatAgree) {
    qptest::TempDir dir;
    UseDir(dir);
    // The only pair is the space, so any other character that arrives in such a set cannot have
    // come from its pairs.
    const std::vector<Pair> spaceOnly = {{0x20, 0x20}};
    std::vector<uint16_t> ebcdicLike = IdentityCodes(256);
    // Code 32 is no longer the space although 'A' still is 'A'. That is enough to stop the
    // pass-through for the whole set, as the check on 'A' below shows.
    ebcdicLike[32] = 0x80;
    std::vector<uint16_t> otherA = IdentityCodes(256);
    // Only this one code differs from 901, so 'A' must be stopped while 'B' still passes.
    otherA['A'] = 0xC4;
    WriteFile(dir.file("qpd901.cst"), TableBytes(IdentityCodes(256), spaceOnly));
    WriteFile(dir.file("qpd902.cst"), TableBytes(IdentityCodes(256), spaceOnly));
    WriteFile(dir.file("qpd903.cst"), TableBytes(ebcdicLike, spaceOnly));
    WriteFile(dir.file("qpd904.cst"), TableBytes(otherA, spaceOnly));
    CFCharSet cs(handle, static_cast<Sets>(901));
    ASSERT_EQ(cs.GetPlatSet(), 901);
    for (int set : {902, 903, 904}) ASSERT_EQ(cs.AddCP(static_cast<Sets>(set)), 1) << set;
    const CodePages* a = cs.GetPtr(static_cast<Sets>(901));
    const CodePages* b = cs.GetPtr(static_cast<Sets>(902));
    const CodePages* ebcdic = cs.GetPtr(static_cast<Sets>(903));
    const CodePages* other = cs.GetPtr(static_cast<Sets>(904));

    // 902 has no pair for 'A': only the pass-through gives it.
    for (uint16_t c = 32; c <= 126; ++c) EXPECT_EQ(CFCharSet::DoConvChar(a, b, c), c) << c;
    // Just outside 32 to 126 the pairs decide, and they have neither 31 nor 127.
    EXPECT_EQ(CFCharSet::DoConvChar(a, b, 31), 0);
    EXPECT_EQ(CFCharSet::DoConvChar(a, b, 127), 0);
    EXPECT_EQ(CFCharSet::DoConvChar(a, ebcdic, 'A'), 0);
    EXPECT_EQ(CFCharSet::DoConvChar(a, other, 'A'), 0);
    EXPECT_EQ(CFCharSet::DoConvChar(a, other, 'B'), 'B');
}

TEST_F(CharSetTest, NationalVariantsDoNotPassTheirReplacedCharacters) {
    CFCharSet cs(handle, WIN_ANSI);
    // The German set has Ä at the code of '[', so that printable code must go through Unicode and
    // not pass as it is.
    EXPECT_EQ(cs.ConvChar(DECGermany, WIN_ANSI, '['), 0xC4);     // Ä
    EXPECT_EQ(cs.ConvChar(WIN_ANSI, DECGermany, 0xC4), '[');
    // The bracket itself has no place in the German set; passing 0x5B through would turn it into
    // Ä.
    EXPECT_EQ(cs.ConvChar(WIN_ANSI, DECGermany, '['), 0);
    // The same code stands for different characters in the two EBCDIC sets, so being of one kind
    // is not enough to copy a code.
    EXPECT_EQ(cs.ConvChar(static_cast<Sets>(37), static_cast<Sets>(273), 0x4A), 0xB0);  // ¢
    EXPECT_EQ(cs.ConvChar(static_cast<Sets>(273), static_cast<Sets>(37), 0x4A), 0x63);  // Ä
}

// ---- loading -------------------------------------------------------------------

TEST_F(CharSetTest, ASecondAddCPOpensNothing) {
    CFCharSet cs(handle, WIN_ANSI);
    ASSERT_EQ(cs.AddCP(CP850), 1);
    // Taken after both tables are in, so any later request or open shows up as a difference.
    const size_t asked = streams.asked.size();
    const int opens = streams.opens;
    EXPECT_EQ(cs.AddCP(CP850), 1);
    EXPECT_EQ(cs.AddCP(WIN_ANSI), 1);
    EXPECT_EQ(cs.ConvChar(CP850, WIN_ANSI, 0x82), 0xE9);
    EXPECT_EQ(streams.asked.size(), asked);
    EXPECT_EQ(streams.opens, opens);
}

TEST_F(CharSetTest, TheCodePageOfTheParameterBlockIsSigned) {
    // As a signed 16-bit number 0xFFFF is -1, the value of WIN_ANSI, and the file asked for is
    // qpd-1.cst and not qpd65535.cst.
    CFCharSet cs(handle, static_cast<Sets>(static_cast<int16_t>(0xFFFF)));
    EXPECT_EQ(cs.GetPlatSet(), WIN_ANSI);
    EXPECT_EQ(streams.asked, (std::vector<std::string>{"qpd-1.cst"}));
}

// A set whose numbered file is missing is read from its fixed file; a set
// without one is not loaded. Both kinds of missing file (no stream, or a
// stream whose probe fails) are tried.
TEST_F(CharSetTest, FixedNamesAreTheFallback) {
    struct Case {
        int set;
        const char* fixed;  // null: none
    };
    const Case cases[] = {
        {-2, "qpd256.cst"},   {-3, "qpdscr0.cst"},  {-4, "qpd_ps.cst"},
        {-5, "qpdileaf.cst"},  {-6, "qpd_wp1.cst"},  {-10, "qpdmcs.cst"},  {-11, "qpdnrcca.cst"},
        {-12, "qpdnrcde.cst"}, {-13, "qpdnrces.cst"}, {-14, "qpdnrcfi.cst"}, {-15, "qpdnrcfr.cst"},
        {-16, "qpdnrcgb.cst"}, {-17, "qpdnrcno.cst"}, {-18, "qpdnrcpt.cst"}, {-19, "qpdnrcse.cst"},
        {-20, "qpdnrcit.cst"}, {-21, "qpdnrcnl.cst"}, {-22, "qpdmonx.cst"}, {0, nullptr},
        {-7, nullptr},         {-8, nullptr},         {-9, nullptr},         {437, nullptr},
        {259, nullptr},
    };
    // One table serves under all the names, since only the choice of file is tested. Its code 0x82
    // is é, which is checked after each load.
    const std::vector<uint8_t> table = AppFile("qpd437.cst");
    for (bool createForAnyName : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("set " + std::to_string(c.set) + (createForAnyName ? ", probe fails" : ""));
            qptest::TempDir dir;
            UseDir(dir);
            // The platform's table must be there in each round, or the constructor would go
            // looking for fallbacks of its own.
            WriteFile(dir.file("qpd-1.cst"), table);
            if (c.fixed) WriteFile(dir.file(c.fixed), table);
            streams.createForAnyName = createForAnyName;
            CFCharSet cs(handle, WIN_ANSI);
            // Drops the constructor's requests so that the list holds only those made by AddCP.
            streams.asked.clear();
            const Sets set = static_cast<Sets>(c.set);
            const bool loaded = c.fixed != nullptr;
            EXPECT_EQ(cs.AddCP(set), loaded ? 1 : 0);
            // The numbered name comes first, with the minus sign of negative sets in it: set -3
            // asks for qpd-3.cst and then qpdscr0.cst.
            std::vector<std::string> expected = {"qpd" + std::to_string(c.set) + ".cst"};
            if (c.fixed) expected.push_back(c.fixed);
            EXPECT_EQ(streams.asked, expected);
            EXPECT_TRUE(streams.live.empty());
            if (loaded) {
                EXPECT_EQ(cs.ConvChar(set, Unicode, 0x82), 0xE9);
            }
        }
    }
}

TEST_F(CharSetTest, WindowsAnsiFromItsFixedFile) {
    qptest::TempDir dir;
    UseDir(dir);
    WriteFile(dir.file("qpdw3ans.cst"), AppFile("qpd-1.cst"));
    // 437 has neither a numbered file here nor a fixed name, so the converter turns to Windows
    // ANSI, whose numbered file is missing as well, and ends at qpdw3ans.cst. GetPlatSet reports
    // the set that was loaded, not the one requested.
    CFCharSet cs(handle, CP437);
    EXPECT_TRUE(cs.IsValid());
    EXPECT_EQ(cs.GetPlatSet(), WIN_ANSI);
    EXPECT_EQ(streams.asked, (std::vector<std::string>{"qpd437.cst", "qpd-1.cst", "qpdw3ans.cst"}));
    EXPECT_EQ(cs.ToPlat(Unicode, 0xE9), 0xE9);
}

// Each of these fails the load: nothing is kept and the stream is closed and
// destroyed.
TEST_F(CharSetTest, MalformedTablesAreRefused) {
    // 33 entries, codes 0 to 32, are the fewest accepted; the case with 32 must be refused.
    const std::vector<uint16_t> codes = IdentityCodes(33);
    const std::vector<Pair> pairs = {{'A', 'A'}};
    const std::vector<uint8_t> good = TableBytes(codes, pairs);
    // One tag byte, two length bytes and 33 values of two bytes put the second tag at 69.
    const size_t second = 3 + 66;  // offset of the second tag
    // Overwrites bytes without changing the size. A larger length therefore points past the end:
    // the pair length 8 claims eight bytes where only four are left.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> t = good;
        for (size_t i = 0; i < bytes.size(); ++i) t[at + i] = bytes[i];
        return t;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty file", {}},
        {"first tag 1", with(0, {1})},
        {"second tag 0", with(second, {0})},
        {"second tag 2", with(second, {2})},
        {"odd to-Unicode length", with(1, {65, 0})},
        {"32 entries", TableBytes(IdentityCodes(32), pairs)},
        {"no entries", TableBytes({}, pairs)},
        {"no pairs", TableBytes(codes, {})},
        {"from-Unicode length 6", with(second + 1, {6, 0})},
        {"from-Unicode length 2", with(second + 1, {2, 0})},
        {"from-Unicode length past the end", with(second + 1, {8, 0})},
        {"to-Unicode length past the end", with(1, {0x00, 0x01})},
    };
    // Also cuts the good table at each length from 0 to 75, so the file ends once inside each of
    // its parts.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        cases.push_back({"cut", std::vector<uint8_t>(good.begin(), good.begin() + cut)});
    }
    qptest::TempDir dir;
    UseDir(dir);
    WriteFile(dir.file("qpd-1.cst"), AppFile("qpd-1.cst"));
    CFCharSet cs(handle, WIN_ANSI);
    WriteFile(dir.file("qpd900.cst"), good);
    // Shows that the unbroken table loads; without this the refusals below would prove nothing.
    ASSERT_EQ(cs.AddCP(static_cast<Sets>(900)), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.bytes.size()) + " bytes");
        // The same set number can be used again because a failed load keeps nothing, so each AddCP
        // reads the file as it was just written.
        WriteFile(dir.file("qpd901.cst"), c.bytes);
        EXPECT_EQ(cs.AddCP(static_cast<Sets>(901)), 0);
        EXPECT_EQ(cs.FindCP(static_cast<Sets>(901)), 0);
        EXPECT_TRUE(streams.live.empty());
    }
}

TEST_F(CharSetTest, AMalformedNumberedFileIsNotReplacedByTheFixedOne) {
    qptest::TempDir dir;
    UseDir(dir);
    WriteFile(dir.file("qpd-1.cst"), AppFile("qpd-1.cst"));
    // Two bytes end before the first length is complete. The sound fixed file beside it must still
    // not be asked for: the fallback is for a missing file only.
    WriteFile(dir.file("qpd-3.cst"), {0, 0});
    WriteFile(dir.file("qpdscr0.cst"), AppFile("qpdscr0.cst"));
    CFCharSet cs(handle, WIN_ANSI);
    streams.asked.clear();
    EXPECT_EQ(cs.AddCP(MAC), 0);
    EXPECT_EQ(streams.asked, (std::vector<std::string>{"qpd-3.cst"}));
}

TEST_F(CharSetTest, AShortOrFailingReadFailsTheLoad) {
    qptest::TempDir dir;
    UseDir(dir);
    WriteFile(dir.file("qpd-1.cst"), AppFile("qpd-1.cst"));
    // A converter without its platform table writes a message to stderr, which is expected here
    // and kept out of the test output.
    testing::internal::CaptureStderr();
    // The constructor does the loading, so each switch has to be set before its converter is made.
    streams.readLies = true;
    CFCharSet lied(handle, WIN_ANSI);
    EXPECT_FALSE(lied.IsValid());
    streams.readLies = false;
    // Now the counts are right and only the returned status is an error.
    streams.readResult = 2;
    CFCharSet failed(handle, WIN_ANSI);
    EXPECT_FALSE(failed.IsValid());
    testing::internal::GetCapturedStderr();
    streams.readResult = 0;
    // The same file loads once the reads behave, so the failures above came from the stream and
    // not from the table.
    CFCharSet good(handle, WIN_ANSI);
    EXPECT_TRUE(good.IsValid());
}

TEST_F(CharSetTest, PairsAreSortedOnLoad) {
    qptest::TempDir dir;
    UseDir(dir);
    std::vector<uint16_t> codes = IdentityCodes(40);
    // Two codes get values out of numeric order. The pairs below are unsorted on purpose and name
    // 0x0041 twice, first with code 35 and then with code 1.
    codes[34] = 0xFF21;
    codes[35] = 0x0041;
    WriteFile(dir.file("qpd900.cst"),
              TableBytes(codes, {{0xFF21, 34}, {0x0042, 2}, {0x0041, 35}, {0x0041, 1}, {0x0043, 3}}));
    CFCharSet cs(handle, static_cast<Sets>(900));
    ASSERT_TRUE(cs.IsValid());
    const CodePages* t = cs.GetPtr(static_cast<Sets>(900));
    ASSERT_EQ(t->TableSize, 5);
    EXPECT_EQ(t->ToUniCodeCount, 40);
    // In signed order 0xFF21 would be negative and sort before 0x0041, and a search by unsigned
    // value could miss it.
    EXPECT_EQ(CFCharSet::GetRealChar(t, 0xFF21), 34);  // above 0x7FFF: unsigned order
    EXPECT_EQ(CFCharSet::GetRealChar(t, 0x0041), 35);  // the first of equal values in the file
    // Code 2 comes from the pair alone; the to-Unicode part gives that code the value 2, and
    // GetRealChar does not consult it.
    EXPECT_EQ(CFCharSet::GetRealChar(t, 0x0042), 2);
    EXPECT_EQ(CFCharSet::GetRealChar(t, 0x0043), 3);
    EXPECT_EQ(CFCharSet::GetRealChar(t, 0x0040), 0);  // below the first pair
    EXPECT_EQ(CFCharSet::GetRealChar(t, 0x0044), 0);
    EXPECT_EQ(CFCharSet::GetRealChar(t, 0xFFFF), 0);  // above the last
    // With 40 entries code 39 is the last one that has a value.
    EXPECT_EQ(cs.ConvChar(static_cast<Sets>(900), Unicode, 39), 39);
    EXPECT_EQ(cs.ConvChar(static_cast<Sets>(900), Unicode, 40), 0);
}

TEST_F(CharSetTest, TheDocumentStreamIsNeverReadAsATable) {
    qptest::TempDir dir;
    UseDir(dir);
    testing::internal::CaptureStderr();
    // The directory is empty, so no table can be found and the document's stream is the only one
    // left that might be read by mistake.
    CFCharSet cs(handle, WIN_ANSI);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(cs.IsValid());
    EXPECT_EQ(cs.AddCP(CP437), 0);
    EXPECT_EQ(cs.AddCP(SAMEBASE), 0);
    EXPECT_EQ(streams.documentUses, 0);

    // A host that answers with the document's own stream is not followed.
    STREAMCALLBACKS* t = static_cast<STREAMCALLBACKS*>(GlobalLock(handle));
    // The handle returned is not null, so only comparing it with StreamObj can tell that it is the
    // document. The callback is not put back, since each test makes its own table.
    t->CreateStreambyID = [](uint16_t, const char*) -> HostStream { return &gDocument; };
    GlobalUnlock(handle);
    EXPECT_EQ(cs.AddCP(CP850), 0);
    EXPECT_EQ(streams.documentUses, 0);
}

TEST_F(CharSetTest, NoTableAtAllGivesAnInvalidConverter) {
    qptest::TempDir dir;
    UseDir(dir);
    testing::internal::CaptureStderr();
    CFCharSet cs(handle, CP437);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(cs.IsValid());
    EXPECT_EQ(cs.GetPlatSet(), WIN_ANSI);
    // The message must name the set that was asked for, not only the one tried in its place.
    EXPECT_NE(log.find("437"), std::string::npos) << log;
    EXPECT_EQ(cs.ToPlat(Unicode, 'A'), 0);
    EXPECT_EQ(cs.ToPlat(CP437, 'A'), 0);
    EXPECT_EQ(cs.ConvChar(WIN_ANSI, Unicode, 'A'), 0);
    // Each conversion tries its missing tables again.
    EXPECT_EQ(streams.asked, (std::vector<std::string>{"qpd437.cst", "qpd-1.cst", "qpdw3ans.cst",
                                                        "qpd437.cst", "qpd-1.cst", "qpdw3ans.cst"}));
}

TEST_F(CharSetTest, ABadHandleLoadsNothing) {
    // One byte too small to hold the callback table, so it must be refused by its size before a
    // callback is read from it.
    const HGLOBAL small = GlobalAlloc(GHND, sizeof(STREAMCALLBACKS) - 1);
    for (HGLOBAL h : {HGLOBAL(0), HGLOBAL(0xFFF0), small}) {
        testing::internal::CaptureStderr();
        CFCharSet cs(h, WIN_ANSI);
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(cs.IsValid()) << h;
        EXPECT_EQ(cs.AddCP(CP437), 0);
    }
    GlobalFree(small);
    // No callback was reached through any of the three handles.
    EXPECT_TRUE(streams.asked.empty());
}

TEST_F(CharSetTest, MemoryShortageFailsTheLoadCleanly) {
    CFCharSet cs(handle, WIN_ANSI);
    uint32_t n = 1;
    // Fails the first allocation, then the second and so on, until the load gets through. Success
    // at n = 4 would mean that a load makes three allocations. The limit ends the loop should the
    // load never succeed.
    for (; n < 20; ++n) {
        W16_FailAllocationAfter(n);
        const uint16_t loaded = cs.AddCP(CP850);
        // Switched off at once so that the checks below and the next round do not run into it.
        W16_FailAllocationAfter(0);
        EXPECT_TRUE(streams.live.empty()) << n;
        if (loaded) break;
        EXPECT_EQ(cs.FindCP(CP850), 0) << n;
    }
    // Success at n = 1 would mean that no allocation failed and the loop tested nothing.
    EXPECT_GT(n, 1u);
    EXPECT_LT(n, 20u);
    // The earlier failures must not have left anything behind that spoils the table finally
    // loaded.
    EXPECT_EQ(cs.ConvChar(CP850, Unicode, 0x82), 0xE9);
}

// ---- WordPerfect character sets --------------------------------------------------

// The tables' sources, beside the tests in the source tree.
const std::filesystem::path kDataDir = std::filesystem::path(QP_FIXTURES_DIR).parent_path().parent_path() / "data";
const std::string kWp1Data = (kDataDir / "wpcharsets/wp1.txt").string();

struct DataFile {
    std::vector<uint16_t> values;  // 256 entries; empty when unreadable
    std::string header;            // the comment lines
};

// The Unicode value of each code of a data file ("code hex" lines, "#"
// comments); no values when the file is unreadable or a line is not such a
// pair.
DataFile ReadDataFile(const std::string& path) {
    DataFile d;
    // Filled separately and copied to the result only at the end, so a caller never gets a
    // half-read table.
    std::vector<uint16_t> values(256);
    std::vector<bool> seen(256);
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '#') d.header += line + "\n";
        std::istringstream fields(line.substr(0, line.find('#')));
        int code = -1;
        unsigned value = 0;
        if (!(fields >> code)) continue;
        // The code is read as decimal and the value as hexadecimal: "65 0041" sets values[65] to
        // 0x41. A code given twice is refused like one out of range, and `values` stays empty in
        // the result.
        if (!(fields >> std::hex >> value) || code < 0 || code > 255 || value > 0xFFFF || seen[code]) return d;
        values[code] = static_cast<uint16_t>(value);
        seen[code] = true;
    }
    // Each of the 256 codes must have its line; an unmapped one is written with the value 0.
    if (std::find(seen.begin(), seen.end(), false) == seen.end()) d.values = values;
    return d;
}

// Both ways through a loaded table against its data file: each code gives
// its value; a value goes back to the lowest code that has it; any other
// value gives 0.
void ExpectTableFollows(CFCharSet* cs, Sets set, const std::vector<uint16_t>& data) {
    std::set<uint16_t> values;
    for (uint16_t c = 0; c < 256; ++c) {
        const uint16_t u = data[c];
        ASSERT_EQ(cs->ConvChar(set, Unicode, c), u) << "code " << c;
        if (u == 0) continue;
        values.insert(u);
        // std::find stops at the first match, which is the lowest code with that value.
        const uint16_t lowest = static_cast<uint16_t>(std::find(data.begin(), data.end(), u) - data.begin());
        ASSERT_EQ(cs->ConvChar(Unicode, set, u), lowest) << "U+" << std::hex << u;
    }
    for (uint32_t u = 1; u <= 0xFFFF; ++u) {
        if (values.count(static_cast<uint16_t>(u)) == 0) {
            ASSERT_EQ(cs->ConvChar(Unicode, set, static_cast<uint16_t>(u)), 0) << "U+" << std::hex << u;
        }
    }
}

TEST_F(CharSetTest, WordPerfectSet1FollowsItsDataFile) {
    const std::vector<uint16_t> data = ReadDataFile(kWp1Data).values;
    ASSERT_EQ(data.size(), 256u) << "cannot read " << kWp1Data;
    // The numbered and the fixed file must be equal, because below only the fixed one is provided
    // and WP_1 has to be loaded through the fallback.
    EXPECT_EQ(AppFile("qpd-6.cst"), AppFile("qpd_wp1.cst"));
    qptest::TempDir dir;
    UseDir(dir);
    WriteFile(dir.file("qpd-1.cst"), AppFile("qpd-1.cst"));
    WriteFile(dir.file("qpd_wp1.cst"), AppFile("qpd_wp1.cst"));
    CFCharSet cs(handle, WIN_ANSI);
    ASSERT_EQ(cs.AddCP(WP_1), 1);
    ExpectTableFollows(&cs, WP_1, data);
    IconvSet ansi("CP1252");
    ASSERT_TRUE(ansi.Ok());
    for (uint16_t c = 0; c < 256; ++c) {
        const uint16_t u = data[c];
        // To Windows ANSI, as an extended character of a 5.x document is.
        const uint16_t got = cs.ConvChar(WP_1, WIN_ANSI, c);
        // Characters that Windows ANSI lacks give 0; the rest must decode back to the same Unicode
        // value.
        if (u == 0 || ansi.CodesOf(u) == 0) {
            ASSERT_EQ(got, 0) << "code " << c;
        } else {
            ASSERT_EQ(ansi.Decode(got), u) << "code " << c;
        }
    }
}

// The WordPerfect 6.x sets 0-14, set N as -120 - N: each table follows the
// data file it was built from, whose header names the reader it came from.
TEST_F(CharSetTest, WordPerfect6SetsFollowTheirDataFiles) {
    for (int n = 0; n <= 14; ++n) {
        SCOPED_TRACE("6.x set " + std::to_string(n));
        const std::string path = (kDataDir / "wp6charsets" / ("wp6-" + std::to_string(n) + ".txt")).string();
        const DataFile data = ReadDataFile(path);
        ASSERT_EQ(data.values.size(), 256u) << "cannot read " << path;
        // The colon ends the number, so the header of set 14 cannot pass for that of set 1.
        EXPECT_NE(data.header.find("# WordPerfect 6.x character set " + std::to_string(n) + ":"), std::string::npos);
        EXPECT_NE(data.header.find("wpd2text, version "), std::string::npos);
        const auto mapped = std::count_if(data.values.begin(), data.values.end(), [](uint16_t u) { return u != 0; });
        // The count in the header must match the nonzero values. The leading space keeps 12 from
        // being found inside 112.
        EXPECT_NE(data.header.find(" " + std::to_string(mapped) + " characters mapped"), std::string::npos);
        // Set 0 is -120 and set 14 is -134.
        const Sets set = static_cast<Sets>(-120 - n);
        CFCharSet cs(handle, WIN_ANSI);
        ASSERT_EQ(cs.AddCP(set), 1);
        ExpectTableFollows(&cs, set, data.values);
    }
}

}  // namespace

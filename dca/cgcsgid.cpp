/*
 * Fills in character set and code page pairs and converts single characters between code pages.
 * Read takes a pair from the stream and hands it to Set, which replaces zeros with defaults,
 * looking up the character set by page in a constant table. The conversion functions need only the
 * page number and draw their tables from the CFCharSet they are given. DCAToHost fetches its
 * tables itself and can report a missing one, while the other two leave the work to ConvChar.
 */
#include "dca/cgcsgid.h"

#include "dca/stream_buf.h"
#include "filtlib/char_set.h"

namespace {

// Both ends belong to the range: {273, 275, 697} covers pages 273, 274 and 275, and a single page
// has from equal to to.
struct DefaultRange {
    uint16_t from, to, cgcs;
};

// The rows are not sorted by page (259 follows 871), so they must be searched one by one.
const DefaultRange kDefaults[] = {
    {37, 37, 697},     {273, 275, 697},   {277, 278, 697},   {280, 282, 697},   {284, 285, 697},
    {297, 297, 697},   {500, 500, 697},   {819, 819, 697},   {871, 871, 697},   {259, 259, 340},
    {290, 290, 332},   {300, 301, 370},   {361, 361, 611},   {382, 395, 611},   {367, 367, 103},
    {904, 904, 103},   {420, 420, 235},   {423, 423, 218},   {424, 424, 941},   {916, 916, 941},
    {437, 437, 919},   {803, 803, 1147},  {813, 813, 925},   {875, 875, 925},   {833, 833, 1173},
    {1040, 1040, 1173}, {834, 834, 934},  {926, 926, 934},   {835, 835, 935},   {927, 927, 935},
    {836, 836, 1174},  {1042, 1042, 1174}, {837, 837, 937},  {928, 928, 937},   {838, 838, 938},
    {839, 839, 939},   {929, 929, 939},   {850, 850, 980},   {851, 851, 981},   {852, 852, 1232},
    {853, 853, 983},   {855, 855, 985},   {856, 856, 986},   {857, 857, 987},   {918, 918, 987},
    {860, 860, 990},   {861, 861, 991},   {862, 862, 992},   {863, 863, 993},   {864, 864, 994},
    {865, 865, 995},   {869, 869, 998},   {870, 870, 959},   {912, 912, 959},   {874, 874, 966},
    {880, 880, 960},   {891, 891, 1124},  {897, 897, 1122},  {903, 903, 1185},  {905, 905, 965},
    {915, 915, 1150},  {1025, 1025, 1150}, {920, 920, 1160}, {1006, 1006, 1160}, {1002, 1003, 1132},
    {1004, 1004, 1146}, {1008, 1008, 1162}, {1010, 1010, 288}, {1011, 1011, 265}, {1012, 1012, 293},
    {1013, 1013, 1118}, {1014, 1014, 1119}, {1015, 1015, 1116}, {1016, 1016, 1117}, {1017, 1017, 1135},
    {1018, 1018, 1136}, {1019, 1019, 1137}, {1026, 1026, 1152}, {1027, 1027, 1172}, {1041, 1041, 1172},
    {1028, 1028, 1199}, {1029, 1029, 1154}, {1043, 1043, 1175}, {1046, 1046, 1177},
};

// The table of a set, loaded on first use; null when it cannot be had.
CodePages* TableOf(CFCharSet* codeSet, int16_t set) {
    CodePages* table = codeSet->GetPtr(static_cast<Sets>(set));
    // AddCP only tells whether the page was added; the table itself has to be fetched by a second
    // GetPtr.
    if (table == nullptr && codeSet->AddCP(static_cast<Sets>(set))) table = codeSet->GetPtr(static_cast<Sets>(set));
    return table;
}

}  // namespace

uint16_t CDCACGCSGID::DefaultCGCS(int16_t cpgid) {
    // Pages above 32767 arrive as negative numbers, and the cast restores them for the comparison.
    // kUnicode becomes 65527, matches no row and gets 337.
    const uint16_t page = static_cast<uint16_t>(cpgid);
    for (const DefaultRange& r : kDefaults)
        if (page >= r.from && page <= r.to) return r.cgcs;
    return 337;
}

// Zero stands for "not given" in either argument: (0, 0) gives 337 and 256, (0, 850) gives 980 and
// 850, (697, 0) gives 697 and 256. The result is 0 in each case.
int16_t CDCACGCSGID::Set(uint16_t cgcs, int16_t cpgid) {
    cCPGID = cpgid == 0 ? 256 : cpgid;
    cCGCS = cgcs != 0 ? cgcs : (cpgid == 0 ? 337 : DefaultCGCS(cpgid));
    return 0;
}

// Leaves cCGCS alone. For page 0 the 15 is a notice rather than a refusal, as page 256 has been
// stored by then.
int16_t CDCACGCSGID::SetCPGID(int16_t cpgid) {
    if (cpgid == 0) {
        cCPGID = 256;
        return 15;
    }
    cCPGID = cpgid;
    return 0;
}

int16_t CDCACGCSGID::Read(CStreamBuf* stream, uint16_t* remaining) {
    if (*remaining < 4) return 4;
    uint8_t b[4];
    if (stream->Read(b, 4) != 4) return 4;
    *remaining = static_cast<uint16_t>(*remaining - 4);
    // The high byte comes first: 02 B9 01 F4 gives set 697 and page 500.
    Set(static_cast<uint16_t>(b[0] << 8 | b[1]), static_cast<int16_t>(b[2] << 8 | b[3]));
    return 0;
}

// *missing is set to true on failure but not cleared on success, so the caller must start it at
// false.
uint16_t DCAToHost(CFCharSet* codeSet, int16_t cpgid, uint8_t byte, bool* missing) {
    const CodePages* host = codeSet->GetPtr(codeSet->GetPlatSet());
    if (host == nullptr) {
        *missing = true;
        return 0;
    }
    // No source table is loaded for kUnicode; the byte is looked up through the host table alone.
    if (cpgid == CDCACGCSGID::kUnicode) return CFCharSet::GetRealChar(host, byte);
    const CodePages* from = TableOf(codeSet, cpgid);
    if (from == nullptr) {
        *missing = true;
        return 0;
    }
    return CFCharSet::DoConvChar(from, host, byte);
}

uint16_t DCAToUnicode(CFCharSet* codeSet, int16_t cpgid, uint8_t byte) {
    if (cpgid == CDCACGCSGID::kUnicode) return byte;
    return codeSet->ConvChar(static_cast<Sets>(cpgid), Unicode, byte);
}

uint16_t ConvertSet(CFCharSet* codeSet, int16_t from, int16_t to, uint16_t ch) {
    return codeSet->ConvChar(static_cast<Sets>(from), static_cast<Sets>(to), ch);
}

// Profile settings: the profile file search, the defaults, and the mode
// section with its colour list and font table.
#include "wpg/profile.h"

#include <cstring>

#include "pvgdi/pvgdi9.h"
#include "wpg/filter_hooks.h"

namespace wpg {
namespace {

// Finds the profile file and fills a setup block from its mode section, or from built-in defaults.
// The section readers take the section name and file path from the setup block, so modeName and
// profilePath must be set before ReadModeSection runs. A section without a Driver value is refused
// before any colour or font is read. Colours and fonts come from numbered keys up to the first
// empty one, and the stored counts tell how many entries of the fixed tables hold values.
enum : uint16_t {
    kStrDefaults = 0,
    kStrMode = 1,
    kStrHeader = 2,
    kStrDefaultMode = 3,
    kStrDriver = 4,
    kStrColorTableSource = 5,
    kStrDefaultFileSpec = 6,
    kStrFont = 7,
    kStrColor = 8,
    kStrFile = 9,
    kStrProfile = 10,
    kStrColorMode = 11,
    kStrPxwmf = 12,
};

const W16StringEntry kStrings[] = {
    {kStrDefaults, "~Defaults"},
    {kStrMode, "~Mode"},
    {kStrHeader, "~Header"},
    {kStrDefaultMode, "~Default Mode"},
    {kStrDriver, "Driver"},
    {kStrColorTableSource, "ColorTableSource"},
    {kStrDefaultFileSpec, "DefaultFileSpec"},
    {kStrFont, "Font"},
    {kStrColor, "Color"},
    {kStrFile, "FILE"},
    {kStrProfile, "PROFILE"},
    {kStrColorMode, "Color Mode"},
    {kStrPxwmf, "PXWMF"},
};
constexpr uint16_t kStringCount = sizeof kStrings / sizeof kStrings[0];

constexpr int16_t kColourValueSize = 50;
constexpr int16_t kFontValueSize = 150;

bool isSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

// The file name part of path.
const char* fileNamePart(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (isSeparator(*p)) name = p + 1;
    }
    return name;
}

// On success path receives the full name OpenFile resolved, not the name passed in. On failure
// path is untouched, so LocateProfile can go on to its next candidate.
bool exists(const char* name, char path[kProfilePathSize]) {
    if (!name || !name[0]) return false;
    OFSTRUCT of;
    if (OpenFile(name, &of, OF_EXIST) == -1) return false;
    CopyBounded(path, kProfilePathSize, of.szPathName);
    return true;
}

// The next token of text at p, strtok-fashion: leading delimiters are
// skipped, the token ends at a delimiter (which is consumed) or at the
// end. Copies at most size-1 bytes into out; false when there is none.
bool nextToken(const char*& p, const char* delimiters, char* out, uint16_t size) {
    out[0] = '\0';
    while (*p && std::strchr(delimiters, *p)) ++p;
    if (!*p) return false;
    const char* start = p;
    while (*p && !std::strchr(delimiters, *p)) ++p;
    size_t n = static_cast<size_t>(p - start);
    // An overlong token is cut in out, but p has already passed all of it, so the next call starts
    // at the following field.
    if (n > size - 1u) n = size - 1u;
    std::memcpy(out, start, n);
    out[n] = '\0';
    if (*p) ++p;
    return true;
}

// Stem "Color" and index 7 give "Color[007]". Colours count from 000, fonts from 001.
void keyName(char* out, uint16_t size, const char* stem, uint16_t index) {
    char key[64];
    PV_FormatText(key, sizeof key, "%s[%03d]", stem, static_cast<int16_t>(index));
    CopyBounded(out, size, key);
}

}  // namespace

const W16StringEntry* ProfileStrings(uint16_t& count) {
    count = kStringCount;
    return kStrings;
}

const char* ProfileString(uint16_t id) {
    for (const W16StringEntry& e : kStrings) {
        if (e.id == id) return e.text;
    }
    return "";
}

int16_t LocateProfile(char path[kProfilePathSize], const char* modulePath) {
    char given[kProfilePathSize];
    // path is both input and result, so the given name is kept apart for the later candidates.
    CopyBounded(given, sizeof given, path);
    if (given[0] && exists(given, path)) return 0;

    char candidate[kProfilePathSize];
    CopyBounded(candidate, sizeof candidate, modulePath);
    bool usable = candidate[0] != '\0';
    if (given[0]) {
        // The module's directory and the given file name.
        if (usable && PV_DirectoryOfPath(candidate, candidate, sizeof candidate) < 0) usable = false;
        if (usable && PV_AppendFileName(candidate, sizeof candidate, fileNamePart(given)) < 0) usable = false;
    } else if (usable) {
        // The module path with its extension (of the file name) replaced.
        char* name = candidate + (fileNamePart(candidate) - candidate);
        // The search covers the file name part alone, so a dot in a directory name is not taken
        // for an extension: C:\APP.V1\FILTER becomes C:\APP.V1\FILTER.INI.
        char* dot = std::strrchr(name, '.');
        if (dot) *dot = '\0';
        if (std::strlen(candidate) + 4 >= sizeof candidate) usable = false;
        else std::strcat(candidate, ".INI");
    }
    if (usable && exists(candidate, path)) return 0;

    // The Windows directory and the file name part.
    char windows[kProfilePathSize];
    UINT n = GetWindowsDirectory(windows, sizeof windows);
    // A result of the buffer's size or more means the directory did not fit; the bare file name is
    // then tried.
    if (n == 0 || n >= sizeof windows) windows[0] = '\0';
    const char* file = given[0] ? fileNamePart(given) : (usable ? fileNamePart(candidate) : "");
    char last[kProfilePathSize];
    CopyBounded(last, sizeof last, windows);
    size_t len = std::strlen(last);
    if (len > 0 && last[len - 1] != '\\' && last[len - 1] != '/' && len + 1 < sizeof last) {
        last[len++] = '\\';
        last[len] = '\0';
    }
    // Without a file name, or with one that does not fit, path receives the directory alone and
    // the search ends as not found.
    if (len + std::strlen(file) >= sizeof last || !file[0]) {
        CopyBounded(path, kProfilePathSize, last);
        return 1;
    }
    std::strcat(last, file);
    CopyBounded(path, kProfilePathSize, last);
    return exists(last, path) ? 0 : 1;
}

int16_t ProfileFileLocator(char path[kProfilePathSize], HINSTANCE instance) {
    char module[kProfilePathSize];
    if (GetModuleFileName(instance, module, sizeof module) <= 0) module[0] = '\0';
    return LocateProfile(path, module);
}

// Clears the mode name as well, so a name chosen earlier does not survive this call. A filter
// section "px_wp2" gives the driver "px_wp2.0". Old table entries stay in memory, but the zero
// counts put them out of use.
int16_t SetSetupDefaults(FilterSetup* setup) {
    setup->modeName[0] = '\0';
    char driver[kNameSize];
    PV_FormatText(driver, sizeof driver, "%s.0", ThisFilter().section);
    CopyBounded(setup->driver, kDriverSize, driver);
    CopyBounded(setup->colorTableSource, kColorTableSourceChars + 1, ProfileString(kStrFile));
    setup->colourCount = 0;
    setup->coloursUsed = 0;
    setup->fontCount = 0;
    return 1;
}

// For (255, 128, 0, "Orange") the three number tokens each consume the comma after them. The
// fourth token is the blank, whose end consumes the opening quote, and the name then runs to the
// closing quote. A value that ends early keeps the components already read, with the others 0 and
// the name empty.
void ParseColourValue(const char* value, uint8_t rgb[3], char name[kColourNameSize]) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    name[0] = '\0';
    if (!value) return;
    const char* p = value;
    char token[kColourValueSize];
    static const char* const kDelimiters[3] = {"(, ", ", ", ", )"};
    for (int i = 0; i < 3; ++i) {
        if (!nextToken(p, kDelimiters[i], token, sizeof token)) return;
        rgb[i] = static_cast<uint8_t>(PV_StringToInteger(token) & 0xFF);
    }
    // The blank before the opening quote, then the name up to the closing one.
    if (!nextToken(p, ",\"", token, sizeof token)) return;
    nextToken(p, "\"", name, kColourNameSize);
}

// The profile function strips a pair of quotes around the whole value, so "Roman", "Times" arrives
// as Roman", "Times. The first token is therefore Roman" and loses its last character; the blank
// token consumes the next opening quote, and Times runs to the end of the text.
void ParseFontValue(const char* value, char wpFace[kFaceSize], char windowsFace[kFaceSize]) {
    wpFace[0] = '\0';
    windowsFace[0] = '\0';
    if (!value) return;
    const char* p = value;
    char token[kFontValueSize];
    if (!nextToken(p, ",", token, sizeof token)) return;
    if (token[0] != '"') {
        // The closing quote of the picture's face name.
        size_t n = std::strlen(token);
        if (n > 0) token[n - 1] = '\0';
        CopyBounded(wpFace, kFaceSize, token);
    }
    if (!nextToken(p, ",\"", token, sizeof token)) return;
    nextToken(p, "\"", windowsFace, kFaceSize);
}

void ReadProfileColours(FilterSetup* setup) {
    const char* stem = ProfileString(kStrColor);
    uint16_t count = 0;
    for (uint16_t i = 0; i < kMaxColours; ++i) {
        char key[32];
        keyName(key, sizeof key, stem, i);
        char value[kColourValueSize];
        GetPrivateProfileString(setup->modeName, key, "", value, sizeof value, setup->profilePath);
        // A missing key reads as empty and ends the list, so entries after a gap in the numbering
        // are not read.
        if (!value[0]) break;
        ParseColourValue(value, setup->colourTable[i], setup->colourNames[i]);
        ++count;
    }
    setup->colourCount = count;
}

void ReadProfileFonts(FilterSetup* setup) {
    const char* stem = ProfileString(kStrFont);
    uint16_t count = 0;
    for (uint16_t i = 0; i < kMaxFonts; ++i) {
        char key[32];
        // Key numbers start at 1 while table indexes start at 0: Font[001] fills entry 0.
        keyName(key, sizeof key, stem, static_cast<uint16_t>(i + 1));
        char value[kFontValueSize];
        GetPrivateProfileString(setup->modeName, key, "", value, sizeof value, setup->profilePath);
        if (!value[0]) break;
        ParseFontValue(value, setup->wpFaces[i], setup->windowsFaces[i]);
        ++count;
    }
    setup->fontCount = count;
}

int16_t ReadModeSection(FilterSetup* setup, bool readFonts, bool readColours) {
    GetPrivateProfileString(setup->modeName, ProfileString(kStrDriver), "", setup->driver, kDriverSize,
                            setup->profilePath);
    // The driver field has been overwritten with "" by now, but the colour and font counts still
    // hold their earlier values.
    if (!setup->driver[0]) return 0;
    GetPrivateProfileString(setup->modeName, ProfileString(kStrColorTableSource), "",
                            setup->colorTableSource, kColorTableSourceChars + 1, setup->profilePath);
    setup->colourCount = 0;
    setup->fontCount = 0;
    if (readColours) ReadProfileColours(setup);
    if (readFonts) ReadProfileFonts(setup);
    // The comparison ignores case. With "FILE" the profile colours stay in the table and in
    // colourCount, but none counts as used.
    setup->coloursUsed =
        lstrcmpi(setup->colorTableSource, ProfileString(kStrFile)) == 0 ? 0 : setup->colourCount;
    return 1;
}

}  // namespace wpg

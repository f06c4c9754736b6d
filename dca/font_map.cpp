/*
 * Translates between numeric font ids (FGIDs) and host fonts in both directions, taking
 * definitions from ini sections first and from built-in tables when these give nothing.
 * CheckPrinterSections sets the two flags that decide which sections the loaders search.
 * ApplyTypestyleFont goes from an id to the host font through GetFontEntry; GetFontTypestyle goes
 * the other way through GetFontEntryForFont. Both directions share the one slot in gpFontMap, so a
 * returned entry holds its content just until the next lookup that reloads the slot. The
 * appearance flags in gpDCAState record which attributes came from a typestyle.
 */
#include "dca/font_map.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <new>

#include "blackbox/change.h"
#include "blackbox/font.h"
#include "blackbox/text.h"
#include "blackbox/wire/callbacks.h"
#include "dca/messages.h"
#include "dca/state.h"
#include "dca/typestyle.h"
#include "dca/units.h"
#include "filtlib/res_string_mgr.h"
#include "win16/win16.h"

// May be null. GetFontEntry, GetFontEntryForFont and CheckPrinterSections test it; the helpers
// that find and load entries use it untested and rely on them.
CDCAFontMap* gpFontMap = nullptr;

namespace {

constexpr char kIniFile[] = "qpddca.ini";
constexpr char kFixedFile[] = "qpddcaft.ini";
constexpr char kDefaultPrinter[] = "Default Printer";
// 4352 is 0x1100, the lowest start in the face table of TypographicDefaults, so an id sent there
// matches some row. Keep the two in step.
constexpr uint16_t kFirstTypographic = 4352;
constexpr size_t kValueSize = 128;
// The Default-Printer flag, set by the printer check; 1 when loaded.
int16_t gbDefaultPrinter = 1;

// Copies up to length characters, stopping early at a 0 or at kNameSize - 1, and then closes the
// string. The length lets a caller cut one field out of a comma-separated value.
void CopyName(char* out, const char* name, size_t length) {
    size_t n = 0;
    while (n < length && n < CDCAFontEntry::kNameSize - 1 && name[n]) {
        out[n] = name[n];
        ++n;
    }
    out[n] = 0;
}

// Returns 0 in every case, so callers must look at buffer[0] to see whether a value was found.
// Without a host callback the default is the answer. The size must be at least 1.
int16_t IniString(const char* section, const char* key, const char* def, char* buffer, uint16_t size,
                  uint16_t location, const char* file) {
    buffer[0] = 0;
    CMDBLKCALLBACKS* table = CommandCallbacks();
    if (table == nullptr || table->CBIniGetString == nullptr) {
        snprintf(buffer, size, "%s", def ? def : "");
        return 0;
    }
    table->CBIniGetString(section, key, def, buffer, size, location, file);
    buffer[size - 1] = 0;
    return 0;
}

// A missing key and a missing callback both give 0, so 0 cannot serve as a font id in these files.
uint16_t IniWord(const char* section, const char* key, uint16_t location, const char* file) {
    CMDBLKCALLBACKS* table = CommandCallbacks();
    if (table == nullptr || table->CBIniGetWord == nullptr) return 0;
    return table->CBIniGetWord(section, key, 0, location, file);
}

// The key's value in the section, else in the sections the "MoreFonts%d"
// keys name, up to the first missing one.
void ReadWithMoreFonts(const char* section, const char* key, uint16_t location, const char* file, char* value) {
    IniString(section, key, "", value, kValueSize, location, file);
    // The "MoreFonts" keys are read from the first section alone; such keys inside the sections
    // they name are not followed. The limit of 1000 ends the loop if the numbered keys never run
    // out.
    for (int n = 1; value[0] == 0 && n < 1000; ++n) {
        char moreKey[24];
        snprintf(moreKey, sizeof moreKey, "MoreFonts%d", n);
        char other[kValueSize];
        IniString(section, moreKey, "", other, sizeof other, location, file);
        if (other[0] == 0) return;
        IniString(other, key, "", value, kValueSize, location, file);
    }
}

// Returns 1 if a definition was found and parsed. On 0 the entry is unchanged, so a caller can go
// on to the next key with the same entry.
int16_t ReadFontDefinition(const char* section, const char* key, uint16_t location, const char* file,
                           CDCAFontEntry* entry) {
    if (section == nullptr) {
        AssertFailed("LNULL!=pOrgPrinter", "dca_ini", 298);
        return 0;
    }
    if (key == nullptr) {
        AssertFailed("LNULL!=pTypestyle", "dca_ini", 299);
        return 0;
    }
    char value[kValueSize];
    ReadWithMoreFonts(section, key, location, file, value);
    if (value[0] == 0) return 0;
    return ParseFontDefinition(value, entry);
}

// The field points into the whole definition and is not closed by a 0, hence the length test
// before each comparison. "Bold" gives 4 and "SB" gives 3; an empty or unknown field gives 2, the
// same as "M".
uint16_t WeightOf(const char* field, size_t length) {
    struct Weight {
        const char* prefix;
        uint16_t weight;
    };
    static const Weight kWeights[] = {{"UL", 0}, {"UB", 7}, {"EL", 0}, {"EB", 6}, {"SL", 1},
                                      {"SB", 3}, {"M", 2},  {"B", 4},  {"L", 1}};
    for (const Weight& w : kWeights) {
        const size_t n = strlen(w.prefix);
        if (length >= n && strncasecmp(field, w.prefix, n) == 0) return w.weight;
    }
    return 2;
}

// The id chooses pitch and spacing, and the field, read as characters per inch, gives the width in
// twips: "12" gives 1440 / 12 = 120. A field without a usable number gives 144, which is 10 per
// inch.
void PitchFromNumber(uint16_t fgid, const char* field, size_t length, CDCAFontEntry* entry) {
    // This range must be tested first, because 154 to 200 also satisfies the test for 699 or less.
    if ((fgid >= 154 && fgid <= 200) || (fgid >= 700 && fgid <= 749)) {
        entry->cPitch = CFFontDesc::FIXED;
        entry->cSpacing = 2;
    } else if (fgid <= 699) {
        entry->cPitch = CFFontDesc::FIXED;
        entry->cSpacing = 1;
    } else {
        entry->cPitch = CFFontDesc::VARIABLE;
        entry->cSpacing = 3;
    }
    double cpi = 0;
    size_t i = 0;
    char digits[16] = {};
    while (i < length && i < sizeof digits - 1 && ((field[i] >= '0' && field[i] <= '9') || field[i] == '.')) {
        digits[i] = field[i];
        ++i;
    }
    if (i < length && field[i] != ',' && field[i] != ';' && field[i] != ' ')
        AssertFailed("(lpCur>=lpEnd)||(SEPARATOR==*lpCur)||(INI_COMMENT==*lpCur)", "dca_ini", 480);
    cpi = atof(digits);
    entry->cWidth = cpi > 0 ? static_cast<uint16_t>(1440.0 / cpi) : 144;
}

}  // namespace

// Starts as Courier at 240 twips (12 points) and 144 twips per character (10 per inch). The empty
// host name and host size 0 keep FindByFont from taking an entry loaded by id for a named, sized
// host font.
CDCAFontEntry::CDCAFontEntry()
    : cFGID(11), cSpacing(1), cSize(240), cHostSize(0), cWidth(144), cFamily(CFFontDesc::MODERN),
      cPitch(CFFontDesc::FIXED), cWeight(2), cSlant(0) {
    strcpy(cTypeface, "Courier");
    cHostTypeface[0] = 0;
}

void CDCAFontEntry::SetName(const char* name) {
    if (name == nullptr) {
        AssertFailed("LNULL!=Name", "dca_ini", __LINE__);
        return;
    }
    CopyName(cTypeface, name, CDCAFontEntry::kNameSize);
}

void CDCAFontEntry::SetHostName(const char* name) { CopyName(cHostTypeface, name ? name : "", kNameSize); }

// Returns 1 when the entry was filled, else 0. Each rejection comes before the first write, so a
// bad definition leaves the entry intact. The caller must set cFGID first, since a numeric pitch
// depends on it; cFamily is not changed. For id 86, "Courier,B,I,12,10,x" gives weight 4, slant
// 15, width 120, spacing 1 and size 200.
int16_t ParseFontDefinition(const char* value, CDCAFontEntry* entry) {
    // Six or more fields separated by ","; a ";" inside a field before the
    // sixth rejects the definition.
    const char* fields[6];
    size_t lengths[6];
    const char* p = value;
    for (int f = 0; f < 6; ++f) {
        const char* end = strchr(p, ',');
        if (f < 5 && end == nullptr) return 0;
        // The sixth field must not be empty but is not otherwise used; it runs to the end of the
        // string and may contain commas and semicolons.
        if (f == 5) {
            if (*p == 0) return 0;
            end = p + strlen(p);
        }
        fields[f] = p;
        lengths[f] = static_cast<size_t>(end - p);
        if (f > 0 && f < 5 && memchr(p, ';', lengths[f]) != nullptr) return 0;
        if (f < 5) {
            p = end + 1;
            if (*p == 0) return 0;
        }
    }
    if (lengths[0] == 0 || memchr(fields[0], ';', lengths[0]) != nullptr) return 0;
    char typeface[CDCAFontEntry::kNameSize];
    CopyName(typeface, fields[0], lengths[0]);
    entry->SetName(typeface);
    entry->SetWeight(WeightOf(fields[1], lengths[1]));
    // 15 is the lowest slant that ApplyTypestyleFont turns into italic.
    entry->cSlant = (lengths[2] > 0 && (fields[2][0] == 'I' || fields[2][0] == 'i')) ? 15 : 0;
    const char pitch = lengths[3] > 0 ? fields[3][0] : 0;
    if (pitch == 'T' || pitch == 't') {
        // Width 0 is a legal result here, so code that divides by cWidth has to test it, as
        // LookupByFont does.
        entry->cWidth = 0;
        entry->cPitch = CFFontDesc::VARIABLE;
        entry->cSpacing = 3;
    } else if (pitch == 'P' || pitch == 'p') {
        entry->cWidth = 200;
        entry->cPitch = CFFontDesc::FIXED;
        entry->cSpacing = 2;
    } else {
        PitchFromNumber(entry->cFGID, fields[3], lengths[3], entry);
    }
    // The size in points, to the nearest twip.
    char size[16] = {};
    CopyName(size, fields[4], lengths[4] < sizeof size - 1 ? lengths[4] : sizeof size - 1);
    const double points = atof(size);
    // 10.5 points give 210 twips, and 9.33 give 186.6, rounded to 187. A size of zero or out of
    // range is stored as 0, which ApplyTypestyleFont and LookupByFont replace with a size of their
    // own.
    const double twips = std::floor(points * 20.0 + 0.5);
    entry->cSize = (twips > 0 && twips < 65536) ? static_cast<uint16_t>(twips) : 0;
    return 1;
}

namespace {

int16_t LookupByFGID(const char* section, CDCAFontEntry* entry);

// A definition in the "Defaults" section of the fixed-pitch file wins; otherwise the tables below
// fill the entry as Courier.
void FixedPitchDefaults(CDCAFontEntry* entry) {
    char key[8];
    snprintf(key, sizeof key, "%u", entry->cFGID);
    if (ReadFontDefinition("Defaults", key, NETWORK_INI, kFixedFile, entry)) return;
    entry->SetName("Courier");
    entry->cFamily = CFFontDesc::MODERN;
    entry->cPitch = CFFontDesc::FIXED;
    entry->cSpacing = 1;
    const uint16_t f = entry->cFGID;
    struct Row {
        uint16_t to, size, width, spacing;
    };
    static const Row kRows[] = {{65, 240, 144, 1},  {153, 200, 120, 1}, {200, 240, 120, 2},
                                {210, 180, 108, 1}, {239, 160, 96, 1},  {246, 240, 288, 1}};
    // The rows are sorted by upper bound and the first fit wins, so order matters. Id 86 passes 65
    // and stops at 153: size 200, width 120, spacing 1.
    for (const Row& r : kRows) {
        if (f <= r.to) {
            entry->cSize = r.size;
            entry->cWidth = r.width;
            entry->cSpacing = r.spacing;
            return;
        }
    }
    if (f >= 260 && f <= 273) {
        entry->cSize = 170;
        entry->cWidth = 168;
        return;
    }
    // Takes ids 247 to 259 and those from 274 up to the typographic range.
    entry->cSize = 160;
    entry->cWidth = 84;
}

// The high byte of the id selects the face, through an ini key such as "24" for 0x24C0 or through
// the table. The low byte then adds slant, weight and narrowness. So 0x24C0 without an ini
// definition becomes Times New Roman with slant 15 and weight 4.
void TypographicDefaults(CDCAFontEntry* entry) {
    const uint16_t f = entry->cFGID;
    char key[4];
    snprintf(key, sizeof key, "%02x", static_cast<unsigned>(f >> 8));
    if (!ReadFontDefinition("Defaults", key, NETWORK_INI, kIniFile, entry)) {
        entry->cPitch = CFFontDesc::VARIABLE;
        entry->cFamily = CFFontDesc::ROMAN;
        entry->cSpacing = 1;
        struct Row {
            uint16_t from;
            const char* face;
            uint16_t family;
        };
        static const Row kRows[] = {{0xD000, "Symbol", CFFontDesc::ROMAN},
                                    {0xC000, "ZapfChancery", CFFontDesc::SCRIPT},
                                    {0xA000, "Broadway", CFFontDesc::ROMAN},
                                    {0x9000, "Helvetica", CFFontDesc::SWISS},
                                    {0x8001, "Cooper", CFFontDesc::ROMAN},
                                    {0x7000, "Courier", CFFontDesc::MODERN},
                                    {0x5000, "Century Schoolbook", CFFontDesc::ROMAN},
                                    {0x4000, "Bodoni", CFFontDesc::ROMAN},
                                    {0x3000, "Baskerville", CFFontDesc::ROMAN},
                                    {0x2000, "Times New Roman", CFFontDesc::ROMAN},
                                    {0x1100, "Helvetica", CFFontDesc::SWISS}};
        // The starts descend, so the first one not above the id is the nearest. A new row must
        // keep that order.
        for (const Row& r : kRows) {
            if (f >= r.from) {
                entry->SetName(r.face);
                entry->cFamily = r.family;
                if (r.from == 0x7000) entry->cPitch = CFFontDesc::FIXED;
                break;
            }
        }
    }
    // From here on the low byte also changes an entry that came from the ini file. The bit can add
    // a slant but does not remove one the definition gave.
    if (f & 0x80) entry->cSlant = 15;
    // The mask drops the slant bit and the lowest three bits: 0x37 becomes 0x30, weight 2. Value
    // 0x00 keeps the weight already in the entry, and 0x60 to 0x78 fall to the default.
    switch (f & 0x78) {
    case 0x00: break;
    case 0x08: entry->SetWeight(4); break;
    case 0x10:
    case 0x18: entry->SetWeight(0); break;
    case 0x20: entry->SetWeight(1); break;
    case 0x28: entry->SetWeight(3); break;
    case 0x30:
    case 0x38: entry->SetWeight(2); break;
    case 0x40: entry->SetWeight(4); break;
    case 0x48: entry->SetWeight(5); break;
    case 0x50: entry->SetWeight(6); break;
    case 0x58: entry->SetWeight(7); break;
    default: entry->SetWeight(4); break;
    }
    // Five exact low bytes, and the same five with the slant bit 0x80 added.
    static const uint8_t kNarrow[] = {0x21, 0x35, 0x36, 0x49, 0x4A, 0xA1, 0xB5, 0xB6, 0xC9, 0xCA};
    const uint8_t low = static_cast<uint8_t>(f & 0xFF);
    for (uint8_t n : kNarrow) {
        if (low == n) {
            // The name is built in a separate buffer because cTypeface is itself an input. The 8
            // extra bytes hold the suffix; SetName then cuts the result to the size of the field.
            char face[CDCAFontEntry::kNameSize + 8];
            snprintf(face, sizeof face, "%s-Narrow", entry->cTypeface);
            entry->SetName(face);
            break;
        }
    }
}

void BuiltInDefaults(CDCAFontEntry* entry) {
    if (entry->cFGID < kFirstTypographic) FixedPitchDefaults(entry);
    else TypographicDefaults(entry);
}

// Names the ini key shared by a class of ids: 86 gives "12cpi" and 0x9000 gives "san serif". The
// spelling is part of the ini format, so changing it would lose existing keys. Ids from 274 to
// 4351 have no class and give null.
const char* ClassKey(uint16_t f) {
    if (f >= kFirstTypographic) return (f >= 0x8100 && f <= 0x91FF) ? "san serif" : "serif";
    if (f <= 65) return "10cpi";
    if (f <= 153) return "12cpi";
    if (f <= 200) return "PSM";
    if (f <= 210) return "13cpi";
    if (f <= 239) return "15cpi";
    if (f <= 246) return "5cpi";
    if (f <= 259) return "17cpi";
    if (f <= 273) return "8cpi";
    return nullptr;
}

// Tries the exact id, then its class, then "Default": for id 86 the keys are "86", "12cpi" and
// "Default". Returns 0 when the section supplied the entry, and 15 when the built-in defaults
// filled it.
int16_t LookupByFGID(const char* section, CDCAFontEntry* entry) {
    char key[8];
    snprintf(key, sizeof key, "%u", entry->cFGID);
    if (ReadFontDefinition(section, key, USER_INI, kIniFile, entry)) return 0;
    const char* cls = ClassKey(entry->cFGID);
    if (cls != nullptr && ReadFontDefinition(section, cls, USER_INI, kIniFile, entry)) return 0;
    if (ReadFontDefinition(section, "Default", USER_INI, kIniFile, entry)) return 0;
    BuiltInDefaults(entry);
    return 15;
}

CDCAFontEntry* FindByFGID(uint16_t fgid) {
    CDCAFontMap* map = gpFontMap;
    if (map->cCount == 0) return nullptr;
    if (map->cCurrent < map->cCount && map->cSlot.cFGID == fgid) return &map->cSlot;
    // Reached when cCurrent is out of range although the slot matches; the index is set back to
    // the slot.
    if (map->cSlot.cFGID == fgid) {
        map->cCurrent = 0;
        return &map->cSlot;
    }
    return nullptr;
}

CDCAFontEntry* LoadByFGID(uint16_t fgid) {
    CDCAFontMap* map = gpFontMap;
    map->cCurrent = 0;
    map->cCount = 1;
    // A fresh entry clears what the previous font left, including its host name and size. The id
    // has to be in place before any lookup, since the keys and the parser use it.
    map->cSlot = CDCAFontEntry();
    map->cSlot.cFGID = fgid;
    int16_t r = 0;
    bool looked = false;
    const char* printer = map->cbPrinterSection ? GetPrinterName() : nullptr;
    if (printer != nullptr) {
        r = LookupByFGID(printer, &map->cSlot);
        looked = true;
    }
    // The default printer's section is searched once, however it is named;
    // searching it again would only repeat the same reads.
    const bool searched = printer != nullptr && strcmp(printer, kDefaultPrinter) == 0;
    // The default section is a second choice: it is searched when there is no printer section or
    // when that one gave just the built-in defaults (15).
    if (gbDefaultPrinter && !searched && (printer == nullptr || r == 15)) {
        r = LookupByFGID(kDefaultPrinter, &map->cSlot);
        looked = true;
    }
    // A lookup that answers 15 has filled the entry from the built-in
    // defaults itself.
    if (!looked) BuiltInDefaults(&map->cSlot);
    return &map->cSlot;
}

uint16_t HostTwips(const CFFontDesc* desc) { return static_cast<uint16_t>(HostToTwips(desc->cPoints)); }

}  // namespace

const CDCAFontEntry* CDCALoadedFonts::Find(uint16_t fgid) const {
    for (uint8_t i = 0; i < cCount; ++i)
        if (cEntries[i].cFGID == fgid) return &cEntries[i];
    return nullptr;
}

// When the table is full the entry is not remembered, and a later request for that id reads the
// ini files again unless the slot still holds it.
void CDCALoadedFonts::Add(const CDCAFontEntry& entry) {
    if (cCount < kEntries) cEntries[cCount++] = entry;
}

// Looks in the slot, then in the fonts already loaded for this state, and reads the ini files
// last. Null comes back if there is no map. The result is the shared slot, so copy what you need
// before asking for another id.
CDCAFontEntry* GetFontEntry(uint16_t fgid) {
    if (gpFontMap == nullptr) return nullptr;
    if (CDCAFontEntry* found = FindByFGID(fgid)) return found;
    CDCALoadedFonts* loaded = gpDCAState ? &gpDCAState->cLoadedFonts : nullptr;
    const CDCAFontEntry* known = loaded ? loaded->Find(fgid) : nullptr;
    if (known == nullptr) {
        CDCAFontEntry* entry = LoadByFGID(fgid);
        if (loaded != nullptr) loaded->Add(*entry);
        return entry;
    }
    // The slot as a load would leave it.
    CDCAFontMap* map = gpFontMap;
    map->cCurrent = 0;
    map->cCount = 1;
    // The caller gets the slot rather than the remembered entry, so writing through the result
    // does not alter the remembered one.
    map->cSlot = *known;
    return &map->cSlot;
}

// Takes back the attributes an earlier typestyle set, then applies the new face, size and
// attributes. The undo must come first, or bold from the old typestyle would stay on under a
// regular new one. Returns 16 without a font or a map.
int16_t ApplyTypestyleFont(const CDCATypestyle& typestyle) {
    CDCAState* state = gpDCAState;
    CFText* text = state ? state->GetText() : nullptr;
    CFFont* font = text ? static_cast<CFFont*>(text->GetObject(changekind::kFont, nullptr)) : nullptr;
    if (font == nullptr) return 16;
    // The guard is the flag of a control that holds the same attribute open; 0 means there is none
    // to respect.
    struct Undo {
        uint16_t flag;
        CFFontAttributes::attributes attribute;
        uint16_t guard;
    };
    static const Undo kUndo[] = {
        {appearance::kBoldFromTypestyle, CFFontAttributes::BOLD, appearance::kEmphasisOpen},
        {appearance::kItalicFromTypestyle, CFFontAttributes::ITALIC, 0},
        {appearance::kUnderlineFromTypestyle, CFFontAttributes::UNDERLINE, appearance::kUnderscoreOpen},
        {appearance::kStrikeFromTypestyle, CFFontAttributes::STRIKETHRU, appearance::kOverstrikeOpen},
    };
    for (const Undo& u : kUndo) {
        if (state->cAppearanceFlags & u.flag) {
            state->cAppearanceFlags &= static_cast<uint16_t>(~u.flag);
            // The flag is cleared either way, but the attribute stays on while its guard is set:
            // bold survives a change to a regular typestyle while emphasis is open.
            if (!(u.guard && (state->cAppearanceFlags & u.guard))) font->Set(u.attribute, 0, 1);
        }
    }
    const CDCAFontEntry* entry = GetFontEntry(typestyle.cFGID);
    if (entry == nullptr) return 16;
    const uint16_t size = entry->cSize ? entry->cSize : typestyle.cHeight;
    font->SetTypeface(reinterpret_cast<const unsigned char*>(entry->cTypeface), 1);
    font->SetPoints(TwipsToHost(size), 1);
    font->cPitch = static_cast<CFFontDesc::pitch>(entry->cPitch);
    font->cFamily = static_cast<CFFontDesc::family>(entry->cFamily);
    // Weights 3 to 7 become plain bold; 0 to 2 all look regular in the host font.
    if (entry->cWeight > 2) {
        font->Set(CFFontAttributes::BOLD, 1, 1);
        state->cAppearanceFlags |= appearance::kBoldFromTypestyle;
    }
    if (entry->cSlant >= 15 && entry->cSlant <= 345) {
        font->Set(CFFontAttributes::ITALIC, 1, 1);
        state->cAppearanceFlags |= appearance::kItalicFromTypestyle;
    }
    return 0;
}

namespace {

// Compares the host name and size that LoadByFont stored, not cTypeface and cSize, which may hold
// different values from an ini definition. The name comparison ignores case.
CDCAFontEntry* FindByFont(const CFFont* font) {
    CDCAFontMap* map = gpFontMap;
    if (map->cCount == 0) return nullptr;
    unsigned char face[CDCAFontEntry::kNameSize] = {};
    font->GetTypeface(face, sizeof face);
    face[CDCAFontEntry::kNameSize - 1] = 0;
    const uint16_t twips = HostTwips(font);
    if (map->cSlot.cHostSize == twips && lstrcmpi(map->cSlot.cHostTypeface, reinterpret_cast<char*>(face)) == 0)
        return &map->cSlot;
    return nullptr;
}

// The FGID the keys of a section give a host font; 0 when none.
uint16_t ProbeKey(const char* section, const char* key, bool moreFonts, uint16_t location, const char* file) {
    uint16_t fgid = IniWord(section, key, location, file);
    // Follows the same "MoreFonts" chain as ReadWithMoreFonts, but for a key whose value is an id.
    for (int n = 1; fgid == 0 && moreFonts && n < 1000; ++n) {
        char moreKey[24];
        snprintf(moreKey, sizeof moreKey, "MoreFonts%d", n);
        char other[kValueSize];
        IniString(section, moreKey, "", other, sizeof other, location, file);
        if (other[0] == 0) break;
        fgid = IniWord(other, key, location, file);
    }
    return fgid;
}

// For Courier at 12 points with suffix "BI" the keys are "Courier 12BI" and then "Courier 0BI".
uint16_t ProbePair(const char* section, const char* face, uint16_t points, const char* suffix, uint16_t location,
                   const char* file) {
    char key[CDCAFontEntry::kNameSize + 16];
    snprintf(key, sizeof key, "%s %u%s", face, points, suffix);
    uint16_t fgid = ProbeKey(section, key, true, location, file);
    if (fgid == 0) {
        // Size 0 in a key stands for any size. It is looked up in the section itself, without the
        // "MoreFonts" chain.
        snprintf(key, sizeof key, "%s 0%s", face, suffix);
        fgid = ProbeKey(section, key, false, location, file);
    }
    return fgid;
}

// Finds an id by face, then by family, then by "Modern", and completes the entry from the
// definition of that id. Returns 0 with the entry unchanged when no key matches.
int16_t LookupByFont(const char* section, const CFFont* font, uint16_t location, const char* file,
                     CDCAFontEntry* entry) {
    static const char* const kFamilies[] = {"DontCare", "Roman", "Swiss", "Modern", "Script", "Decorative"};
    const uint16_t familyIndex = static_cast<uint16_t>(font->cFamily / 16);
    // The family values are multiples of 16: 32 gives index 2, "Swiss". Any other value counts as
    // "Modern".
    const char* family = (font->cFamily % 16 == 0 && familyIndex < 6) ? kFamilies[familyIndex] : "Modern";
    const uint16_t twips = HostTwips(font);
    // Keys use whole points, so 210 twips are looked up as 10.
    const uint16_t points = static_cast<uint16_t>(twips / 20);
    unsigned char faceBytes[CDCAFontEntry::kNameSize] = {};
    font->GetTypeface(faceBytes, sizeof faceBytes);
    faceBytes[CDCAFontEntry::kNameSize - 1] = 0;
    const char* face = reinterpret_cast<const char*>(faceBytes);
    const bool bold = (font->cAttrOn & CFFontAttributes::BOLD) != 0;
    const bool italic = (font->cAttrOn & CFFontAttributes::ITALIC) != 0;
    CDCAState* state = gpDCAState;
    uint16_t fgid = 0;
    if (bold && italic) {
        fgid = ProbePair(section, face, points, "BI", location, file);
        // The flags are set just when a key with the suffix matched. The family and "Modern"
        // probes below carry no suffix and leave the flags alone.
        if (fgid && state) state->cAppearanceFlags |= appearance::kBoldFromTypestyle | appearance::kItalicFromTypestyle;
    } else if (italic) {
        fgid = ProbePair(section, face, points, "I", location, file);
        if (fgid && state) state->cAppearanceFlags |= appearance::kItalicFromTypestyle;
    } else {
        fgid = ProbePair(section, face, points, "", location, file);
    }
    if (fgid == 0) fgid = ProbePair(section, family, points, "", location, file);
    if (fgid == 0) fgid = ProbePair(section, "Modern", points, "", location, file);
    if (fgid == 0) return 0;
    entry->cFGID = fgid;
    // Clears the constructor's 240, so that the test further down can tell whether the definition
    // supplied a size.
    entry->cSize = 0;
    char key[8];
    snprintf(key, sizeof key, "%u", fgid);
    if (!ReadFontDefinition(section, key, location, file, entry)) {
        entry->cWidth = CDCATypestyle::DefaultWidth(fgid);
        entry->cSpacing = CDCATypestyle::DefaultAttribute(fgid);
    }
    if (entry->cSize == 0) {
        entry->cSize = static_cast<uint16_t>(points * 20);
        if (entry->cSpacing == 3 && entry->cWidth != 0)
            entry->cWidth = static_cast<uint16_t>(entry->cSize / entry->cWidth * 18);
    }
    return 1;
}

// Fills the slot from the printer's section, then from the default section, and finally by rules
// on pitch, family and size. The earlier content of the slot is lost.
CDCAFontEntry* LoadByFont(const CFFont* font) {
    CDCAFontMap* map = gpFontMap;
    map->cCurrent = 0;
    map->cCount = 1;
    map->cSlot = CDCAFontEntry();
    CDCAFontEntry* entry = &map->cSlot;
    int16_t found = 0;
    if (map->cbPrinterSection) found = LookupByFont(GetPrinterName(), font, USER_INI, kIniFile, entry);
    if (!found && gbDefaultPrinter) found = LookupByFont(kDefaultPrinter, font, USER_INI, kIniFile, entry);
    unsigned char face[CDCAFontEntry::kNameSize] = {};
    font->GetTypeface(face, sizeof face);
    face[CDCAFontEntry::kNameSize - 1] = 0;
    const uint16_t twips = HostTwips(font);
    if (!found) {
        entry->SetName(reinterpret_cast<const char*>(face));
        entry->cSize = twips;
        entry->cPitch = font->cPitch;
        entry->cSpacing = 1;
        // Proportional fonts get a width in proportion to their size: at 240 twips, 67 for Swiss
        // and 60 for the others.
        if (font->cPitch == CFFontDesc::VARIABLE) {
            if (font->cFamily == CFFontDesc::SWISS) {
                entry->cFGID = 0x8537;
                entry->cFamily = CFFontDesc::SWISS;
                entry->cWidth = static_cast<uint16_t>(twips * 28 / 100);
            } else {
                entry->cFGID = 0x1537;
                entry->cFamily = CFFontDesc::ROMAN;
                entry->cWidth = static_cast<uint16_t>(twips / 4);
            }
        } else if (twips <= 160) {
            // The three ids fall in the 17, 12 and 10 per inch classes of ClassKey, and the widths
            // match those of FixedPitchDefaults. A 10-point font (200 twips) gets id 86 and width
            // 120.
            entry->cFGID = 254;
            entry->cWidth = 84;
        } else if (twips <= 200) {
            entry->cFGID = 86;
            entry->cWidth = 120;
        } else {
            entry->cFGID = 11;
            entry->cWidth = 144;
        }
    }
    // Stored whether or not a section matched, since these two values are what FindByFont compares
    // next time.
    entry->SetHostName(reinterpret_cast<const char*>(face));
    entry->cHostSize = twips;
    return entry;
}

// A null key asks for the names of all keys in the section. Just the first byte matters, so a list
// cut off at 79 bytes does no harm; a section without keys counts as missing.
bool SectionExists(const char* section) {
    char keys[79];
    IniString(section, nullptr, "", keys, sizeof keys, USER_INI, kIniFile);
    return keys[0] != 0;
}

int16_t ShowNoPrinterMessage(const char* section) {
    char answer[120];
    IniString("Messages", "NoPrinterMsg", "Q", answer, sizeof answer, USER_INI, kIniFile);
    // "NO" in any case, under "NoPrinterMsg", turns the message off.
    if (lstrcmpi(answer, "NO") == 0) return 1;
    unsigned char caption[120] = {};
    unsigned char text[120] = {};
    CResStringMgr strings;
    strings.GetMessage(450, caption, sizeof caption);
    // Built-in texts stand in when the string resource yields nothing.
    if (caption[0] == 0) strcpy(reinterpret_cast<char*>(caption), "Quillpad");
    strings.GetMessage(452, text, sizeof text);
    if (text[0] == 0) strcpy(reinterpret_cast<char*>(text), "printer is not in QpdDCA.INI");
    char message[260];
    snprintf(message, sizeof message, "%s %s", section, reinterpret_cast<const char*>(text));
    CMDBLKCALLBACKS* table = CommandCallbacks();
    if (table != nullptr && table->CBMessageBox != nullptr)
        table->CBMessageBox(0, message, reinterpret_cast<const char*>(caption), 0);
    return 1;
}

}  // namespace

// Returns the shared slot, reloaded if it does not match the font, or null without a map or a
// font.
CDCAFontEntry* GetFontEntryForFont(const CFFont* font) {
    if (gpFontMap == nullptr || font == nullptr) {
        AssertFailed("LNULL!=pCurFont", "dca_ini", 1155);
        return nullptr;
    }
    CDCAFontEntry* found = FindByFont(font);
    return found ? found : LoadByFont(font);
}

void EntryToTypestyle(const CDCAFontEntry* entry, CDCATypestyle* typestyle) {
    typestyle->cFGID = entry->cFGID;
    typestyle->cWidth = entry->cWidth;
    typestyle->cHeight = entry->cSize;
    typestyle->cAttribute = entry->cSpacing;
}

// Returns 0 even when no entry was available; the typestyle then keeps its old values, so the
// caller should fill it beforehand.
int16_t GetFontTypestyle(const CFFont* font, CDCATypestyle* typestyle) {
    const CDCAFontEntry* entry = GetFontEntryForFont(font);
    if (entry != nullptr) EntryToTypestyle(entry, typestyle);
    return 0;
}

// Run this before fonts are looked up, as it decides which sections count. Returns 1 in every
// case, so the result says nothing about what was found.
int16_t CheckPrinterSections() {
    if (gpFontMap == nullptr) return 1;
    const char* name = GetPrinterName();
    if (name != nullptr && name[0] != 0) {
        gpFontMap->cbPrinterSection = SectionExists(name);
        // With a printer section present, gbDefaultPrinter keeps its value, so the default section
        // can still serve as the second choice.
        if (gpFontMap->cbPrinterSection) return 1;
        ShowNoPrinterMessage(name);
    }
    gbDefaultPrinter = SectionExists(kDefaultPrinter);
    // A printer that is the default one is not reported twice.
    const bool reported = name != nullptr && strcmp(name, kDefaultPrinter) == 0;
    if (!gbDefaultPrinter && !reported) ShowNoPrinterMessage(kDefaultPrinter);
    return 1;
}

// The shipped DCA font profiles: every key of every section is of a form
// the font map reads, each definition parses, and the faces the profile
// names are written as FGIDs that the built-in import table reads back as
// the same face in its family, slant and weight.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "win16/win16.h"

namespace {

constexpr const char* kFonts = "qpddca.ini";
constexpr const char* kFixed = "qpddcaft.ini";

class DcaProfiles : public ::testing::Test {
protected:
    void SetUp() override {
        W16_SetAppDir(QP_APP_DIR);
        W16_SetConfigDir(nullptr);  // the shipped files of the application directory
    }
    void TearDown() override { W16_SetConfigDir(nullptr); }

    static std::string Get(const char* section, const char* key, const char* file) {
        char buffer[256] = {};
        GetPrivateProfileString(section, key, "", buffer, sizeof buffer, file);
        return buffer;
    }
    static std::vector<std::string> Keys(const char* section, const char* file) {
        char buffer[4096] = {};
        GetPrivateProfileString(section, nullptr, "", buffer, sizeof buffer, file);
        std::vector<std::string> keys;
        for (const char* k = buffer; *k != '\0'; k += std::string(k).size() + 1) keys.push_back(k);
        return keys;
    }
};

bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (const char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// A font definition as the font map takes it: a typeface, a weight, a
// style, a pitch (digits and ".", T or P), a size (digits and ".") and at
// least one character after the fifth ","; no ";" in the skipped fields.
bool ValidDefinition(const std::string& value) {
    std::vector<std::string> fields;
    size_t from = 0;
    while (fields.size() < 5) {
        const size_t comma = value.find(',', from);
        if (comma == std::string::npos) return false;
        fields.push_back(value.substr(from, comma - from));
        from = comma + 1;
    }
    if (from >= value.size() || fields[0].empty()) return false;
    if (fields[1].find(';') != std::string::npos || fields[2].find(';') != std::string::npos) return false;
    const std::string& pitch = fields[3];
    const bool letter = pitch == "T" || pitch == "t" || pitch == "P" || pitch == "p";
    auto number = [](const std::string& s) {
        return !s.empty() && s.find_first_not_of("0123456789.") == std::string::npos;
    };
    return (letter || number(pitch)) && number(fields[4]);
}

// A reverse key: a face or family name, a space, whole points, then
// nothing, "I" or "BI".
bool ReverseKey(const std::string& key) {
    const size_t space = key.rfind(' ');
    if (space == std::string::npos || space == 0) return false;
    std::string size = key.substr(space + 1);
    for (const char* suffix : {"BI", "I"}) {
        const std::string s(suffix);
        if (size.size() > s.size() && size.compare(size.size() - s.size(), s.size(), s) == 0) {
            size.resize(size.size() - s.size());
            break;
        }
    }
    return AllDigits(size);
}

TEST_F(DcaProfiles, EveryKeyIsOfAFormTheFontMapReads) {
    const std::vector<std::string> printer = Keys("Default Printer", kFonts);
    ASSERT_FALSE(printer.empty()) << "no [Default Printer] section: every conversion would warn";
    for (const std::string& key : printer) {
        SCOPED_TRACE(key);
        const std::string value = Get("Default Printer", key.c_str(), kFonts);
        // A class key or "Default" would take its FGIDs away from the
        // built-in table, which the reverse keys below rely on.
        for (const char* whole : {"Default", "serif", "san serif", "10cpi", "12cpi", "PSM", "13cpi", "15cpi",
                                  "5cpi", "17cpi", "8cpi"}) {
            EXPECT_NE(key, whole);
        }
        if (AllDigits(key)) {
            EXPECT_TRUE(ValidDefinition(value)) << value;
        } else if (key.compare(0, 9, "MoreFonts") == 0) {
            EXPECT_TRUE(AllDigits(key.substr(9))) << "MoreFonts keys are numbered";
        } else {
            EXPECT_TRUE(ReverseKey(key)) << "neither an FGID, MoreFonts nor a face key";
            EXPECT_TRUE(AllDigits(value) && std::atol(value.c_str()) > 0 && std::atol(value.c_str()) < 65536)
                << "a face key holds an FGID: " << value;
        }
    }
    for (const std::string& key : Keys("Defaults", kFonts)) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(key.size() == 2 && key.find_first_not_of("0123456789abcdef") == std::string::npos)
            << "typographic defaults are keyed by two lower-case hexadecimal digits";
        EXPECT_TRUE(ValidDefinition(Get("Defaults", key.c_str(), kFonts)));
    }
    for (const std::string& key : Keys("Defaults", kFixed)) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(AllDigits(key) && std::atol(key.c_str()) < 4352) << "fixed-pitch FGIDs only";
        EXPECT_TRUE(ValidDefinition(Get("Defaults", key.c_str(), kFixed)));
    }
    // The shipped profile warns about a printer without a section.
    EXPECT_EQ(Get("Messages", "NoPrinterMsg", kFonts), "Q");
}

// The built-in import reading of a typographic FGID: the face and family
// of its range, italic from bit X'80', the weight from the bits X'78'.
struct Reading {
    std::string face;
    std::string family;
    bool italic;
    int weight;
};

Reading BuiltIn(uint16_t fgid) {
    struct Range {
        uint16_t from;
        const char* face;
        const char* family;
    };
    static const Range kRanges[] = {
        {0x1100, "Helvetica", "Swiss"},  {0x2000, "Times New Roman", "Roman"}, {0x3000, "Baskerville", "Roman"},
        {0x4000, "Bodoni", "Roman"},     {0x5000, "Century Schoolbook", "Roman"}, {0x7000, "Courier", "Modern"},
        {0x8001, "Cooper", "Roman"},     {0x9000, "Helvetica", "Swiss"},       {0xA000, "Broadway", "Roman"},
        {0xC000, "ZapfChancery", "Script"}, {0xD000, "Symbol", "Roman"}};
    Reading r{"", "", (fgid & 0x80) != 0, 2};
    for (const Range& range : kRanges) {
        if (fgid >= range.from) {
            r.face = range.face;
            r.family = range.family;
        }
    }
    static const int kWeights[16] = {2, 4, 0, 0, 1, 3, 2, 2, 4, 5, 6, 7, 4, 4, 4, 4};  // X'00' leaves it
    r.weight = kWeights[(fgid & 0x78) >> 3];
    return r;
}

TEST_F(DcaProfiles, CommonFacesComeBackInTheirFamily) {
    struct Case {
        const char* key;
        uint16_t fgid;
        const char* face;
        const char* family;
        bool italic;
        bool bold;
    };
    // clang-format off
    const Case kCases[] = {
        {"Helvetica 0",       0x1130, "Helvetica",       "Swiss",  false, false},
        {"Helvetica 0I",      0x11B0, "Helvetica",       "Swiss",  true,  false},
        {"Helvetica 0BI",     0x1188, "Helvetica",       "Swiss",  true,  true},
        {"Arial 0",           0x1130, "Helvetica",       "Swiss",  false, false},
        {"Arial 0I",          0x11B0, "Helvetica",       "Swiss",  true,  false},
        {"Arial 0BI",         0x1188, "Helvetica",       "Swiss",  true,  true},
        {"Swiss 0",           0x1130, "Helvetica",       "Swiss",  false, false},
        {"Times New Roman 0", 0x2130, "Times New Roman", "Roman",  false, false},
        {"Times New Roman 0I",0x21B0, "Times New Roman", "Roman",  true,  false},
        {"Times New Roman 0BI",0x2188,"Times New Roman", "Roman",  true,  true},
        {"Times 0",           0x2130, "Times New Roman", "Roman",  false, false},
        {"Times 0I",          0x21B0, "Times New Roman", "Roman",  true,  false},
        {"Times 0BI",         0x2188, "Times New Roman", "Roman",  true,  true},
        {"Roman 0",           0x2130, "Times New Roman", "Roman",  false, false},
        {"Script 0",          0xC0B0, "ZapfChancery",    "Script", true,  false},
    };
    // clang-format on
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Get("Default Printer", c.key, kFonts), std::to_string(c.fgid));
        // The import finds no definition of its own for it, so the built-in
        // table reads it.
        EXPECT_EQ(Get("Default Printer", std::to_string(c.fgid).c_str(), kFonts), "");
        const Reading r = BuiltIn(c.fgid);
        EXPECT_EQ(r.face, c.face);
        EXPECT_EQ(r.family, c.family);
        EXPECT_EQ(r.italic, c.italic);
        EXPECT_EQ(r.weight > 2, c.bold);
        EXPECT_TRUE(r.weight == 2 || r.weight == 4) << "normal or bold weight, " << r.weight;
    }
}

}  // namespace

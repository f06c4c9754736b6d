// Export filters and their variants: the filter number each variant puts in
// the parameter block, and the extensions that choose one.
#include <cctype>

#include "host/qphost.h"

namespace qphost {
namespace {

// `name` is what follows the colon in "filter:variant"; an empty one matches a target without a
// variant.
struct Variant {
    const char* filter;
    const char* name;
    uint16_t number;
    bool isDefault;
};

// Each filter has exactly one default row, taken when no variant is given. Names are lower case,
// as the variant is lowered before it is compared.
const Variant kVariants[] = {
    {"wp5filter", "50", 122, false},
    {"wp5filter", "51", 123, true},
    {"wp6filter", "", 124, true},
    {"qpddca", "rft", 130, true},
    {"qpddca", "dw", 131, false},
};

struct Extension {
    const char* extension;
    const char* target;
};

// Keys are lower case with their dot, the form ExtensionOf returns; targets are parsed like a `to`
// given by the caller.
const Extension kExtensions[] = {
    {".wp", "wp5filter:51"}, {".wp5", "wp5filter:51"}, {".wpd", "wp6filter"},
    {".wp6", "wp6filter"},   {".rft", "qpddca:rft"},   {".dw", "qpddca:dw"},
};

std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, hence the unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string ExtensionOf(const std::string& path) {
    // A dot before the last slash belongs to a directory: "out.d/file" has no extension, "a/B.WPD"
    // gives ".wpd".
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return Lower(path.substr(dot));
}

}  // namespace

// A non-empty `to` wins over the extension of outPath. Filters in kVariants take only the variant
// names listed there; others take a plain number.
bool ResolveExportTarget(const std::string& to, const std::string& outPath, ExportTarget* target,
                         std::string* error) {
    std::string spec = to;
    if (spec.empty()) {
        const std::string ext = ExtensionOf(outPath);
        for (const Extension& e : kExtensions) {
            if (ext == e.extension) spec = e.target;
        }
        if (spec.empty()) {
            *error = "cannot choose an export filter from the name " + outPath + "; use --to";
            return false;
        }
    }
    const size_t colon = spec.find(':');
    // Without a colon this is npos, and substr takes the whole text.
    const std::string filter = spec.substr(0, colon);
    const std::string variant = colon == std::string::npos ? "" : Lower(spec.substr(colon + 1));
    if (filter.empty()) {
        *error = "no filter named in \"" + spec + "\"";
        return false;
    }
    bool known = false;
    for (const Variant& v : kVariants) {
        if (filter != v.filter) continue;
        known = true;
        // "wp5filter" gives 123 by default, "wp5filter:50" gives 122 by name.
        if ((variant.empty() && v.isDefault) || variant == v.name) {
            *target = ExportTarget{filter, v.number};
            return true;
        }
    }
    // Numbers are not accepted for a listed filter: "wp5filter:122" ends here.
    if (known) {
        *error = "no variant \"" + variant + "\" of " + filter;
        return false;
    }
    if (variant.empty()) {
        *target = ExportTarget{filter, 0};
        return true;
    }
    uint32_t n = 0;
    for (char c : variant) {
        // Testing n before the multiplication keeps it in 32 bits: the largest step is 65535 * 10
        // + 9. 0x10000 marks a non-digit as out of range, so both cases meet in the test below.
        if (!std::isdigit(static_cast<unsigned char>(c)) || n > 0xFFFF) {
            n = 0x10000;
            break;
        }
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    if (n > 0xFFFF) {
        *error = "variant \"" + variant + "\" of " + filter + " is not a filter number";
        return false;
    }
    *target = ExportTarget{filter, static_cast<uint16_t>(n)};
    return true;
}

}  // namespace qphost

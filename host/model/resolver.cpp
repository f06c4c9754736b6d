/*
 * Answers which value a property has at an object path by scanning layers and computing or
 * defaulting what none of them holds. Resolve scans the layers, then asks Derived, which builds
 * its answers from other properties by calling Resolve again over the same layers, and last reads
 * the host defaults. Tab lists go through ResolveRuler, which Derived also uses for the tab count.
 * Nothing is stored here, so precedence rests on the order in which the caller lists the layers.
 */
#include "host/model/resolver.h"

#include <cctype>

#include "host/model/catalogue.h"

namespace qphost {
namespace {

// Null when the layer has no state or holds no such object; callers then move on to the next
// layer.
const ObjectData* At(const PathTable& paths, const Layer& layer, const PathKinds& path) {
    return layer.state == nullptr ? nullptr : layer.state->Find(paths.Find(layer.prefix, path));
}

uint16_t KindOf(const PathKinds& path) { return path.empty() ? 0 : path.back(); }

// The font a font-info object (40) describes.
PathKinds FontOf(const PathKinds& infoPath) {
    // Needs a non-empty path, which the kind test in Derived ensures. Font info under a font drops
    // its last step; under any other object, the font step takes its place.
    PathKinds font(infoPath.begin(), infoPath.end() - 1);
    if (KindOf(font) != kKindFont) font.push_back(kKindFont);
    return font;
}

// A missing value or a string counts as 0.
uint32_t Number(const std::optional<PositionValue>& v) {
    return v && v->value.type != Value::Type::String ? v->value.number : 0;
}

// The size is taken as signed and multiplied in 64 bits, so the product cannot wrap at 32.
// Division truncates toward zero: with 3/4, 10 gives 7 and -10 gives -7.
uint32_t Scale(uint32_t size, uint32_t numerator, uint32_t denominator) {
    const int64_t s = static_cast<int32_t>(size);
    return static_cast<uint32_t>(static_cast<int32_t>(s * numerator / denominator));
}

std::optional<PositionValue> Derived(const PathTable& paths, const std::vector<Layer>& layers,
                                     const PathKinds& path, uint16_t property, DefaultView view,
                                     const HostDefaults& defaults) {
    const uint16_t kind = KindOf(path);
    auto inForce = [&](const PathKinds& p, uint16_t prop) {
        // A derived answer needs its source value even if that is not local, so a local view is
        // widened here; otherwise the view is passed on.
        return Resolve(paths, layers, p, prop,
                       view == DefaultView::LocalView ? DefaultView::Any : view, defaults);
    };
    const SizePart* part = kind == kKindFont ? FontMetricPart(property) : nullptr;
    // FontMetricPart must give no part for 30 itself, or a font whose layers hold no size would
    // recurse without end.
    if (part != nullptr) {
        const uint32_t size = Number(inForce(path, 30));
        return PositionValue{Value::Long(Scale(size, part->numerator, part->denominator)), false};
    }
    if (kind == kKindFontInfo) {
        const PathKinds font = FontOf(path);
        switch (property) {
        case 27: return PositionValue{Value::Word(kFontInfoTrueType), false};
        case 32:
        case 172: return PositionValue{Value::Word(Number(inForce(font, property)) == 1), false};
        case 217:
        case 216:
        case 96: return PositionValue{Value::Word(kFontInfoNoEffect), false};
        case 221:
            return PositionValue{Value::Word(Number(inForce(font, 31)) == 1 ? kFontInfoWeightBold
                                                                           : kFontInfoWeightNormal),
                                 false};
        case 141: {
            const std::optional<PositionValue> face = inForce(font, 29);
            // With no typeface in force the empty name gives variable roman, 0x12.
            return PositionValue{Value::Word(PitchAndFamily(face ? face->value.text : "")),
                                 false};
        }
        default: return std::nullopt;
        }
    }
    if (kind == kKindRuler && property == 151) {
        const std::vector<TabStop>* tabs = ResolveRuler(paths, layers, path);
        return PositionValue{Value::Word(tabs == nullptr ? 0 : static_cast<uint16_t>(tabs->size())),
                             false};
    }
    return std::nullopt;
}

bool Contains(const std::string& haystack, const char* needle) {
    return haystack.find(needle) != std::string::npos;
}

}  // namespace

std::optional<PositionValue> Resolve(const PathTable& paths, const std::vector<Layer>& layers,
                                     const PathKinds& path, uint16_t property, DefaultView view,
                                     const HostDefaults& defaults) {
    const KindInfo* info = FindKind(KindOf(path));
    // In a local view the group is not exclusive: a member missing from one layer is still sought
    // in the next.
    const bool exclusive = info != nullptr && view != DefaultView::LocalView &&
                           InList(info->exclusive, property);
    for (const Layer& layer : layers) {
        const ObjectData* data = At(paths, layer, path);
        if (data == nullptr) continue;
        auto it = data->props.find(property);
        if (it != data->props.end()) return PositionValue{it->second, layer.local};
        // The property itself was missing above, so another member here ends the search with 0,
        // even if a later layer holds the property.
        if (exclusive) {
            for (uint16_t member : info->exclusive) {
                if (data->props.count(member) != 0) return PositionValue{Value::Word(0), layer.local};
            }
        }
    }
    if (std::optional<PositionValue> d = Derived(paths, layers, path, property, view, defaults)) {
        return d;
    }
    if (const Value* v = defaults.Find(KindOf(path), property, view)) {
        return PositionValue{*v, false};
    }
    return std::nullopt;
}

const std::vector<TabStop>* ResolveRuler(const PathTable& paths, const std::vector<Layer>& layers,
                                         const PathKinds& path) {
    for (const Layer& layer : layers) {
        const ObjectData* data = At(paths, layer, path);
        // An empty tab list still counts as held, so a cleared ruler hides the tabs of later
        // layers. The pointer is into the layer's own state.
        if (data != nullptr && data->tabs) return &*data->tabs;
    }
    return nullptr;
}

uint16_t PitchAndFamily(const std::string& typeface) {
    std::string face;
    // The unsigned char keeps bytes above 127 from reaching tolower as negative numbers.
    for (unsigned char ch : typeface) face += static_cast<char>(std::tolower(ch));
    constexpr uint16_t kFixed = 1, kVariable = 2;
    constexpr uint16_t kRoman = 0x10, kSwiss = 0x20, kModern = 0x30, kScript = 0x40,
                       kDecorative = 0x50;
    // The order of the tests decides for names that match several: "Lucida Sans Typewriter" is
    // fixed modern, 0x31, because this test precedes the one for "sans".
    if (Contains(face, "courier") || Contains(face, "mono") || Contains(face, "typewriter") ||
        Contains(face, "line printer")) {
        return kFixed | kModern;
    }
    if (Contains(face, "symbol") || Contains(face, "wingdings") || Contains(face, "dingbat")) {
        return kVariable | kDecorative;
    }
    if (Contains(face, "script")) return kVariable | kScript;
    if (Contains(face, "arial") || Contains(face, "helvetica") || Contains(face, "univers") ||
        Contains(face, "swiss") || Contains(face, "sans")) {
        return kVariable | kSwiss;
    }
    return kVariable | kRoman;
}

}  // namespace qphost

#include "host/model/catalogue.h"

namespace qphost {
namespace {

constexpr Value::Type W = Value::Type::Word;
constexpr Value::Type L = Value::Type::Long;
constexpr Value::Type S = Value::Type::String;

#define COLOUR_PROPS \
    {{80, "colour", W}, {77, "red", W}, {78, "green", W}, {79, "blue", W}}
#define LINE_PROPS {{42, "style", W}, {11, "width", L}}

const KindInfo kKinds[] = {
    {1, "application", Scope::None, false, 0, {{84, "base-foundry", W}}, {}, {}, {}, 0, {}},
    {2, "document", Scope::None, false, 0, {}, {}, {}, {}, 0, {}},
    {6, "layout", Scope::None, false, 0, {}, {}, {}, {}, 0, {}},
    {9, "style", Scope::None, false, 0, {{162, "description", S}}, {}, {}, {}, 0, {}},
    {18, "text", Scope::None, false, 0, {{11, "text-width", L}, {408, "reading", W}}, {}, {}, {},
     0, {}},
    {28, "font", Scope::Character, true, 0,
     {{29, "typeface", S},      {30, "size", L},           {174, "tightness", W},
      {31, "bold", W},          {32, "italic", W},         {33, "underline", W},
      {168, "double-underline", W}, {170, "word-underline", W},
      {171, "word-double-underline", W}, {44, "strike-through", W},
      {172, "small-caps", W},   {179, "superscript", W},   {180, "subscript", W},
      {167, "case", W},         {178, "overstrike", L},    {356, "bullet-typeface", S},
      {36, "ascent", L},        {45, "descent", L},        {58, "lowercase-ascent", L},
      {11, "width", L}},
     {}, {}, {33, 168, 170, 171}, 0, {}},
    {40, "font-info", Scope::Character, true, 0,
     {{27, "truetype", W}, {32, "italic", W}, {217, "oblique", W}, {216, "shadow", W},
      {96, "outline", W}, {172, "small-caps", W}, {221, "weight", W},
      {141, "pitch-and-family", W}},
     {}, {}, {}, 0, {}},
    {37, "paragraph-lines", Scope::Paragraph, true, 0,
     {{15, "space-above", L}, {17, "space-below", L}, {14, "space-left", L},
      {16, "space-right", L}, {416, "length-above", W}, {419, "length-below", W},
      {472, "length-right", W}, {175, "custom-above", L}, {176, "custom-below", L}},
     {{415, {}}}, {}, {}, 0, {}},
    {45, "defaults", Scope::None, false, 0,
     {{9, "paragraph-style", S}, {151, "outline-sequence", S}}, {}, {}, {}, 0, {}},
    {53, "text-colour", Scope::None, false, 0, COLOUR_PROPS, {}, {}, {}, 0, {}},
    {76, "border", Scope::None, false, 0, {{100, "sides", W}}, {}, {}, {}, 100,
     {{1, 384}, {2, 386}, {4, 385}, {8, 387}}},
    {84, "foundry", Scope::None, false, 0, {}, {}, {}, {}, 0, {}},
    {82, "shadow", Scope::None, false, 0, {{89, "x", L}, {90, "y", L}}, {}, {}, {}, 0, {}},
    {99, "background-colour", Scope::None, false, 0, COLOUR_PROPS, {}, {}, {}, 0, {}},
    {106, "content", Scope::None, false, 0, {}, {}, {}, {}, 0, {}},
    {118, "indent", Scope::Paragraph, true, 0,
     {{114, "left", L}, {115, "first", L}, {117, "rest", L}, {16, "right", L},
      {258, "indent-both", W}, {116, "indent-tab", W}, {460, "body-only", W}},
     {{415, {}}}, {}, {}, 0, {}},
    {146, "alignment", Scope::Paragraph, true, 0, {{146, "alignment", W}, {103, "position", L}},
     {}, {}, {}, 0, {}},
    {152, "ruler", Scope::Paragraph, true, 0, {{151, "tab-count", W}}, {}, {}, {}, 0, {}},
    {156, "colour-3", Scope::None, false, 0, COLOUR_PROPS, {}, {}, {}, 0, {}},
    {157, "colour-4", Scope::None, false, 0, COLOUR_PROPS, {}, {}, {}, 0, {}},
    {158, "colour-5", Scope::None, false, 0, COLOUR_PROPS, {}, {}, {}, 0, {}},
    {174, "spacing", Scope::Paragraph, true, 0,
     {{141, "line-type", W}, {151, "line-amount", L}, {164, "line-size", L},
      {416, "above-type", W}, {417, "above-amount", L}, {418, "above-size", L},
      {419, "below-type", W}, {420, "below-amount", L}, {421, "below-size", L},
      {177, "add-at-breaks", W}},
     {}, {}, {}, 0, {}},
    {196, "revision", Scope::Character, true, 0, {{141, "revision-type", W}}, {}, {}, {}, 0, {}},
    {210, "document-info", Scope::None, false, 0,
     {{162, "description", S}, {197, "keywords", S}, {198, "created", L}, {211, "revised", L}},
     {}, {}, {}, 0, {}},
    {355, "bullet", Scope::Paragraph, true, 0,
     {{29, "name", S}, {16, "on", W}, {502, "smart", W}}, {{415, {29, 16, 502}}},
     {{415, {29, 16, 502}}}, {}, 0, {}},
    {332, "foundry", Scope::None, false, 0, {}, {}, {}, {}, 0, {}},
    {384, "left-line", Scope::None, false, 0, LINE_PROPS, {}, {}, {}, 0, {}},
    {385, "top-line", Scope::None, false, 0, LINE_PROPS, {}, {}, {}, 0, {}},
    {386, "right-line", Scope::None, false, 0, LINE_PROPS, {}, {}, {}, 0, {}},
    {387, "bottom-line", Scope::None, false, 0, LINE_PROPS, {}, {}, {}, 0, {}},
    {414, "breaks", Scope::Paragraph, true, 0,
     {{241, "before", W}, {242, "after", W}, {243, "within", W}, {244, "column-before", W},
      {245, "column-after", W}, {246, "keep-next", W}, {247, "keep-previous", W},
      {249, "use-next-style", W}, {240, "next-style", S}},
     {{415, {}}}, {}, {}, 0, {}},
    {432, "outline", Scope::Paragraph, true, 0,
     {{113, "level", W}, {103, "position", W}, {576, "heading", W}, {97, "smart-level", W}},
     {}, {{114, {113, 103, 576, 97}}}, {}, 0, {}},
    {462, "language", Scope::Character, true, 0, {{237, "language", W}}, {}, {}, {}, 0, {}},
    {463, "text-attributes", Scope::Character, true, 0,
     {{129, "protected", W}, {131, "no-hyphenation", W}, {444, "hidden", W},
      {113, "hidden-levels", W}},
     {{114, {}}}, {}, {}, 0, {}},
    {522, "divisions", Scope::None, false, 0, {}, {}, {}, {}, 0, {}},
    {543, "local-font", Scope::Character, true, 28, {}, {}, {}, {}, 0, {}},
};

#undef COLOUR_PROPS
#undef LINE_PROPS

// The text position itself (a selected content).
const PropertyInfo kPositionProperties[] = {
    {9, "paragraph-style", S},  {39, "character-style", S}, {93, "local-ruler", W},
    {98, "no-local-format", W}, {414, "flow-break", W},     {408, "reading", W},
};

}  // namespace

const KindInfo* FindKind(uint16_t kind) {
    for (const KindInfo& k : kKinds) {
        if (k.kind == kind) return &k;
    }
    return nullptr;
}

const PropertyInfo* FindProperty(const KindInfo* info, uint16_t property) {
    if (info == nullptr) return nullptr;
    for (const PropertyInfo& p : info->properties) {
        if (p.number == property) return &p;
    }
    return nullptr;
}

bool IsModelled(uint16_t kind, uint16_t property, bool position) {
    if (position) {
        for (const PropertyInfo& p : kPositionProperties) {
            if (p.number == property) return true;
        }
    }
    const KindInfo* info = FindKind(kind);
    if (info != nullptr && info->viewOf != 0) info = FindKind(info->viewOf);
    return FindProperty(info, property) != nullptr;
}

Scope PositionPropertyScope(uint16_t property) {
    switch (property) {
    case kPosParagraphStyle:
    case kPosFlowBreak: return Scope::Paragraph;
    case kPosCharacterStyle: return Scope::Character;
    default: return Scope::None;
    }
}

const GroupInfo* FindGroup(std::initializer_list<GroupInfo> groups, uint16_t id) {
    for (const GroupInfo& g : groups) {
        if (g.id == id) return &g;
    }
    return nullptr;
}

bool InList(std::initializer_list<uint16_t> list, uint16_t v) {
    for (uint16_t x : list) {
        if (x == v) return true;
    }
    return false;
}

const char* KindName(uint16_t kind) {
    const KindInfo* info = FindKind(kind);
    return info == nullptr ? "" : info->name;
}

const char* PropertyName(uint16_t kind, uint16_t property, bool position) {
    if (position) {
        for (const PropertyInfo& p : kPositionProperties) {
            if (p.number == property) return p.name;
        }
        return "";
    }
    const KindInfo* info = FindKind(kind);
    if (info != nullptr && info->viewOf != 0) info = FindKind(info->viewOf);
    const PropertyInfo* p = FindProperty(info, property);
    return p == nullptr ? "" : p->name;
}

}  // namespace qphost

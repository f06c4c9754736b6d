// The tab set, justification, indents and border of a 6.x paragraph
// style's definition, into its host style.
#include "wordperfect/wp6/paragraph_style_values.h"

#include "blackbox/style.h"
#include "wordperfect/data_view.h"
#include "wordperfect/wp6/borders.h"
#include "wordperfect/wp6/format_import.h"
#include "wordperfect/wp6/var_codes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_style.h"

namespace {

enum : uint8_t {
    kFormatGroup = 0xD3,
    kTabSet = 4,
    kJustification = 5,
    kFirstLineIndent = 11,
    kRightIndent = 13,
    kParagraphBorder = 15,
};
constexpr uint32_t kValuesAt = 3;

}  // namespace

// A null code is simply not a paragraph value. The indent test is a range, so 11, 12 and 13 all
// pass.
bool IsParagraphStyleValue(const CWPVarCode* code) {
    return code != nullptr && code->cCode == kFormatGroup &&
           (code->cSubfunction == kTabSet || code->cSubfunction == kJustification ||
            (code->cSubfunction >= kFirstLineIndent && code->cSubfunction <= kRightIndent) ||
            code->cSubfunction == kParagraphBorder);
}

// Checks the code and the style first, so nothing changes unless both fit, then chooses the host
// field by subfunction.
void ImportParagraphStyleValue(CWPVarCode* code, CWPStyle* style) {
    if (!IsParagraphStyleValue(code) || style == nullptr || style->cStyleType != kStyleTypeParagraph) return;
    // The cast gives null for a missing host style as well as for one of another class, and both
    // are left alone.
    CFStyle* host = dynamic_cast<CFStyle*>(style->cpHostStyle);
    if (host == nullptr) return;
    if (code->cSubfunction == kTabSet) {
        SetTabSet6(code, &host->cTabSet);
        return;
    }
    if (code->cSubfunction == kParagraphBorder) {
        SetParagraphBorder(code, &host->cParaLines);
        return;
    }
    // The values handled from here on start at data offset 3.
    const CWPDataView d = CodeDataView(code);
    if (code->cSubfunction == kJustification) {
        uint8_t mode = 0;
        if (d.Byte(kValuesAt, &mode)) SetJustificationMode(&host->cAlign, mode);
        return;
    }
    uint16_t value = 0;
    // Only subfunctions 11 to 13 get this far, and the subfunction tells SetParagraphIndent which
    // indent is meant. A word that cannot be read leaves the indents as they were.
    if (d.Word(kValuesAt, &value)) SetParagraphIndent(&host->cIndent, code->cSubfunction, value);
}

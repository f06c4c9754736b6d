// The 5.x font change (0xD1 1: font number and size) and underline mode
// (0xD3 1); the colour and the change itself are the core's.
#include "blackbox/font.h"
#include "blackbox/style.h"
#include "blackbox/text.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/font_map.h"
#include "wordperfect/wp5/styles.h"
#include "wordperfect/wp5/var_codes.h"
#include "wordperfect/data_view.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_font_codes.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"

namespace {

enum : uint16_t { kTypefaceBuffer = 64, kLongFontChange = 32 };

}  // namespace

void ImportFontChange(CWPVarCode* code) {
    CWPState* state = WPState();
    const CWPDataView d = CodeDataView(code);
    uint8_t number = 0;
    uint16_t sizeWord = 0;
    if (!d.Byte(25, &number) || state == nullptr || !state->cFontList) return;
    // A long code carries the size at 28, a short one at 1.
    if (!(code->cDataLength > kLongFontChange && d.Word(28, &sizeWord))) d.Word(1, &sizeWord);
    const uint16_t size = FontChangeSize(sizeWord);

    unsigned char typeface[kTypefaceBuffer] = {0};
    uint8_t bold = 0, italic = 0;
    MapFontName(state->cFontList.Get(), number, typeface, &bold, &italic);
    ApplyFontChange(code, typeface, size, bold, italic, number != 0);
}

void ImportUnderlineMode(CWPVarCode* code) { ImportUnderlineModeAt(code, 1); }

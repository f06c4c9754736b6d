// The page border (0xD1 16) and paragraph border (0xD3 15) codes. Data:
// flags (bit 7 set), n >= 2 packet IDs (the border style, the fill style of
// a page border, then line styles for the sides of the side mask), at
// 2n + 20 the block flags (bit 15 a border data block, bit 14 a fill data
// block of a page border), the border block from 2n + 22, the fill block
// after it (W + 4 bytes on) or in its place.
#include "blackbox/basic_layout.h"
#include "blackbox/line.h"
#include "blackbox/page_layout.h"
#include "blackbox/para_lines.h"
#include "blackbox/text.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp6/borders.h"
#include "wordperfect/wp6/style_packets.h"
#include "wordperfect/wp_code.h"

namespace {

constexpr uint8_t kFlagsBit = 0x80;
constexpr uint8_t kMinIds = 2;
constexpr uint16_t kBorderBlockBit = 0x8000;
constexpr uint16_t kFillBlockBit = 0x4000;
constexpr uint32_t kBlockHead = 4;  // size word and flag word

struct BorderCode {
    CWPDataView data;
    uint16_t borderStyle = 0;
    uint16_t fillStyle = 0;
    CWPIdList sides;
    uint16_t blockFlags = 0;
    CWPDataView borderBlock;
    CWPDataView fillBlock;
};

// The code's fields; false when the code is to be ignored.
bool ReadBorderCode(CWPVarCode* code, BorderCode* b) {
    b->data = CodeDataView(code);
    uint8_t flags = 0, n = 0;
    if (!b->data.Byte(0, &flags) || !b->data.Byte(1, &n) || (flags & kFlagsBit) == 0 || n < kMinIds) return false;
    if (!b->data.Word(2, &b->borderStyle) || !b->data.Word(4, &b->fillStyle)) return false;
    b->sides = CWPIdList(b->data.From(6), static_cast<uint16_t>(n - kMinIds));
    const uint32_t blocks = 2u * n + 22;
    b->data.Word(blocks - 2, &b->blockFlags);
    uint16_t size = 0;
    uint32_t fill = blocks;
    if (b->blockFlags & kBorderBlockBit) {
        b->borderBlock = b->data.From(blocks);
        if (b->borderBlock.Word(0, &size)) fill = blocks + kBlockHead + size;
    }
    if (b->blockFlags & kFillBlockBit) b->fillBlock = b->data.From(fill);
    return true;
}

}  // namespace

void ImportPageBorder(CWPVarCode* code) {
    BorderCode b;
    CFText* text = code != nullptr ? code->cpText : nullptr;
    if (text == nullptr || !ReadBorderCode(code, &b)) return;
    // The page settings waiting to be sent make the layout the border goes
    // into (else the next text would start a layout without it).
    FlushPendingPage(text);
    text->Send();
    CFPageLayout* layout = dynamic_cast<CFPageLayout*>(text->StartLayout(nullptr, 1, 0));
    if (layout == nullptr) return;
    CFPage* page = layout->GetRightPage();
    {
        CInputPosition keep;
        uint16_t pattern = page->GetBackgroundPattern();
        if (b.borderStyle != 0) ImportBorderStyle(page, nullptr, b.borderStyle);
        if (b.fillStyle != 0) ImportFillStyle(page, b.fillStyle, &pattern);
        ImportSideLines(b.borderBlock, &b.sides, page, nullptr, true);
        if (b.blockFlags & kBorderBlockBit) ApplyBorderData(b.borderBlock, page, nullptr);
        if (b.blockFlags & kFillBlockBit) ApplyFillColours(b.fillBlock, page, pattern);
    }
    if (text->IsMainBody()) text->SendLayout(nullptr);
    text->SetUseAnonymousLayout();
}

namespace {

void ApplyParagraphBorder(BorderCode& b, CFParaLines* para) {
    CInputPosition keep;
    if (b.borderStyle != 0) ImportBorderStyle(nullptr, para, b.borderStyle);
    ImportSideLines(b.borderBlock, &b.sides, nullptr, para, true);
    if (b.blockFlags & kBorderBlockBit) ApplyBorderData(b.borderBlock, nullptr, para);
}

}  // namespace

void ImportParagraphBorder(CWPVarCode* code) {
    BorderCode b;
    CFText* text = code != nullptr ? code->cpText : nullptr;
    if (text == nullptr || !ReadBorderCode(code, &b)) return;
    text->Send();
    CFParaLines* para = dynamic_cast<CFParaLines*>(text->GetObject(changekind::kParaLines, nullptr));
    if (para != nullptr) ApplyParagraphBorder(b, para);
}

void SetParagraphBorder(CWPVarCode* code, CFParaLines* para) {
    BorderCode b;
    if (code != nullptr && para != nullptr && ReadBorderCode(code, &b)) ApplyParagraphBorder(b, para);
}

// A host document with styles and its export by a WordPerfect writer
// in-process (over wp5_export_session.h), for the style export tests of
// both filters: the styles of the document, the text that switches them,
// and what the export gave.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "blackbox/alignment.h"
#include "blackbox/font.h"
#include "blackbox/globals.h"
#include "blackbox/style.h"
#include "blackbox/tag.h"
#include "tests/wordperfect/wp5_export_session.h"
#include "wordperfect/style_export.h"
#include "wordperfect/wp_packet.h"

namespace styledexport {

using wp5export::Bytes;

inline const unsigned char* Name(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

inline CFCharacterStyle* StartStyle(CFBlackBox::text_style kind, const char* name) {
    return static_cast<CFCharacterStyle*>(BLACKBOX->StartStyle(kind, Name(name), nullptr));
}

inline CFTag* Tag(CFText* t, uint32_t kind) {
    if (t->cPosition > 0) t->Send();
    return static_cast<CFTag*>(t->GetObject(kind, nullptr));
}

// Character styles Emph (bold) and Quote (italic, red, described), the
// paragraph style Head (bold, centred).
inline void DefineStyles() {
    CFCharacterStyle* emph = StartStyle(CFBlackBox::CHARACTER, "Emph");
    ASSERT_NE(emph, nullptr);
    emph->cFont.Set(CFFontAttributes::BOLD, 1, 1);
    BLACKBOX->EndStyle(1, 0);
    CFCharacterStyle* quote = StartStyle(CFBlackBox::CHARACTER, "Quote");
    ASSERT_NE(quote, nullptr);
    quote->cFont.Set(CFFontAttributes::ITALIC, 1, 1);
    quote->cFont.cColor.SetRGB(255, 0, 0, 1);
    quote->SetStyleDescription(Name("A quotation"));
    BLACKBOX->EndStyle(1, 0);
    CFStyle* head = static_cast<CFStyle*>(StartStyle(CFBlackBox::PARAGRAPH, "Head"));
    ASSERT_NE(head, nullptr);
    head->cFont.Set(CFFontAttributes::BOLD, 1, 1);
    head->cAlign.SetCenter();
    BLACKBOX->EndStyle(1, 0);
}

// The styles, then a paragraph under Head: "a", "b" under Emph, "c" under
// Emph and underlined, "d" under Quote, "e" under no character style, the
// paragraph end; "f" under no paragraph style.
inline void StyledText(CFText* t) {
    DefineStyles();
    Tag(t, changekind::kParagraphStyle)->Set(Name("Head"));
    wp5export::AddText(t, "a");
    Tag(t, changekind::kCharacterStyle)->Set(Name("Emph"));
    wp5export::AddText(t, "b");
    // A second run in the same style: the style stays open.
    t->Send();
    CFFont* font = static_cast<CFFont*>(t->GetObject(changekind::kFont, nullptr));
    font->Set(CFFontAttributes::UNDERLINE, 1, 1);
    wp5export::AddText(t, "c");
    Tag(t, changekind::kCharacterStyle)->Set(Name("Quote"));
    wp5export::AddText(t, "d");
    Tag(t, changekind::kCharacterStyle)->SetRevertToStyle(1);
    wp5export::AddText(t, "e");
    const uint8_t paraEnd = PARA_END;
    t->Add(&paraEnd, 1);
    Tag(t, changekind::kParagraphStyle)->SetRevertToStyle(1);
    wp5export::AddText(t, "f");
}

struct StyledExport {
    Bytes body;
    Bytes packets;               // the packet stream
    std::vector<Bytes> each;     // each registered packet's bytes, in order
    std::vector<uint16_t> types;  // of the registered packets, in order
    std::vector<uint16_t> useCounts;
    size_t openStyles = 0;
};

// The document exported as the export hook does it: the styles listed
// (unless not asked) before the main text is walked.
inline StyledExport ExportWithStyles(wp5export::Document& doc, bool listStyles = true) {
    StyledExport out;
    doc.Export([&](CFBlackBox& bb, wp5export::ExportState& state) {
        ASSERT_EQ(state.state->cpPacketStream->Open(), 0);
        CWPWriter writer;
        CFText* main = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
        ASSERT_NE(main, nullptr);
        if (listStyles) ExportStyles(&writer);
        EXPECT_EQ(ExportTextStream(main, &writer, 0), 1);
        bb.EndTextStreamExport(1);
        out.body = state.Body();
        out.packets = wp5export::ReadAll(state.state->cpPacketStream);
        for (uint16_t n = 1; n <= state.state->cPacketCount; ++n) {
            CWPPacket* p = LookupPacket(state.state, n);
            if (p == nullptr) continue;
            out.types.push_back(p->cType);
            out.useCounts.push_back(p->cUseCount);
            if (p->cOffset + p->cSize <= out.packets.size())
                out.each.emplace_back(out.packets.begin() + p->cOffset, out.packets.begin() + p->cOffset + p->cSize);
        }
        for (CFDoubleNode* e = writer.cpCharStyleStack->First(); e; e = e->NextLink()) ++out.openStyles;
    });
    return out;
}

}  // namespace styledexport

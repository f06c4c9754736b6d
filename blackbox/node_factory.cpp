#include "blackbox/node_factory.h"

#include "blackbox/change.h"
#include "filtlib/alloc.h"

// One include per attribute class (keep the list in kind order).
#include "blackbox/indent.h"
#include "blackbox/alignment.h"
#include "blackbox/font.h"
#include "blackbox/text_attributes.h"
#include "blackbox/line_spacing.h"
#include "blackbox/tab_set.h"
#include "blackbox/para_lines.h"
#include "blackbox/tag.h"
#include "blackbox/para_spacing.h"
#include "blackbox/para_break.h"
#include "blackbox/special_effects.h"
#include "blackbox/language.h"

namespace {

// A copy takes the class's operator=, which copies the values and the flags.
template <class T>
CFChangeNode* Make(CFChangeNode* from) {
    T* node = QpNew<T>();
    if (node && from) {
        if (T* source = dynamic_cast<T*>(from)) *node = *source;
    }
    return node;
}

// For the classes whose assignment leaves the node's own flags as they
// were (or sets them): the copy takes the source's flags afterwards, so a
// copied chain sends and reverts as its source would.
template <class T>
CFChangeNode* MakeWithFlags(CFChangeNode* from) {
    T* node = QpNew<T>();
    if (node && from) {
        if (T* source = dynamic_cast<T*>(from)) {
            *node = *source;
            static_cast<CFBaseChange&>(*node) = *source;
        }
    }
    return node;
}

// A style tag of kind; a copy takes the name and the flags of a tag of
// the same kind.
CFChangeNode* MakeStyleTag(CFStyleTag::text_style kind, CFChangeNode* from) {
    CFStyleTag* node = QpNew<CFStyleTag>(kind);
    if (node && from) {
        const CFStyleTag* source = dynamic_cast<const CFStyleTag*>(from);
        if (source && source->cStyleType == kind) {
            *node = *source;
            static_cast<CFBaseChange&>(*node) = *source;
        }
    }
    return node;
}

}  // namespace

CFChangeNode* MakeChangeNode(uint32_t kind, CFChangeNode* from) {
    switch (kind) {
        case changekind::kIndent: return Make<CFIndent>(from);
        case changekind::kAlignment: return Make<CFAlignment>(from);
        case changekind::kFont: return Make<CFFont>(from);
        case changekind::kTextAttributes: return Make<CFTextAttributes>(from);
        case changekind::kLineSpacing: return Make<CFLineSpacing>(from);
        case changekind::kTabSet: return Make<CFTabSet>(from);
        case changekind::kParaLines: return Make<CFParaLines>(from);
        case changekind::kParagraphStyle: return MakeStyleTag(CFStyleTag::PARAGRAPH, from);
        case changekind::kCharacterStyle: return MakeStyleTag(CFStyleTag::CHARACTER, from);
        case changekind::kParaSpacing: return Make<CFParaSpacing>(from);
        case changekind::kBreak: return Make<CFBreak>(from);
        case changekind::kSpecialEffects: return MakeWithFlags<CFSpecialEffects>(from);
        case changekind::kLanguage: return Make<CFLanguage>(from);
        default:
            (void)from;
            return nullptr;
    }
}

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
#include "blackbox/para_spacing.h"
#include "blackbox/para_break.h"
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
        case changekind::kParaSpacing: return Make<CFParaSpacing>(from);
        case changekind::kBreak: return Make<CFBreak>(from);
        case changekind::kLanguage: return Make<CFLanguage>(from);
        default:
            (void)from;
            return nullptr;
    }
}

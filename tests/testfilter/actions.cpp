// The actions of a script section, each done through the real framework or
// the host's callback tables.
#include <cstdio>
#include <cstring>

#include "blackbox/alignment.h"
#include "blackbox/bb_registry.h"
#include "blackbox/black_box.h"
#include "blackbox/commands.h"
#include "blackbox/font.h"
#include "blackbox/indent.h"
#include "blackbox/language.h"
#include "blackbox/line_spacing.h"
#include "blackbox/para_break.h"
#include "blackbox/para_lines.h"
#include "blackbox/para_spacing.h"
#include "blackbox/tab_set.h"
#include "blackbox/text.h"
#include "blackbox/text_attributes.h"
#include "blackbox/special_effects.h"
#include "blackbox/style.h"
#include "tests/testfilter/filter_state.h"
#include "tests/testfilter/object_actions.h"
#include "tests/testfilter/object_script.h"
#include "tests/testfilter/table_actions.h"

namespace tf {

namespace {

// Runs the parsed actions of one script section against the black box, one after another, and
// gives the section's result. RunSection passes each action to RunAction. On import, RunAction
// first offers it to StreamAction, which tries attributes, tables, items and objects in turn
// before plain stream output. What no step claims falls through to the general switch, which also
// serves export. FilterState carries what outlasts an action: the script and whether the output is
// open. WriteLine opens that output on demand and CloseOutput ends it.
constexpr uint16_t kOutputMode = kOpenCreate | kOpenShared | kOpenReadWrite;

// The table is reached through the filter information and its logging object. Null comes back when
// either is absent, so callers test the result before use.
STREAMCALLBACKS* StreamTable(CFBlackBox* blackBox) {
    CFilterInformation* info = blackBox->GetFiltInfo();
    CFLogging* logging = info ? info->GetLogging() : nullptr;
    return logging ? logging->GetStreamCallBacks() : nullptr;
}

}  // namespace

// Writes one line of output, the text and then a newline in a write of its own. An empty text
// still gives an empty line. Without an open or write callback nothing happens.
void WriteLine(FilterState& state, CFBlackBox* blackBox, const uint8_t* text, uint16_t length) {
    STREAMCALLBACKS* table = StreamTable(blackBox);
    if (!table || !table->OpenStream || !table->WriteStream) return;
    if (!state.outputOpen) {
        // A non-zero answer counts as failure. The flag stays false then, so this line is dropped
        // and the next one tries to open again.
        if (table->OpenStream(table->StreamObj, kOutputMode) != 0) return;
        state.outputOpen = true;
    }
    if (length) table->WriteStream(table->StreamObj, text, length);
    table->WriteStream(table->StreamObj, "\n", 1);
}

namespace {

// Traces the first bytes of the global block in hex, then the registry id. The filter information
// is used without a test here because RunSection runs no action when it is null.
void DumpBlock(CFBlackBox* blackBox) {
    char line[96];
    int n = std::snprintf(line, sizeof line, "block");
    const HGLOBAL handle = blackBox->GetFiltInfo()->GetGlobalHandle();
    const uint32_t size = GlobalSize(handle);
    // A block that cannot be locked adds no bytes, but the id is still traced. The unlock stays
    // inside this branch so that it pairs with a lock that succeeded.
    if (const uint8_t* block = static_cast<const uint8_t*>(GlobalLock(handle))) {
        // At most seven bytes, fewer for a smaller block. Each takes three characters, so "block"
        // and seven bytes make 26, which leaves ample room in the 96 for the id.
        for (uint32_t i = 0; i < size && i < 7; ++i)
            n += std::snprintf(line + n, sizeof line - n, " %02x", block[i]);
        GlobalUnlock(handle);
    }
    std::snprintf(line + n, sizeof line - n, " id=%u", static_cast<unsigned>(bbregistry::IdOf(blackBox)));
    TraceLine(line);
}

// Traces the fields of the filter information as one line of name=value pairs. The macro
// parameters are shown in hex, so that bytes which do not print still compare as text.
void DumpInfo(CFBlackBox* blackBox) {
    const CFilterInformation* info = blackBox->GetFiltInfo();
    // Room for 64 bytes at two hex digits each and the terminator, 129 in all. The dash stays when
    // there are no parameters.
    char macro[2 * 64 + 1] = "-";
    if (info->HasMacroParams()) {
        int n = 0;
        // The limit of 64 matches the buffer above; later bytes are left out of the trace.
        for (uint16_t i = 0; i < info->GetMacroParamsSize() && i < 64; ++i)
            n += std::snprintf(macro + n, sizeof macro - n, "%02x", info->GetMacroParams()[i]);
        // Parameters that are present but empty show as two quote marks, which keeps them apart
        // from the dash for none.
        if (n == 0) std::snprintf(macro, sizeof macro, "\"\"");
    }
    char line[320];
    // snprintf stops at the buffer's size, so a very long file name costs the fields at the end of
    // the line.
    std::snprintf(line, sizeof line,
                  "info name=%s filter=%u codepage=%d merge=%d first=%d insert=%d table=%d demand=%d "
                  "macro=%s",
                  reinterpret_cast<const char*>(blackBox->GetFiltInfo()->GetFileName()),
                  static_cast<unsigned>(info->GetFilterNumber()), info->GetCodePageNumber(),
                  info->IsAMerge(), info->GetFirstRecordOnly(), info->IsInsertMode(),
                  info->IsTableMode(), info->IsEngineDemandLoad(), macro);
    TraceLine(line);
}


// ---- attribute actions ------------------------------------------------------------

// Where an attribute action goes: the style being defined, else the
// current stream.
struct Target {
    // When this is set it wins and the stream is not looked at, so the stream may be null. When it
    // is null the stream must be there.
    CFStyleTag* style;
    CFText* stream;
};

// The target's node of a kind: the style's member, or the stream's node
// (made and put on its chain when missing).
template <class T>
T* Node(const Target& t, uint32_t kind) {
    // The cast gives null when the node found is not a T. Most cases of AttributeAction test for
    // that and then skip the action.
    return dynamic_cast<T*>(t.style ? StyleMember(t.style, kind) : t.stream->GetObject(kind, nullptr));
}

// Red sits in the lowest byte, then green, then blue: 0x00FF8040 gives red 0x40, green 0x80 and
// blue 0xFF.
uint8_t Red(int32_t rgb) { return static_cast<uint8_t>(rgb); }
uint8_t Green(int32_t rgb) { return static_cast<uint8_t>(rgb >> 8); }
uint8_t Blue(int32_t rgb) { return static_cast<uint8_t>(rgb >> 16); }
// Low and High take apart two small values packed in one argument: 0x0203 gives 3 from Low and 2
// from High. Bits above the sixteenth are ignored.
uint16_t Low(int32_t v) { return static_cast<uint16_t>(v & 0xFF); }
uint16_t High(int32_t v) { return static_cast<uint16_t>((v >> 8) & 0xFF); }

// A colour: revert, transparent, or the RGB value.
void SetColor(CFColor& color, int32_t mode, int32_t rgb) {
    // The RGB value is read only in the last branch; for revert and transparent it has no effect.
    if (mode == kRevert)
        color.SetRevertToStyle(1);
    else if (mode == kTransparent)
        color.SetTransparent(1);
    else
        color.SetRGB(Red(rgb), Green(rgb), Blue(rgb), 1);
}

// args[0] names the part of the font, args[1] the mode and args[2] the value. A revert of one part
// leaves the others alone, while kWhole reverts the node and ignores the other arguments.
void FontAction(CFFont* font, const Action& a) {
    const int32_t mode = a.args[1];
    // The cast is made for every part, but the result means something only under kFontBit. For the
    // others args[2] is a size, a tightness, a count or a colour.
    const auto bit = static_cast<CFFontAttributes::attributes>(a.args[2]);
    switch (a.args[0]) {
    case kWhole:
        font->SetRevertToStyle(1);
        break;
    case kFace:
        if (mode == kRevert)
            font->MySetDescRevertToStyle(CFFontDesc::TYPEFACE);
        else
            font->SetTypeface(a.text, 1);
        break;
    case kSize:
        if (mode == kRevert)
            font->MySetDescRevertToStyle(CFFontDesc::SIZE);
        else
            font->SetPoints(a.args[2], 1);
        break;
    case kTightness:
        if (mode == kRevert)
            font->MySetDescRevertToStyle(CFFontDesc::TIGHTNESS);
        else
            font->SetTightness(static_cast<uint16_t>(a.args[2]));
        break;
    case kFontBit:
        if (mode == kRevert)
            font->SetAttrRevertToStyle(bit);
        else
            font->Set(bit, mode == kOn ? 1 : 0, 1);
        break;
    // The mode is not looked at here: the value is set even if the action asks for a revert.
    case kOverstrike:
        font->SetOverstrike(static_cast<uint16_t>(a.args[2]));
        break;
    case kTextColor:
        SetColor(font->cColor, mode, a.args[2]);
        break;
    case kBackground:
        SetColor(font->cBackgroundColor, mode, a.args[2]);
        break;
    default:
        break;
    }
}

// The whole node is tested first, then a revert of the one attribute. Any mode other than kRevert
// and kOn switches the attribute off.
void TextAttrAction(CFTextAttributes* attributes, const Action& a) {
    const auto bit = static_cast<CFTextAttributes::attributes>(a.args[2]);
    if (a.args[0] == kWhole)
        attributes->SetRevertToStyle(1);
    else if (a.args[1] == kRevert)
        attributes->SetAttrRevertToStyle(bit);
    else
        attributes->Set(bit, a.args[1] == kOn ? 1 : 0);
}

// The class has no setter of its own: a filter stores the value and marks
// the node as set, as a fetched value does.
void LanguageAction(CFLanguage* language, const Action& a) {
    if (a.args[0] == kWhole) {
        language->SetRevertToStyle(1);
        return;
    }
    const auto value = static_cast<lang_type>(a.args[2]);
    // The same language set again is no change and must not mark the node. A node that reverts to
    // its style goes on even if the value is equal, because the value then has to become the
    // node's own.
    if (value == language->cLanguage && !language->IsRevertToStyle()) return;
    language->cLanguage = value;
    language->SetChangeOn();
    language->SetRevertToStyle(0);
}

void IndentAction(CFIndent* indent, const Action& a) {
    if (a.args[0] == kWhole) {
        indent->SetRevertToStyle(1);
        return;
    }
    const auto bit = static_cast<CFIndent::indentchange>(a.args[2]);
    // SetVal needs both the member and the bit that reports its change, so the two are chosen
    // together. The left bit goes with cAll, and a bit that is none of the three named goes with
    // cRest.
    int32_t* part = bit == CFIndent::CHANGE_LEFT    ? &indent->cAll
                    : bit == CFIndent::CHANGE_RIGHT ? &indent->cRight
                    : bit == CFIndent::CHANGE_FIRST ? &indent->cFirst
                                                    : &indent->cRest;
    indent->SetVal(part, a.args[3], bit);
}

// args[2] is the kind of spacing and args[3] its amount, which only kSpacingSize and kMultiple
// read.
void SpacingAction(CFLineSpacing* spacing, const Action& a) {
    switch (a.args[0]) {
    case kWhole:
        spacing->SetRevertToStyle(1);
        break;
    case kValue:
        spacing->SetSpacing(static_cast<CFLineSpacing::spacing>(a.args[2]), 1);
        break;
    case kSpacingSize:
        spacing->SetSpacing(static_cast<CFLineSpacing::spacing>(a.args[2]), 1);
        spacing->SetSize(a.args[3]);
        break;
    case kMultiple:
        spacing->SetSpacing(CFLineSpacing::MULTIPLE, 1);
        // The multiple comes as a whole number with 16 bits of fraction: 98304 / 65536.0 gives
        // 1.5. Dividing by a double keeps the fraction.
        spacing->SetMultipleNumber(a.args[3] / 65536.0);
        break;
    default:
        break;
    }
}

// Spacing above and below are line spacings held within this node, and the action is done on the
// member. Any part that is not kWhole, kAtBreaks or kAbove goes to the member below.
void ParaSpacingAction(CFParaSpacing* spacing, const Action& a) {
    if (a.args[0] == kWhole) {
        spacing->SetRevertToStyle(1);
    } else if (a.args[0] == kAtBreaks) {
        spacing->SetException(static_cast<CFParaSpacing::addwhen>(a.args[2]));
    } else {
        CFLineSpacing& member = a.args[0] == kAbove ? spacing->cSpacingAbove : spacing->cSpacingBelow;
        if (a.args[1] == kRevert) {
            member.SetRevertToStyle(1);
        } else {
            member.SetSpacing(static_cast<CFLineSpacing::spacing>(a.args[2]), 1);
            // The kind is read back from the member after it was set. The size is passed on only
            // for a custom spacing; with the other kinds args[3] is ignored.
            if (member.cSpacing == CFLineSpacing::CUSTOM) member.SetSize(a.args[3]);
        }
    }
}

// One action can change several sides. The low byte of args[2] is a mask of sides and the next
// byte the line style; args[3] is the colour for kSideColor and otherwise the width.
void BorderAction(CFParaLines* lines, const Action& a) {
    if (a.args[0] == kWhole) {
        // Only the border reverts. The shadow, lengths and distances in the same node keep their
        // values.
        lines->cBorder.SetRevertToStyle(1);
        return;
    }
    const uint16_t sides = Low(a.args[2]);
    // The shift visits one side bit at a time from left to bottom. This relies on each side having
    // a single bit, with the left one lowest and the bottom one highest.
    for (uint16_t bit = CFBorderLine::kLeftBit; bit <= CFBorderLine::kBottomBit;
         bit = static_cast<uint16_t>(bit << 1)) {
        CFLine* line = (sides & bit) ? lines->cBorder.Side(bit) : nullptr;
        if (!line) continue;
        if (a.args[0] == kSideColor) {
            line->SetRGB(Red(a.args[3]), Green(a.args[3]), Blue(a.args[3]), 1);
            continue;
        }
        // A negative width asks for the default, and cWidth is then not stored here. Zero is a
        // real width.
        const bool defaultWidth = a.args[3] < 0;
        line->Set(static_cast<CFLine::style>(High(a.args[2])), defaultWidth ? 1 : 0);
        if (!defaultWidth) line->cWidth = a.args[3];
        // This comes after the width is stored, so that a side without a line ends with width 0
        // whatever the action gave.
        if (line->cLine == CFLine::NO_LINE) line->cWidth = 0;
    }
}

// The shadow's values have no setters: they are stored and the shadow is
// marked set, which is what a filter does.
void ShadowAction(CFParaLines* lines, const Action& a) {
    // Cases that end in break go on to the marking at the end. Those that return have either used
    // a setter or, for an unknown part, changed nothing.
    CFShadow& shadow = lines->cShadow;
    switch (a.args[0]) {
    case kWhole:
        shadow.SetRevertToStyle(1);
        return;
    case kShadowColor:
        shadow.SetRGB(Red(a.args[3]), Green(a.args[3]), Blue(a.args[3]), 1);
        return;
    case kNone:
        // Every value of placement and offset is cleared, not just the location, so that nothing
        // of an earlier shadow is left. The colour is kept.
        shadow.cbCustomXY = 0;
        shadow.cLocation = CFShadow::NO_LOCATION;
        shadow.cDepth = CFShadow::NO_DEPTH;
        shadow.cCustomDepth = 0;
        shadow.cXShadow = shadow.cYShadow = 0;
        break;
    case kPlace:
        // The flag tells a named place from a free offset, and each of the two cases sets it its
        // own way. The offsets of an earlier kOffset stay stored, with the flag off.
        shadow.cbCustomXY = 0;
        shadow.cLocation = static_cast<CFShadow::shadow_location>(Low(a.args[2]));
        shadow.cDepth = static_cast<CFShadow::shadow_depth>(High(a.args[2]));
        // The custom depth counts only with the CUSTOM depth. It is zeroed otherwise, so that an
        // old value does not linger.
        shadow.cCustomDepth = shadow.cDepth == CFShadow::CUSTOM ? a.args[3] : 0;
        break;
    case kOffset:
        shadow.cbCustomXY = 1;
        shadow.cXShadow = a.args[2];
        shadow.cYShadow = a.args[3];
        break;
    default:
        return;
    }
    shadow.SetChangeOn();
    shadow.SetRevertToStyle(0);
}

// The lengths and distances belong to the node itself.
void LinesAction(CFParaLines* lines, const Action& a) {
    if (a.args[0] == kWhole) {
        lines->SetRevertToStyle(1);
        return;
    }
    // For a length, args[2] holds the side in its low byte and the kind in the next: 0x0201 is
    // side 1, above, with kind 2. For a distance, args[2] is the plain side number.
    if (a.args[0] == kLength) {
        const auto length = static_cast<CFParaLines::length>(High(a.args[2]));
        // The amount is kept only for OTHER; any other kind stores 0 over an earlier custom
        // length.
        const int32_t custom = length == CFParaLines::OTHER ? a.args[3] : 0;
        switch (Low(a.args[2])) {
        case 1:
            lines->cLengthAbove = length;
            lines->cCustomAbove = custom;
            break;
        case 2:
            lines->cLengthBelow = length;
            lines->cCustomBelow = custom;
            break;
        default:
            lines->cLengthRight = length;
            break;
        }
    } else if (a.args[0] == kDistance) {
        // Sides 1 to 3 are above, below and left, and any other number is right. The default also
        // makes sure that the pointer is set before the store.
        int32_t* field = nullptr;
        switch (a.args[2]) {
        case 1: field = &lines->cSpaceAbove; break;
        case 2: field = &lines->cSpaceBelow; break;
        case 3: field = &lines->cSpaceLeft; break;
        default: field = &lines->cSpaceRight; break;
        }
        *field = a.args[3];
    } else {
        // An unknown part leaves before the marking, so the node does not count as changed.
        return;
    }
    // Naming the base class calls its own version, even where CFParaLines or a class between them
    // declares the same name.
    lines->CFBaseChange::SetChangeOn();
    lines->CFBaseChange::SetRevertToStyle(0);
}

// args[2] is the tab's position. For an added tab args[3] packs the alignment in the low byte and
// the leader in the next one.
void TabsAction(CFTabSet* tabs, const Action& a) {
    switch (a.args[0]) {
    case kWhole:
        tabs->SetRevertToStyle(1);
        break;
    case kNone:  // an empty ruler of the paragraph's own
        // Emptying alone would not say that the paragraph has its own ruler. The two calls after
        // it mark the node as changed and stop it from following the style.
        tabs->Empty();
        tabs->SetChangeOn();
        tabs->SetRevertToStyle(0);
        break;
    case kTabAdd:
        tabs->Add(a.args[2], static_cast<CFTab::alignStyle>(Low(a.args[3])),
                  static_cast<CFTab::leaderStyle>(High(a.args[3])), 1);
        break;
    case kTabDelete:
        tabs->DeleteTab(a.args[2]);
        break;
    default:
        break;
    }
}

// kNextStyle takes its name from the action's text. Every other part is a break flag in args[2],
// switched on for kOn and off for any other mode.
void ParaBreakAction(CFBreak* breaks, const Action& a) {
    if (a.args[0] == kWhole)
        breaks->SetRevertToStyle(1);
    else if (a.args[0] == kNextStyle)
        breaks->SetNextTagName(a.text);
    else
        breaks->Set(static_cast<uint16_t>(a.args[2]), a.args[1] == kOn ? 1 : 0);
}

// An attribute action on the stream; false when the action is not one.
// Text already buffered is sent first, so that the change applies from
// here on (successive changes with no text between go together).
bool AttributeAction(CFBlackBox* blackBox, CFText* stream, const Action& a) {
    // From here on the answer is true, even if nothing could be changed, so that no later step in
    // StreamAction tries an attribute action again.
    if (!IsAttributeOp(a.op)) return false;
    const Target target{blackBox->cpCurrentStyle, stream};
    // A style under definition takes the change itself, so the buffered text of the stream is not
    // sent. Without a style and without a stream the action is dropped.
    if (!target.style) {
        if (!stream) return true;
        if (stream->cPosition > 0) stream->Send();
    }
    switch (a.op) {
    case Op::Font:
        if (CFFont* node = Node<CFFont>(target, changekind::kFont)) FontAction(node, a);
        break;
    case Op::TextAttr:
        if (auto* node = Node<CFTextAttributes>(target, changekind::kTextAttributes)) TextAttrAction(node, a);
        break;
    case Op::Language:
        if (auto* node = Node<CFLanguage>(target, changekind::kLanguage)) LanguageAction(node, a);
        break;
    case Op::Align:
        if (auto* node = Node<CFAlignment>(target, changekind::kAlignment)) {
            if (a.args[0] == kWhole)
                node->SetRevertToStyle(1);
            else
                node->Set(static_cast<CFAlignment::alignment>(a.args[2]));
        }
        break;
    case Op::Indent:
        if (auto* node = Node<CFIndent>(target, changekind::kIndent)) IndentAction(node, a);
        break;
    case Op::Spacing:
        if (auto* node = Node<CFLineSpacing>(target, changekind::kLineSpacing)) SpacingAction(node, a);
        break;
    case Op::ParaSpacing:
        if (auto* node = Node<CFParaSpacing>(target, changekind::kParaSpacing)) ParaSpacingAction(node, a);
        break;
    case Op::Border:
        if (auto* node = Node<CFParaLines>(target, changekind::kParaLines)) BorderAction(node, a);
        break;
    case Op::Shadow:
        if (auto* node = Node<CFParaLines>(target, changekind::kParaLines)) ShadowAction(node, a);
        break;
    case Op::Lines:
        if (auto* node = Node<CFParaLines>(target, changekind::kParaLines)) LinesAction(node, a);
        break;
    case Op::Tabs:
        if (auto* node = Node<CFTabSet>(target, changekind::kTabSet)) TabsAction(node, a);
        break;
    case Op::ParaBreak:
        if (auto* node = Node<CFBreak>(target, changekind::kBreak)) ParaBreakAction(node, a);
        break;
    case Op::StyleTag:
        // A style tag belongs to the stream, so it is ignored while a style is being defined. The
        // stream is not null here, as the test before the switch has made sure.
        if (!target.style) {
            const uint32_t kind = a.args[0] == kParaStyleTag ? changekind::kParagraphStyle : changekind::kCharacterStyle;
            StyleTagAction(stream->GetObject(kind, nullptr), a);
        }
        break;
    case Op::Outline:
    case Op::Bullet:
        EffectsAction(blackBox, Node<CFSpecialEffects>(target, changekind::kSpecialEffects), a);
        break;
    default:
        break;
    }
    return true;
}

// Actions on the current import stream (a table's cell while one is
// written), on tables and on the document's named objects; false when the
// action is none of them.
bool StreamAction(FilterState& state, CFBlackBox* blackBox, const Action& a) {
    // The stream may be null. The cases below that use it test for that and still return true: the
    // action is theirs, though it does nothing.
    CFText* stream = TargetStream(state, blackBox);
    // The order matters: attributes come first, then tables, items, bookmarks and objects. The
    // first to answer true ends the search, and only what is left reaches the switch.
    if (AttributeAction(blackBox, stream, a)) return true;
    if (TableAction(state, blackBox, a)) return true;
    if (ItemAction(blackBox, stream, a)) return true;
    if (a.op == Op::Bookmark) {
        if (stream) stream->SendBookmark(a.text, static_cast<CFText::mark_type>(a.args[1]));
        return true;
    }
    if (ObjectAction(blackBox, a)) return true;
    switch (a.op) {
    case Op::Text:
        if (stream && a.length) stream->Add(a.text, a.length);
        return true;
    case Op::Code:
        if (stream) {
            // The byte goes out through a local of its own, as Add takes an address and a length.
            // Unlike Op::Text, a value of 0 is still added as one byte.
            const uint8_t byte = static_cast<uint8_t>(a.args[0]);
            stream->Add(&byte, 1);
        }
        return true;
    case Op::Send:
        if (stream) stream->Send();
        return true;
    case Op::Tab:
        if (stream) stream->SendTabToPro();
        return true;
    case Op::HardSpace:
        if (stream) stream->SendHardSpaceToPro();
        return true;
    case Op::Break:
        if (stream)
            stream->SendBreakToPro(static_cast<uint16_t>(a.args[0]),
                                   static_cast<uint16_t>(a.argCount > 1 ? a.args[1] : 0));
        return true;
    case Op::Embed:
        if (stream) stream->EmbedString(a.text);
        return true;
    case Op::Revision:
        if (stream) stream->SendRevisionMark(static_cast<rev_type>(a.args[0]));
        return true;
    case Op::GoToEnd:
        if (stream) stream->GoToEnd(static_cast<uint16_t>(a.args[0]));
        return true;
    default:
        return false;
    }
}

// Does one action. Operations that neither StreamAction nor the switch knows are passed over
// without a message, and the section goes on with the next.
void RunAction(FilterState& state, CFBlackBox* blackBox, const Action& a) {
    const bool import = blackBox->IsImport() != 0;
    // Only import has a stream to write to. An action claimed here must not reach the switch below
    // as well.
    if (import && StreamAction(state, blackBox, a)) return;
    CMDBLKCALLBACKS* services = blackBox->GetCmdBlkCallBacks();
    switch (a.op) {
    case Op::State:
        // The address of the caller's state is handed over, not a copy.
        blackBox->SetFilterState(&state);
        break;
    case Op::FlowBreaks:
        blackBox->SetFlowBreaks(static_cast<int16_t>(a.args[0]));
        break;
    case Op::Start:
        // The script's order differs from the call's: args[2] is passed before args[1]. Arguments
        // left out count as 0, so an action with two gives 0 for args[2] and args[3].
        if (import)
            blackBox->StartTextStream(static_cast<uint8_t>(a.args[0]),
                                      static_cast<int16_t>(a.argCount > 2 ? a.args[2] : 0),
                                      static_cast<uint16_t>(a.argCount > 1 ? a.args[1] : 0), a.text,
                                      static_cast<uint16_t>(a.argCount > 3 ? a.args[3] : 0));
        break;
    case Op::End:
        if (import) {
            // The stream is ended first; the tables are gone through afterwards, when the black
            // box already shows the new state.
            blackBox->EndTextStream();
            ForgetEndedTables(state, blackBox);
        }
        break;
    case Op::Push:
        blackBox->AllocateCurrentTextStream(static_cast<uint8_t>(a.args[0]));
        break;
    case Op::Select:
        // The presence of text picks the form of SELECT. Since the parser's Rest leaves the
        // pointer alone for an empty text, null stands for none given.
        if (a.text)
            SELECT(static_cast<uint16_t>(a.args[0]), a.text);
        else
            SELECT(static_cast<uint16_t>(a.args[0]));
        break;
    case Op::Deselect:
        DESELECT();
        break;
    case Op::SetProp:
        SETSIMPLEPROPERTY(static_cast<uint16_t>(a.args[0]), static_cast<uint16_t>(a.args[1]));
        break;
    case Op::Leak:
        // The result of the call is dropped on purpose of the action: nothing here keeps it or
        // gives it back.
        if (services && services->CBCallNew) services->CBCallNew(static_cast<uint16_t>(a.args[0]));
        break;
    case Op::Message:
        if (services && services->CBMessageBox)
            services->CBMessageBox(0, reinterpret_cast<const char*>(a.text), nullptr, MB_ICONEXCLAMATION);
        break;
    case Op::Write:
        // Output lines, Walk and the layout fetch are for export; on import these actions do
        // nothing.
        if (!import) WriteLine(state, blackBox, a.text, a.length);
        break;
    case Op::Walk:
        if (!import) Walk(state, blackBox);
        break;
    case Op::FetchLayout:
        if (!import) WriteLayoutStyle(state, blackBox, a);
        break;
    case Op::DumpBlock:
        DumpBlock(blackBox);
        break;
    case Op::DumpInfo:
        DumpInfo(blackBox);
        break;
    default:
        break;  // a stream action on export: nothing to act on
    }
}

}  // namespace

// Runs the section's slice of the script's one action list: first 10 with count 3 runs actions 10,
// 11 and 12. Without a black box or its filter information no action runs, but the result is still
// given. That result is the section's own if it has one, else the hook's default; the actions do
// not change it.
int16_t RunSection(FilterState& state, CFBlackBox* blackBox, const Section& section) {
    if (blackBox && blackBox->GetFiltInfo()) {
        for (uint16_t i = 0; i < section.count; ++i)
            RunAction(state, blackBox, state.script.actions[section.first + i]);
    }
    return section.hasResult ? section.result : HookDefault(section.hook);
}

// Ends the output if WriteLine opened it, so a run that wrote no line closes nothing. A null black
// box is allowed.
void CloseOutput(FilterState& state, CFBlackBox* blackBox) {
    if (!state.outputOpen) return;
    // The flag is cleared before the table is looked up. A second call then does nothing, even if
    // no close callback was found, and a later WriteLine opens the output anew.
    state.outputOpen = false;
    STREAMCALLBACKS* table = blackBox ? StreamTable(blackBox) : nullptr;
    if (table && table->CloseStream) table->CloseStream(table->StreamObj);
}

}  // namespace tf

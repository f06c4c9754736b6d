// The actions on named objects (styles, layouts, frames, notes, outline
// numbering and bullets, document information, bookmarks) and the export
// listing: their parts and the parser of their lines (SCRIPT.md).
#pragma once

#include <cstdint>

#include "tests/testfilter/script.h"
#include "tests/testfilter/script_lex.h"

namespace tf {

// args[0] of an object action (and of StyleTag, Outline, Bullet).
enum ObjectPart : int32_t {
    // style: text the name (or the description)
    kStyleParagraph = 1,
    kStyleCharacter,
    kStyleDescription,
    kStyleEnd,   // sent and kept
    kStyleDrop,  // neither sent nor kept
    // parastyle / charstyle: args[1] kOn (text the name), kOff (none), kRevert
    kParaStyleTag,
    kCharStyleTag,
    // layoutstyle: text the name
    kLayoutPage,
    kLayoutFrame,
    kLayoutEnd,   // sent and kept
    kLayoutDrop,  // sent, not kept
    // page: args[1] the value, args[2] a second one
    kPagePaper,        // CFPageLayout::paper
    kPageSize,         // args[1] length, args[2] width
    kPageOrientation,  // pageorient
    kPageColumns,      // args[1] count, args[2] gutter
    kPageStart,        // startwhere
    kPageBorder,       // border position 0-100
    kPageSend,
    kPageActivate,  // text a kept layout's name, or none
    // frame
    kFrameSize,      // args[1] width, args[2] length
    kFramePosition,  // args[1] x, args[2] y
    kFrameBorder,
    kFrameWrap,
    kFrameColumns,
    kFramePage,
    kFrameType,
    kFrameStyle,  // text the layout style's name
    kFrameGrow,
    // note
    kNoteInitials,
    kNoteUser,
    kNoteDate,
    kNoteColor,  // args[1] 0x00BBGGRR
    // docinfo
    kInfoDescription,
    kInfoKeywords,
    kInfoField,  // text the name, text2 the contents
    kInfoCreated,
    kInfoRevised,
    // settings
    kSettingsSend,
    // bookmark: args[1] the CFText::mark_type, text the name
    kBookmark,
    // outline: args[1] the value
    kOutlineLevel,
    kOutlinePosition,
    kOutlineHeading,
    kOutlineSmart,
    kEffectsRevert,  // the whole node (outline and bullet) reverts
    // bullet
    kBulletUse,         // text the definition's name
    kBulletNone,        // no named bullet
    kBulletRightAlign,  // args[1] 0/1
    kBulletSkipped,
    kBulletDefine,  // args[1] keep the name, text the name, text2 the bullet text
    // fetchlayout: args[1] CFBlackBox::layout_type, text the name
    kFetchLayout,
    // notes: args[1] the numbering (1 footnotes, 2 end of document, 3 end
    // of division), args[2] the value
    kNotesStart,
    kNotesReset,        // CFFootnoteNumbering::reset_option
    kNotesSuperscript,  // 0/1
    kNotesBracket,      // CFFootnoteNumbering::ref_bracket
};

enum class ParseResult : uint8_t { NotMine, Done, Failed };

// Parses the rest of a line whose first word is keyword into *out when
// keyword is one of the object actions; on Failed *error says why.
ParseResult ParseObjectAction(const uint8_t* keyword, Cursor& c, Action* out, const char** error);

}  // namespace tf

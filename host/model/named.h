// The objects the host names, user fields and bookmarks (MODEL.md, "Named
// objects").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/model/path_table.h"

namespace qphost {

struct Node;
struct Content;
struct Table;

// What a name embedded in a text (verb 55) places there.
enum class EmbeddedKind : uint8_t {
    Unknown, PageLayout, Frame, Table, ParallelColumns, Footnote, CommentNote
};

// What a name stands for.
enum class NamedRole : uint8_t {
    PageLayout, Frame, LayoutStyle, Header, Footer, CommentNote, Graphic, Ole,
    Bullet, Table, ParallelColumns, Footnote, Cell, Field
};

// A name the host made, and what it stands for.
struct Named {
    NamedRole role;
    uint16_t createKind = 0;  // the last word of the create (7, 8, 17, 35 ...)
    std::string name;
    Node* node = nullptr;
    Content* content = nullptr;       // a note's or bullet definition's text
    const Named* owner = nullptr;     // a header/footer: its page layout
    PathId page = PathTable::kSelf;   // ... and the page (itself, "14", "16")
    std::vector<std::string> frames;  // frames added with verb 7
    std::string pictureFile;          // a graphic: verb 13's file
    bool pictureSent = false, pictureCopied = false;
    Table* table = nullptr;           // a table or parallel columns: its grid
};

struct UserField {
    std::string name;
    Node* node;
};

struct Bookmark {
    std::string name;
    std::string mark;
};

// A named kind: what the host does with the objects of one role.
//   word         the dump's word for the role
//   createKind   the first word of the create (verb 21) that makes one; 0:
//                none of its own (made by a select or with its table)
//   createWord   with createKind 6, the create's second word (7, 8, 17)
//   selectKind   the object number SELECT names it by, and its node's kind
//   prefix       the names the host makes: the prefix and a number
//   ownText      the segment its own text hangs at below it (18 or 106); 0:
//                no text of its own
//   unknownFails SELECT(selectKind, name) of a name the host does not have
//                fails (else it is a generic object)
//   answersName  GET 29 answers its name
//   contentKind  what GET 109 answers: this word, "" the kind of what its
//                106 names, null no answer
//   embedded     what its name embedded in a text places
struct NamedKindInfo {
    NamedRole role;
    const char* word;
    uint16_t createKind;
    uint16_t createWord;
    uint16_t selectKind;
    const char* prefix;
    uint16_t ownText;
    bool unknownFails;
    bool answersName;
    const char* contentKind;
    EmbeddedKind embedded;
};

const NamedKindInfo& NamedKind(NamedRole role);
// The named kind a create (its first word, and its second or 0) makes, or null.
const NamedKindInfo* NamedKindCreated(uint16_t createKind, uint16_t createWord);
// The named kind a SELECT of `kind` by name looks for, or null.
const NamedKindInfo* NamedKindSelected(uint16_t kind);
// Whether the role is a layout (selected as 6).
bool IsLayoutRole(NamedRole role);

}  // namespace qphost

// The objects the host names, user fields and bookmarks (MODEL.md, "Named
// objects").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qphost {

struct Node;
struct Content;
struct Table;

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
    std::string page;                 // ... and the page ("", "14", "16")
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

}  // namespace qphost

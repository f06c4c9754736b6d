// The selection verbs: SELECT (1) pushes a level on the selection stack (a
// node, an object below it, a text position, a row, column or cell of a
// table, or a failed level that absorbs until its DESELECT); DESELECT (2)
// pops it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/codec/command.h"
#include "host/model/named.h"
#include "host/model/path_table.h"

namespace qphost {

class CheckLog;
class Grid;
class NameRegistry;
class ObjectTree;
class SelectionStack;
struct Content;
struct GridObject;
struct Level;
struct Node;
struct Table;

class SelectVerbs {
public:
    using Responses = std::vector<Value>;

    // What the verbs need of the rest of the model.
    class Host {
    public:
        // Whether a conversion exports: a content with a cursor is then
        // selected for reading.
        virtual bool Exporting() const = 0;
        // A content by name (a compact cell's text put to work), or null; a
        // new content of that name; a node made to stand for a content.
        virtual Content* FindContent(const std::string& name) = 0;
        virtual Content* AddContent(const std::string& name) = 0;
        virtual void AttachContent(Node* node, Content* content) = 0;
        // The node below (parent, parentObject) at `segment` ("<kind>:<name>")
        // that stands for `content` selected by its name, or by the name a
        // 106 there holds.
        virtual Node* NodeNaming(Content* content, Node* parent, PathId parentObject,
                                 const std::string& segment, uint16_t kind) = 0;
        // A named object by select kind (a compact cell's layout put to
        // work), or null; one added to the registry (into *holder when
        // given); a new name from `prefix`, past every name taken.
        virtual Named* FindNamed(uint16_t selectKind, const std::string& name) = 0;
        virtual Named* AddNamed(NamedRole role, uint16_t createKind, const std::string& name,
                                Node* node, std::unique_ptr<Named>* holder) = 0;
        virtual std::string NewName(std::string_view prefix) = 0;
        // The table a level is (its content or its layout), or null; a row,
        // column or cell of it selected ((6, 24, r), (6, 43, c),
        // (6, 25, r, c)): the level pushed, 0 when it fails; the text of a
        // cell, made when it has none.
        virtual Table* TableAt(const Level& level) const = 0;
        virtual uint16_t SelectGridObject(Table& t, const std::vector<Value>& args) = 0;
        virtual Content* CellContent(GridObject& cell) = 0;
        // A level was popped.
        virtual void Deselected() = 0;

    protected:
        ~Host() = default;
    };

    SelectVerbs(SelectionStack& stack, ObjectTree& tree, NameRegistry& names, const Grid& grid,
                const CheckLog& checks, Host& host)
        : stack_(stack), tree_(tree), names_(names), grid_(grid), checks_(checks), host_(host) {}

    uint16_t Select(const Command& c, Responses* r);    // verb 1
    uint16_t Deselect(const Command& c, Responses* r);  // verb 2

    // A page layout itself or its left or right page (14, 16).
    static bool IsPageObject(const PathTable& paths, PathId path);

private:
    // The level of a text position: `node` made to stand for `content`.
    Level PositionLevel(Node* node, Content* content);
    // SELECT(106) with no name on a layout level: pushes the level.
    uint16_t SelectLayoutContent(const Level& top);
    // The header (107) or footer (108) sub-layout of a page of `layout`.
    Named* HeadFoot(Named& layout, PathId page, uint16_t kind);

    SelectionStack& stack_;
    ObjectTree& tree_;
    NameRegistry& names_;
    const Grid& grid_;
    const CheckLog& checks_;
    Host& host_;
};

}  // namespace qphost

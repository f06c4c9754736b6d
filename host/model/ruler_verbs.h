// The ruler verbs: verb 5 (a tab list; elsewhere rows or columns inserted
// into a table, or a Unicode character in the text), verb 61 under a ruler
// (the tabs in force) and verb 62 (a ruler's tabs cleared, or a text).
#pragma once

#include <cstdint>
#include <vector>

#include "host/codec/command.h"
#include "host/model/named.h"

namespace qphost {

class CheckLog;
class FootnoteOrder;
class PropertyVerbs;
class SelectionStack;
class TableVerbs;
class TextVerbs;
struct Level;

class RulerVerbs {
public:
    using Responses = std::vector<Value>;

    // What the verbs need of the rest of the model.
    class Host {
    public:
        // The table a level is (its content or its layout), or null.
        virtual Table* TableAt(const Level& level) const = 0;

    protected:
        ~Host() = default;
    };

    RulerVerbs(SelectionStack& stack, PropertyVerbs& properties, TextVerbs& text,
               FootnoteOrder& footnotes, CheckLog& checks, TableVerbs& tables, Host& host)
        : stack_(stack), properties_(properties), text_(text), footnotes_(footnotes),
          checks_(checks), tables_(tables), host_(host) {}

    uint16_t Insert(const Command& c, Responses* r);  // verb 5
    uint16_t List(const Command& c, Responses* r);    // verb 61 under a ruler
    uint16_t Clear(const Command& c, Responses* r);   // verb 62

private:
    SelectionStack& stack_;
    PropertyVerbs& properties_;
    TextVerbs& text_;
    FootnoteOrder& footnotes_;  // a text cleared places nothing
    CheckLog& checks_;
    TableVerbs& tables_;  // verb 5 at a table
    Host& host_;
};

}  // namespace qphost

// The object tree's verbs: ROOT (187), a root of the document added, or a
// new page layout in the old one's place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/codec/command.h"
#include "host/qphost.h"

namespace qphost {

class CheckLog;
class FootnoteOrder;
struct Named;

class TreeVerbs {
public:
    using Responses = std::vector<Value>;

    // What the verbs need of the rest of the model.
    class Host {
    public:
        // A named object by its select kind and name, or null.
        virtual Named* FindNamed(uint16_t selectKind, const std::string& name) = 0;

    protected:
        ~Host() = default;
    };

    TreeVerbs(std::vector<RootEntry>& roots, FootnoteOrder& footnotes, const CheckLog& checks,
              Host& host)
        : roots_(roots), footnotes_(footnotes), checks_(checks), host_(host) {}

    uint16_t Root(const Command& c, Responses* r);  // verb 187

private:
    std::vector<RootEntry>& roots_;
    FootnoteOrder& footnotes_;  // the roots place the footnotes
    const CheckLog& checks_;
    Host& host_;
};

}  // namespace qphost

#include "tests/blackbox/para_model.h"

#include "blackbox/black_box.h"
#include "blackbox/change.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "blackbox/tab.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"

namespace paratest {
namespace {

void Append(std::vector<std::string>* to, const std::vector<std::string>& from) {
    if (to) to->insert(to->end(), from.begin(), from.end());
}

void AddText(CFText* text, const char* s) {
    text->Add(reinterpret_cast<const uint8_t*>(s));
}

}  // namespace

ModelDocument ImportTwoParagraphs(qphost::Host& host, uint32_t kind,
                                  const std::function<void(CFChangeNode*)>& set) {
    ModelDocument doc;
    qphost::Session session(host, true);
    {
        CFBlackBox bb(session.Window(), session.ParamBlock(), 0, 1);
        BLACKBOX = &bb;
        bb.Init();
        CFText* text = bb.StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
        if (text) {
            CFChangeNode* node = text->GetObject(kind, nullptr);
            if (node) set(node);
            AddText(text, "One");
            text->Add(uint8_t{PARA_END});
            text->Send();
            node = text->GetObject(kind, nullptr);
            if (node) node->SetRevertToStyle(1);
            AddText(text, "Two");
            text->Send();
            if (text->cpContentName) doc.content = reinterpret_cast<const char*>(text->cpContentName);
            bb.EndTextStream();
        }
        BLACKBOX = nullptr;
    }
    Append(&doc.failures, session.Finish());
    if (const std::vector<qphost::Frib>* fribs = host.ContentFribs(doc.content)) {
        for (size_t i = 0; i < fribs->size(); ++i) {
            if ((*fribs)[i].kind == qphost::FribKind::ParaEnd) {
                doc.secondParagraphFrib = i + 1;
                break;
            }
        }
    }
    return doc;
}

std::string ImportSpecialTab(qphost::Host& host, int32_t position, uint16_t alignment, uint16_t leader,
                             std::vector<std::string>* failures) {
    std::string content;
    qphost::Session session(host, true);
    {
        CFBlackBox bb(session.Window(), session.ParamBlock(), 0, 1);
        BLACKBOX = &bb;
        bb.Init();
        if (CFText* text = bb.StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0)) {
            AddText(text, "A");
            CFTab* tab = QpNew<CFTab>(position, static_cast<CFTab::alignStyle>(alignment),
                                      static_cast<CFTab::leaderStyle>(leader));
            text->Send(tab, CFText::MARK_STARTANDEND);
            AddText(text, "B");
            text->Send();
            if (text->cpContentName) content = reinterpret_cast<const char*>(text->cpContentName);
            bb.EndTextStream();
        }
        BLACKBOX = nullptr;
    }
    Append(failures, session.Finish());
    return content;
}

void ReadAt(qphost::Host& host, const std::string& content, size_t frib,
            const std::function<void()>& fetch, std::vector<std::string>* failures) {
    qphost::Session session(host, false);
    {
        CFBlackBox bb(session.Window(), session.ParamBlock(), 0, 0);
        BLACKBOX = &bb;
        bb.Init();
        if (!host.SetReadCursor(content, frib)) Append(failures, {"no frib " + std::to_string(frib)});
        SELECT(CFBlackBox::kObjFoundryText);
        SELECT(CFBlackBox::kObjTextContent, reinterpret_cast<const unsigned char*>(content.c_str()));
        fetch();
        DESELECT();
        DESELECT();
        BLACKBOX = nullptr;
    }
    Append(failures, session.Finish());
}

}  // namespace paratest

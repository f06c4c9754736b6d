/*
 * Builds small documents in a host and reads attributes back, for tests to compare. The import
 * helpers fill a main body inside the callback of ImportMainBody, take the content name once the
 * last flush is done, and pass on the check failures. That name is what ReadAt later selects to
 * fetch at a frib, so an import comes first and the same host must serve both.
 */
#include "tests/blackbox/para_model.h"

#include "blackbox/change.h"
#include "blackbox/tab.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/model_import.h"

namespace modeltest {
namespace {

// A null `to` drops the messages, so callers may pass no failure list.
void Append(std::vector<std::string>* to, const std::vector<std::string>& from) {
    if (to) to->insert(to->end(), from.begin(), from.end());
}

}  // namespace

ModelDocument ImportTwoParagraphs(qphost::Host& host, uint32_t kind,
                                  const std::function<void(CFChangeNode*)>& set) {
    ModelDocument doc;
    Append(&doc.failures, ImportMainBody(host, [&](CFText* text) {
        CFChangeNode* node = text->GetObject(kind, nullptr);
        if (node) set(node);
        AddText(text, "One");
        const uint8_t paraEnd = PARA_END;
        text->Add(&paraEnd, 1);
        text->Send();
        // Looked up again after the flush rather than carried over it; the null test matches the
        // one above.
        node = text->GetObject(kind, nullptr);
        if (node) node->SetRevertToStyle(1);
        AddText(text, "Two");
        text->Send();
        if (text->cpContentName) doc.content = reinterpret_cast<const char*>(text->cpContentName);
    }));
    if (const std::vector<qphost::Frib>* fribs = host.ContentFribs(doc.content)) {
        // Paragraph 1 starts one frib past the first ParaEnd: with "One" at 0 and its end at 1,
        // the result is 2. Without a ParaEnd it stays 0.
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
    Append(failures, ImportMainBody(host, [&](CFText* text) {
        AddText(text, "A");
        CFTab* tab = QpNew<CFTab>(position, static_cast<CFTab::alignStyle>(alignment),
                                  static_cast<CFTab::leaderStyle>(leader));
        text->Send(tab, CFText::MARK_STARTANDEND);
        AddText(text, "B");
        text->Send();
        if (text->cpContentName) content = reinterpret_cast<const char*>(text->cpContentName);
    }));
    return content;
}

void ReadAt(qphost::Host& host, const std::string& content, size_t frib,
            const std::function<void()>& fetch, std::vector<std::string>* failures) {
    bool placed = false;
    const std::vector<std::string> checks = ReadAtFrib(host, content, frib, fetch, &placed);
    if (!placed) Append(failures, {"no frib " + std::to_string(frib)});
    Append(failures, checks);
}

}  // namespace modeltest

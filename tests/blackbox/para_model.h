// Paragraph attributes against the host's document model: an import of
// two paragraphs, the first with the attribute set and the second with it
// reverted, and fetches back at a frib of the result (model_import.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/qphost.h"

class CFChangeNode;

namespace modeltest {

struct ModelDocument {
    std::string content;                // the main body's content name
    std::vector<std::string> failures;  // of both sessions' strict checks
    size_t secondParagraphFrib = 0;     // first frib of paragraph 1
};

// Imports "One" and "Two" as two paragraphs of the main body. The node of
// `kind` is given its values by `set` before the first paragraph and put
// back to its style (SetRevertToStyle(1)) before the second.
ModelDocument ImportTwoParagraphs(qphost::Host& host, uint32_t kind,
                                  const std::function<void(CFChangeNode*)>& set);

// Imports "A", the special tab `tab` (sent as the text's item) and "B".
// Returns the content name; failures as above.
std::string ImportSpecialTab(qphost::Host& host, int32_t position, uint16_t alignment, uint16_t leader,
                             std::vector<std::string>* failures);

// In an export conversion with the read cursor on `frib`: selects the
// content and lets `fetch` read (the node's Fetch). Check failures are
// appended to `failures`, "no frib N" first when the cursor could not be
// put there.
void ReadAt(qphost::Host& host, const std::string& content, size_t frib,
            const std::function<void()>& fetch, std::vector<std::string>* failures);

}  // namespace modeltest

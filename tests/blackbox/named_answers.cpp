/*
 * Lays a second callback over the fake host's message callback, so that chosen commands get a
 * configured reply. The constructor swaps Send into the host's callback table and keeps the old
 * pointer, which the destructor puts back; the host must therefore outlive the object. Send runs
 * the old callback first and then may replace the response according to the verb. The callback
 * receives only the block, so Send finds its object through a file-wide pointer.
 */
#include "tests/blackbox/named_answers.h"

#include "blackbox/cmd_block.h"
#include "blackbox/wire/callbacks.h"
#include "win16/win16.h"

namespace bbfake {
namespace {

NamedAnswers* gCurrent = nullptr;
constexpr uint16_t kVerbQueryStyle = 30;
constexpr uint16_t kVerbMark = 68;
constexpr uint16_t kVerbLookup = 93;
constexpr uint16_t kOpNewMark = 231;

// A non-null result leaves the table locked; the caller must unlock the handle.
CMDBLKCALLBACKS* Lock(FakeHost& host) {
    return static_cast<CMDBLKCALLBACKS*>(GlobalLock(host.TableHandle()));
}

void AnswerString(CCmdLogData* block, const std::string& s) {
    // Drops the fake's own reply first, so that the string is the whole response.
    CCommandFork::Clear(block->cResponseFork);
    CCommandFork::PutData(block->cResponseFork, block->cpLogging, cmdblock::kString,
                          reinterpret_cast<const unsigned char*>(s.c_str()), 0);
}

}  // namespace

NamedAnswers::NamedAnswers(FakeHost& host) : cHost(host), cPrevious(nullptr) {
    if (CMDBLKCALLBACKS* table = Lock(cHost)) {
        cPrevious = table->CBSendMessage;
        table->CBSendMessage = &NamedAnswers::Send;
        GlobalUnlock(cHost.TableHandle());
    }
    gCurrent = this;
}

NamedAnswers::~NamedAnswers() {
    if (CMDBLKCALLBACKS* table = Lock(cHost)) {
        table->CBSendMessage = cPrevious;
        GlobalUnlock(cHost.TableHandle());
    }
    if (gCurrent == this) gCurrent = nullptr;
}

int16_t NamedAnswers::Send(CCmdLogData* block) {
    if (!gCurrent || !gCurrent->cPrevious) return 0;
    const int16_t answer = gCurrent->cPrevious(block);
    // The library puts the verb and the word arguments before the tenth in
    // the cache.
    const CCommandForkData& args = block->cArgumentFork;
    if (args.cForkCount == 0 || args.cCache[0].cDataType != cmdblock::kWord) return answer;
    const uint16_t verb = args.cCache[0].cWord1;
    // The op is the fourth argument, so the count is checked before cCache[3] is read.
    if (verb == kVerbMark && args.cForkCount == 4 && args.cCache[3].cDataType == cmdblock::kWord &&
        args.cCache[3].cWord1 == kOpNewMark && gCurrent->cMarkNames) {
        // The counter rises before use, so the first name is "Mark1".
        AnswerString(block, "Mark" + std::to_string(++gCurrent->cMarks));
    } else if (verb == kVerbLookup && gCurrent->cLookup) {
        AnswerString(block, *gCurrent->cLookup);
    } else if (verb == kVerbQueryStyle && gCurrent->cStyleQuery) {
        CCommandFork::Clear(block->cResponseFork);
        const uint16_t v = *gCurrent->cStyleQuery;
        CCommandFork::PutData(block->cResponseFork, block->cpLogging, cmdblock::kWord, &v, 0);
    }
    return answer;
}

}  // namespace bbfake

/*
 * Hooks the host's send callback so that WHY commands get a prepared reply. The constructor swaps
 * the table entry and the destructor restores it. In between, Send passes each block to the
 * previous callback first, then fills in the response from cAnswers. As a static callback it finds
 * its instance through gCurrent.
 */
#include "tests/blackbox/why_answers.h"

#include "blackbox/wire/callbacks.h"
#include "win16/win16.h"

namespace attrtest {
namespace {

WhyAnswers* gCurrent = nullptr;
constexpr uint16_t kVerbWhy = 58;

CMDBLKCALLBACKS* Lock(bbfake::FakeHost& host) {
    return static_cast<CMDBLKCALLBACKS*>(GlobalLock(host.TableHandle()));
}

}  // namespace

WhyAnswers::WhyAnswers(bbfake::FakeHost& host) : cHost(host), cPrevious(nullptr) {
    if (CMDBLKCALLBACKS* table = Lock(cHost)) {
        cPrevious = table->CBSendMessage;
        table->CBSendMessage = &WhyAnswers::Send;
        GlobalUnlock(cHost.TableHandle());
    }
    gCurrent = this;
}

WhyAnswers::~WhyAnswers() {
    if (CMDBLKCALLBACKS* table = Lock(cHost)) {
        table->CBSendMessage = cPrevious;
        GlobalUnlock(cHost.TableHandle());
    }
    if (gCurrent == this) gCurrent = nullptr;
}

int16_t WhyAnswers::Send(CCmdLogData* block) {
    if (!gCurrent || !gCurrent->cPrevious) return 0;
    const int16_t answer = gCurrent->cPrevious(block);
    // The library puts the verb and a word property in the cache.
    const CCommandForkData& args = block->cArgumentFork;
    // Unless the block holds exactly the verb and a word property, the previous callback's result
    // stands untouched.
    if (args.cForkCount != 2 || args.cCache[0].cDataType != cmdblock::kWord ||
        args.cCache[0].cWord1 != kVerbWhy || args.cCache[1].cDataType != cmdblock::kWord)
        return answer;
    const uint16_t property = args.cCache[1].cWord1;
    auto found = gCurrent->cAnswers.find(property);
    if (found == gCurrent->cAnswers.end()) return answer;
    CCommandForkData& responses = block->cResponseFork;
    // The property is echoed before its answer: Set(113, kInherited) makes the response 113, 2.
    responses.cCache[0] = CCommandDWordData{cmdblock::kWord, property, 0};
    responses.cCache[1] = CCommandDWordData{cmdblock::kWord, found->second, 0};
    responses.cForkCount = 2;
    return answer;
}

}  // namespace attrtest

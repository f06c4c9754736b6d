#include "tests/blackbox/fake_host_answers.h"

#include "blackbox/cmd_block.h"
#include "blackbox/wire/callbacks.h"
#include "win16/win16.h"

namespace bbfake {
namespace {

HostAnswers* gCurrent = nullptr;
constexpr uint16_t kVerbWhy = 58;
constexpr uint16_t kVerbFrib = 61;

CMDBLKCALLBACKS* Lock(FakeHost& host) {
    return static_cast<CMDBLKCALLBACKS*>(GlobalLock(host.TableHandle()));
}

}  // namespace

void AppendTab(std::vector<Response>& responses, int32_t position, uint16_t alignment, uint16_t leader) {
    responses.push_back(Long(position));
    responses.push_back(Word(alignment));
    responses.push_back(Word(leader));
    responses.push_back(Word(0));
    responses.push_back(Word(0));
}

HostAnswers::HostAnswers(FakeHost& host) : cHost(host), cPrevious(nullptr) {
    if (CMDBLKCALLBACKS* table = Lock(cHost)) {
        cPrevious = table->CBSendMessage;
        table->CBSendMessage = &HostAnswers::Send;
        GlobalUnlock(cHost.TableHandle());
    }
    gCurrent = this;
}

HostAnswers::~HostAnswers() {
    if (CMDBLKCALLBACKS* table = Lock(cHost)) {
        table->CBSendMessage = cPrevious;
        GlobalUnlock(cHost.TableHandle());
    }
    if (gCurrent == this) gCurrent = nullptr;
}

int16_t HostAnswers::Send(CCmdLogData* block) {
    if (!gCurrent || !gCurrent->cPrevious) return 0;
    const int16_t answer = gCurrent->cPrevious(block);
    // The library puts the verb and the first word arguments in the cache.
    const CCommandForkData& args = block->cArgumentFork;
    if (args.cForkCount == 0 || args.cCache[0].cDataType != cmdblock::kWord) return answer;
    const uint16_t verb = args.cCache[0].cWord1;
    CCommandForkData& responses = block->cResponseFork;
    if (verb == kVerbWhy && args.cForkCount == 2 && args.cCache[1].cDataType == cmdblock::kWord) {
        const uint16_t property = args.cCache[1].cWord1;
        auto found = gCurrent->cWhy.find(property);
        if (found == gCurrent->cWhy.end()) return answer;
        responses.cCache[0] = CCommandDWordData{cmdblock::kWord, property, 0};
        responses.cCache[1] = CCommandDWordData{cmdblock::kWord, found->second, 0};
        responses.cForkCount = 2;
    } else if (verb == kVerbFrib) {
        // As items, through the block's own host memory.
        CCommandFork::Clear(responses);
        for (const Response& r : gCurrent->cList) {
            if (r.type == cmdblock::kWord) {
                const uint16_t v = static_cast<uint16_t>(r.value);
                CCommandFork::PutData(responses, block->cpLogging, cmdblock::kWord, &v, 0);
            } else {
                CCommandFork::PutData(responses, block->cpLogging, cmdblock::kDWord, &r.value, 0);
            }
        }
    }
    return answer;
}

}  // namespace bbfake

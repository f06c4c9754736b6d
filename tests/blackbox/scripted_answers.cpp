/*
 * Puts scripted responses over a fake host by chaining hooks in front of its send callback. The
 * callback is a plain function that gets no object, so the newest hook is found through one
 * file-wide pointer, which the constructor and destructor move together with the table entry. A
 * block first runs through the callback saved at construction, and then the hook may overwrite its
 * responses while the numeric answer is handed back. Selections are followed along the way,
 * because scripted property values depend on the innermost one.
 */
#include "tests/blackbox/scripted_answers.h"

#include "blackbox/cmd_block.h"
#include "blackbox/wire/callbacks.h"
#include "win16/win16.h"

namespace bbfake {
namespace {

SendHook* gActive = nullptr;

enum : uint16_t {
    kSelect = 1,
    kDeselect = 2,
    kGetProp = 10,
    kMark = 68,
    kOpNewMark = 231,
};

// A non-null result must be paired with a GlobalUnlock of the same handle; with null the callers
// leave the table alone.
CMDBLKCALLBACKS* Lock(FakeHost& host) { return static_cast<CMDBLKCALLBACKS*>(GlobalLock(host.TableHandle())); }

}  // namespace

void WriteResponses(CCmdLogData* block, const std::vector<ForkEntry>& responses) {
    CCommandForkData& fork = block->cResponseFork;
    CCommandFork::Clear(fork);
    for (const ForkEntry& r : responses) {
        if (r.type == cmdblock::kWord) {
            const uint16_t v = static_cast<uint16_t>(r.number);
            CCommandFork::PutData(fork, block->cpLogging, cmdblock::kWord, &v, 0);
        } else if (r.type == cmdblock::kDWord) {
            CCommandFork::PutData(fork, block->cpLogging, cmdblock::kDWord, &r.number, 0);
        } else {
            CCommandFork::PutData(fork, block->cpLogging, cmdblock::kString, r.text.c_str(), 0);
        }
    }
}

SendHook::SendHook(FakeHost& host) : cHost(host), cOuter(gActive) {
    if (CMDBLKCALLBACKS* table = Lock(cHost)) {
        cPrevious = table->CBSendMessage;
        table->CBSendMessage = &SendHook::Send;
        GlobalUnlock(cHost.TableHandle());
    }
    gActive = this;
}

SendHook::~SendHook() {
    if (CMDBLKCALLBACKS* table = Lock(cHost)) {
        table->CBSendMessage = cPrevious;
        GlobalUnlock(cHost.TableHandle());
    }
    if (gActive == this) gActive = cOuter;
}

int16_t SendHook::Send(CCmdLogData* block) {
    SendHook* self = gActive;
    if (!self || !self->cPrevious) return 0;
    // A hook made earlier answers the block as its own while it passes.
    gActive = self->cOuter;
    // With two hooks on one host cPrevious is Send itself, so without the step to cOuter this call
    // would come back to the same hook without end.
    const int16_t answer = self->cPrevious(block);
    gActive = self;
    return self->Answer(block, answer);
}

int16_t ScriptedAnswers::Answer(CCmdLogData* block, int16_t answer) {
    // The library puts the verb and the word arguments before the tenth in
    // the cache.
    const CCommandForkData& args = block->cArgumentFork;
    if (args.cForkCount == 0 || args.cCache[0].cDataType != cmdblock::kWord) return answer;
    const uint16_t verb = args.cCache[0].cWord1;
    const uint16_t first =
        args.cForkCount > 1 && args.cCache[1].cDataType == cmdblock::kWord ? args.cCache[1].cWord1 : 0;
    if (verb == kSelect) {
        // A selection without a word argument is pushed as 0, so that its DESELECT still pops the
        // right entry.
        cPath.push_back(first);
    } else if (verb == kDeselect) {
        if (!cPath.empty()) cPath.pop_back();
    } else if (verb == kGetProp) {
        const uint16_t object = cPath.empty() ? 0 : cPath.back();
        auto found = cValues.find({object, first});
        // GETPROP 29 inside 355 tries {355, 29} first, then {0, 29}; with neither scripted the
        // earlier responses stay.
        if (found == cValues.end()) found = cValues.find({0, first});
        if (found != cValues.end()) WriteResponses(block, {W(first), found->second});
    } else if (verb == kMark && cMarkNames && args.cForkCount == 4 && args.cCache[3].cDataType == cmdblock::kWord &&
               args.cCache[3].cWord1 == kOpNewMark) {
        WriteResponses(block, {T("Mark" + std::to_string(++cMarks))});
    } else {
        auto found = cVerbs.find(verb);
        if (found != cVerbs.end()) WriteResponses(block, found->second);
    }
    return answer;
}

}  // namespace bbfake

/*
 * Turns selections, property reads and writes, and macro calls into command blocks taken from
 * BBCMDBUFF. A local helper object takes a block, puts the verb first, appends the arguments,
 * sends, reads the responses and hands the block back when it goes out of scope. The set-all
 * functions instead work on a block the caller holds across several calls: start, add pairs,
 * finish. Properties act on the current selection, so callers put a SELECT before them and a
 * DESELECT after.
 */
#include "blackbox/commands.h"

#include "blackbox/cmd_buff.h"
#include "blackbox/cmd_send.h"
#include "blackbox/globals.h"
#include "filtlib/alloc.h"

namespace {

// One command in flight: a block of the buffer with its verb, then its
// arguments. A command missing an argument (no memory) is not sent: sent
// without it, it would mean another command. The block goes back to the
// buffer when the object ends.
class Command {
public:
    // A null buffer or a failed NewCmd leaves cBlock null and cComplete false; every later step
    // checks one of the flags, so callers need no test of their own.
    Command(CCmdbuff* buffer, uint16_t type, uint16_t verbNumber)
        : cBuffer(buffer), cBlock(buffer ? buffer->NewCmd(type) : nullptr), cComplete(false), cSent(false) {
        if (cBlock) cComplete = cBlock->PutVerbArgument(verbNumber) == 1;
    }
    ~Command() {
        if (cBlock) cBuffer->DeleteCmd(cBlock);
    }
    // A copy would hand the same block back to the buffer twice.
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Once one argument fails, cComplete stays false and the rest of the chain is skipped, so Send
    // sees the failure wherever it happened.
    Command& Word(uint16_t value) {
        if (cComplete) cComplete = cBlock->PutWordArgument(value) == 1;
        return *this;
    }
    Command& Long(uint32_t value) {
        if (cComplete) cComplete = cBlock->PutLongArgument(value) == 1;
        return *this;
    }
    Command& String(const unsigned char* s) {
        if (cComplete) cComplete = cBlock->PutStringArgument(s, 0) == 1;
        return *this;
    }
    // The host's answer; 0 when nothing was sent.
    int16_t Send() {
        if (!cComplete) return 0;
        // Records that the command went out, whatever the host answers: the response readers
        // depend on this flag and not on the answer.
        cSent = true;
        return cBlock->SendMessage();
    }
    bool Sent() const { return cSent; }
    // Gives 0 when nothing was sent or the response is absent, so a caller can't tell that from a
    // real 0.
    uint16_t WordResponse(uint16_t index) const {
        uint16_t value = 0;
        if (cSent) cBlock->GetWordResponse(index, &value);
        return value;
    }
    uint32_t LongResponse(uint16_t index) const {
        uint32_t value = 0;
        if (cSent) cBlock->GetLongResponse(index, &value);
        return value;
    }
    // A string response in place; an empty string when absent.
    const unsigned char* StringReference(uint16_t index) const {
        // Static, so the reference outlives this object; a real response belongs to the block and
        // must be used before the destructor runs.
        static const unsigned char kEmpty[] = {0};
        const unsigned char* s = nullptr;
        if (!cSent || !cBlock->GetStringResponseReference(index, &s)) s = kEmpty;
        return s;
    }
    // A new copy of a string response; a new empty string when absent.
    unsigned char* StringResponse(uint16_t index) const { return QpStrDup(StringReference(index)); }

private:
    CCmdbuff* cBuffer;
    CCmdLog* cBlock;
    bool cComplete;  // every argument went in
    bool cSent;
};

// Any answer other than 1 becomes 0, so callers can test the result as a flag.
int16_t Succeeded(int16_t answer) { return answer == 1 ? 1 : 0; }

// Takes off the arguments put after the first count, so that a pair that
// went in only halfway leaves the block as it was.
void DropArgumentsFrom(CCmdLog* block, uint16_t count, uint16_t dataSize) {
    // Example: with 3 arguments in the block, a property goes in as the fourth and its value
    // fails; the count returns to 3, the data size to its old value, and cache entries from index
    // 3 on are marked empty.
    CCommandForkData& fork = block->cArgumentFork;
    fork.cForkCount = count;
    fork.cDataSize = dataSize;
    for (uint16_t i = count; i < cmdblock::kCacheEntries; ++i) fork.cCache[i].cDataType = cmdblock::kNone;
}

}  // namespace

namespace cmdsend {
int16_t Select(CCmdbuff* buffer, uint16_t object, const unsigned char* name) {
    Command c(buffer, cmdblock::kSelection, verb::kSelect);
    c.Word(object);
    // Without a name the command carries the object number alone.
    if (name) c.String(name);
    return Succeeded(c.Send());
}

int16_t Deselect(CCmdbuff* buffer) {
    Command c(buffer, cmdblock::kSelection, verb::kDeselect);
    c.Send();
    // Reports that the command went out, not what the host answered.
    return c.Sent() ? 1 : 0;
}

uint16_t GetSimpleProperty(CCmdbuff* buffer, uint16_t property) {
    Command c(buffer, cmdblock::kCommand, verb::kGetProperty);
    c.Word(property).Send();
    return c.WordResponse(1);
}
}  // namespace cmdsend

CCmdLog* NEWCOMMAND(uint16_t blockType, uint16_t verbNumber) {
    CCmdLog* block = BBCMDBUFF ? BBCMDBUFF->NewCmd(blockType) : nullptr;
    // A block without its verb is useless, so it is given back at once and the caller sees null,
    // as when no block was available.
    if (block && !block->PutVerbArgument(verbNumber)) {
        FREECOMMAND(block);
        return nullptr;
    }
    return block;
}

int16_t SENDCOMMAND(CCmdLog* block) { return block ? block->SendMessage() : 0; }

void FREECOMMAND(CCmdLog* block) {
    if (!block) return;
    // Blocks belong to the buffer while there is one; without it the block is deleted directly.
    if (BBCMDBUFF)
        BBCMDBUFF->DeleteCmd(block);
    else
        delete block;
}

int16_t SELECT(uint16_t object) { return cmdsend::Select(BBCMDBUFF, object, nullptr); }

int16_t SELECT(uint16_t object, const unsigned char* name) {
    return cmdsend::Select(BBCMDBUFF, object, name);
}

int16_t SELECTNAMED(uint16_t object, const unsigned char* name) {
    if (!name || !*name) {
        // Callers issue their DESELECT without looking at the result, so a level has to open here
        // too, or that DESELECT would close an outer one.
        if (BBCMDBUFF) BBCMDBUFF->OpenSkippedLevel();
        return 0;
    }
    return SELECT(object, name);
}

// The name is replaced by a numeric id, sent as a word after the object number.
int16_t SELECT(uint16_t object, uint16_t id) {
    Command c(BBCMDBUFF, cmdblock::kSelection, verb::kSelect);
    return Succeeded(c.Word(object).Word(id).Send());
}

int16_t SELECT(uint16_t object, uint16_t a, uint16_t b) {
    Command c(BBCMDBUFF, cmdblock::kSelection, verb::kSelect);
    return Succeeded(c.Word(object).Word(a).Word(b).Send());
}

int16_t SELECT(uint16_t object, uint16_t a, uint16_t b, uint16_t c) {
    Command cmd(BBCMDBUFF, cmdblock::kSelection, verb::kSelect);
    return Succeeded(cmd.Word(object).Word(a).Word(b).Word(c).Send());
}

void DESELECT() { cmdsend::Deselect(BBCMDBUFF); }

int16_t SETSIMPLEPROPERTY(uint16_t property, uint16_t value) {
    Command c(BBCMDBUFF, cmdblock::kCommand, verb::kSetProperty);
    return Succeeded(c.Word(property).Word(value).Send());
}

int16_t SETSTATEPROPERTY(uint16_t property, uint16_t state) { return SETSIMPLEPROPERTY(property, state); }

int16_t SETUNITPROPERTY(uint16_t property, int32_t value) {
    // The cast keeps the bit pattern: -1 travels as 0xFFFFFFFF, and GETUNITPROPERTY casts it back
    // to -1.
    return SETLONGPROPERTY(property, static_cast<uint32_t>(value));
}

int16_t SETLONGPROPERTY(uint16_t property, uint32_t value) {
    Command c(BBCMDBUFF, cmdblock::kCommand, verb::kSetProperty);
    return Succeeded(c.Word(property).Long(value).Send());
}

int16_t SETSTRINGPROPERTY(uint16_t property, const unsigned char* value) {
    Command c(BBCMDBUFF, cmdblock::kCommand, verb::kSetProperty);
    return Succeeded(c.Word(property).String(value).Send());
}

uint16_t GETSIMPLEPROPERTY(uint16_t property) { return cmdsend::GetSimpleProperty(BBCMDBUFF, property); }

uint32_t GETLONGPROPERTY(uint16_t property) {
    Command c(BBCMDBUFF, cmdblock::kCommand, verb::kGetProperty);
    c.Word(property).Send();
    return c.LongResponse(1);
}

int32_t GETUNITPROPERTY(uint16_t property, const uint16_t* qualifier) {
    Command c(BBCMDBUFF, cmdblock::kCommand, verb::kGetProperty);
    c.Word(property);
    // The qualifier is an extra word after the property; null leaves it out, whereas a pointer to
    // 0 sends a 0.
    if (qualifier) c.Word(*qualifier);
    c.Send();
    return static_cast<int32_t>(c.LongResponse(1));
}

unsigned char* GETSTRINGPROPERTY(uint16_t property) {
    Command c(BBCMDBUFF, cmdblock::kCommand, verb::kGetProperty);
    c.Word(property).Send();
    return c.StringResponse(1);
}

void UseStringProperty(uint16_t property, void (*use)(void* context, const unsigned char* value), void* context) {
    Command c(BBCMDBUFF, cmdblock::kCommand, verb::kGetProperty);
    c.Word(property).Send();
    // The block is still held by c here, which keeps the string alive during the call. The
    // callback also runs when nothing was sent, with an empty string.
    if (use) use(context, c.StringReference(1));
}

uint16_t GETWHYPROPERTY(uint16_t value) {
    Command c(BBCMDBUFF, cmdblock::kCommand, verb::kWhy);
    // 0 stands for "no argument", so the bare verb is sent.
    if (value) c.Word(value);
    c.Send();
    return c.WordResponse(1);
}

void SETSIMPLEARRAYPROPERTY(uint16_t property, uint16_t index, uint16_t value) {
    Command c(BBCMDBUFF, cmdblock::kCommand, verb::kSetArray);
    c.Word(property).Word(index).Word(value).Send();
}

uint16_t GETSIMPLEARRAYPROPERTY(uint16_t property, uint16_t index) {
    Command c(BBCMDBUFF, cmdblock::kCommand, verb::kGetArray);
    c.Word(property).Word(index).Send();
    return c.WordResponse(1);
}

unsigned char* GETNAMEDPROPERTY(const unsigned char* name) {
    Command c(BBCMDBUFF, cmdblock::kCommand, verb::kNamedProperty);
    c.String(name).Send();
    // The text is read from response 0 here, while the other property getters read response 1.
    return c.StringResponse(0);
}

void SENDREVERT(uint16_t property) {
    Command c(BBCMDBUFF, cmdblock::kCommand, verb::kRevert);
    // Property 0 sends the verb alone, without naming a property.
    if (property) c.Word(property);
    c.Send();
}

int16_t MACROPLAY(const unsigned char* macroName) {
    Command c(BBCMDBUFF, cmdblock::kCommand, verb::kMacroPlay);
    // Returns the host's answer unchanged, not reduced to 0 or 1 as the setters do.
    return c.String(macroName).Send();
}

void MACROPURGE(const unsigned char* macroName) {
    Command c(BBCMDBUFF, cmdblock::kCommand, verb::kMacroPurge);
    c.String(macroName).Send();
}

// The caller holds the block until FINISHSETALLCOMMAND, which frees it; null is accepted by the
// functions that add pairs and by the finish.
CCmdLog* STARTSETALLCOMMAND() { return NEWCOMMAND(cmdblock::kCommand, verb::kSetAll); }

int16_t FINISHSETALLCOMMAND(CCmdLog* block) {
    if (!block) return 0;
    int16_t answer = 1;
    // The verb counts as the first argument, so a count of 1 means no pair went in: nothing is
    // sent and the result is 1. One pair makes the count 3.
    if (block->cArgumentFork.cForkCount > 1) answer = block->SendMessage();
    FREECOMMAND(block);
    return answer;
}

void SETSIMPLEPROPERTYINCOMMAND(CCmdLog* block, uint16_t property, uint16_t value) {
    if (!block) return;
    // Taken before the pair goes in. A property without its value would shift the meaning of the
    // arguments after it, so a failure rolls back to this point and earlier pairs stay valid.
    const uint16_t count = block->cArgumentFork.cForkCount, dataSize = block->cArgumentFork.cDataSize;
    if (!block->PutPropArgument(property) || !block->PutWordArgument(value))
        DropArgumentsFrom(block, count, dataSize);
}

void SETUNITPROPERTYINCOMMAND(CCmdLog* block, uint16_t property, int32_t value) {
    if (!block) return;
    const uint16_t count = block->cArgumentFork.cForkCount, dataSize = block->cArgumentFork.cDataSize;
    // The same rollback as for simple values; only the argument type of the value differs.
    if (!block->PutPropArgument(property) || !block->PutUNITArgument(value))
        DropArgumentsFrom(block, count, dataSize);
}

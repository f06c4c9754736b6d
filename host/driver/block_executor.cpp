#include "host/driver/block_executor.h"

#include "host/codec/cmd_decoder.h"
#include "host/codec/response_writer.h"
#include "host/codec/trace_format.h"
#include "host/model/verb_table.h"

namespace qphost {
namespace {

// The argument fork's memory must be CBCallNew blocks at least as large as
// the fork says.
bool ForkMemoryIsHosts(const CCommandForkData& fork, const HostMemory& memory,
                       std::string* reason) {
    if (fork.cForkBlock != nullptr && !memory.Holds(fork.cForkBlock, fork.cForkSize)) {
        *reason = "argument data is not a CBCallNew block of its size";
        return false;
    }
    if (fork.cForkIndex != nullptr && !memory.Holds(fork.cForkIndex, 2u * fork.cIndexSize)) {
        *reason = "argument index is not a CBCallNew block of its size";
        return false;
    }
    return true;
}

// The conversion's scratch for the time of one block; a block executed
// while another is (never in the roads as they are) gets its own.
class ScratchLease {
public:
    explicit ScratchLease(Conversion& conversion)
        : scratch_(conversion.blockScratch().busy ? own_ : conversion.blockScratch()) {
        scratch_.busy = true;
        scratch_.responses.clear();
    }
    ~ScratchLease() { scratch_.busy = false; }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;

    Command& command() { return scratch_.command; }
    std::vector<Value>& responses() { return scratch_.responses; }

private:
    Conversion::BlockScratch own_;
    Conversion::BlockScratch& scratch_;
};

}  // namespace

int16_t ExecuteBlock(Conversion& conversion, CCmdLogData* block) {
    if (block == nullptr) {
        conversion.Fail("CBSendMessage with a null block");
        return 0;
    }
    Store& store = conversion.store();
    const size_t depth = store.Depth();
    ResponseWriter writer(&block->cResponseFork, &conversion.memory());
    writer.Reset();

    ScratchLease scratch(conversion);
    Command& command = scratch.command();
    std::string reason;
    if (!ForkMemoryIsHosts(block->cArgumentFork, conversion.memory(), &reason) ||
        !DecodeCommand(*block, &command, &reason)) {
        conversion.Fail("malformed command block: " + reason);
        conversion.AddTrace(std::string(depth * 2, ' ') + "MALFORMED " + reason + " = 0");
        return 0;
    }
    const bool selection = command.verb == kVerbSelect || command.verb == kVerbDeselect;
    const uint16_t expected = selection ? cmdblock::kSelection : cmdblock::kCommand;
    if (command.blockType != expected) {
        conversion.Fail(VerbName(command.verb) + " in a block of type " +
                        std::to_string(command.blockType));
    }

    std::vector<Value>& responses = scratch.responses();
    uint16_t answer = store.Execute(command, &responses);
    size_t written = 0;
    for (const Value& v : responses) {
        const ResponseWriter::Status status = writer.Put(v);
        if (status != ResponseWriter::Status::kOk) {
            if (status != ResponseWriter::Status::kNoMemory) {
                conversion.Fail(VerbName(command.verb) + ": " + ResponseStatusText(status));
            }
            answer = 0;
            break;
        }
        ++written;
    }
    responses.resize(written);
    if (conversion.tracing()) {
        conversion.AddTrace(
            FormatTraceLine(depth, VerbName(command.verb), command.args, responses, answer));
    }
    return answer == 1 ? 1 : 0;
}

}  // namespace qphost

/*
 * Carries one command block from the current conversion through decoding, the store and the
 * response fork. Decoding fills a scratch command, the store answers it with typed responses, and
 * the writer puts these into the block before the trace line is made. The command and the
 * responses live in the scratch, so it stays busy until the block is done.
 */
#include "host/driver/block_executor.h"

#include <memory>

#include "host/codec/cmd_decoder.h"
#include "host/codec/response_writer.h"
#include "host/codec/trace_format.h"
#include "host/model/verb_table.h"

namespace qphost {
namespace {

int16_t Malformed(Conversion& conversion, const std::string& reason) {
    conversion.Fail("malformed command block: " + reason);
    conversion.AddTrace(std::string(conversion.store().Depth() * 2, ' ') + "MALFORMED " + reason +
                        " = 0");
    return 0;
}

void WrongBlockType(Conversion& conversion, const Command& command) {
    conversion.Fail(VerbName(command.verb) + " in a block of type " +
                    std::to_string(command.blockType));
}

// Executes the block with the scratch given, which is busy meanwhile.
int16_t ExecuteWith(Conversion& conversion, CCmdLogData* block, Conversion::BlockScratch& scratch) {
    ResponseWriter writer(&block->cResponseFork, &conversion.memory());
    // Emptied before decoding, so a block refused as malformed goes back with no responses.
    writer.Reset();

    // Picked by entry count so the arguments already have the right length: a count of 3 finds the
    // two left by the last such block.
    Command& command = scratch.CommandFor(block->cArgumentFork.cForkCount);
    std::string* reason = &scratch.reason;
    if (!DecodeCommand(*block, conversion.memory(), &command, reason)) {
        return Malformed(conversion, *reason);
    }
    Store& store = conversion.store();
    const bool tracing = conversion.tracing();
    const size_t depth = tracing ? store.Depth() : 0;  // before the command moves it
    const bool selection = command.verb == kVerbSelect || command.verb == kVerbDeselect;
    const uint16_t expected = selection ? cmdblock::kSelection : cmdblock::kCommand;
    // A wrong type is recorded as a failure, but the command is still executed.
    if (command.blockType != expected) WrongBlockType(conversion, command);

    std::vector<Value>& responses = scratch.responses;
    responses.clear();
    uint16_t answer = store.Execute(command, &responses);
    for (auto v = responses.begin(); v != responses.end(); ++v) {
        const ResponseWriter::Status status = writer.Put(*v);
        if (status != ResponseWriter::Status::kOk) {
            // Running out of memory only turns the answer to 0; the other statuses also fail the
            // road.
            if (status != ResponseWriter::Status::kNoMemory) {
                conversion.Fail(VerbName(command.verb) + ": " + ResponseStatusText(status));
            }
            answer = 0;
            // The trace then shows just what was written: if the third of five fails, two remain.
            responses.erase(v, responses.end());
            break;
        }
    }
    if (tracing) {
        conversion.AddTrace(
            FormatTraceLine(depth, VerbName(command.verb), command.args, responses, answer));
    }
    // The trace keeps the store's own answer; the caller sees 1 only for exactly 1.
    return answer == 1 ? 1 : 0;
}

}  // namespace

int16_t ExecuteCurrentBlock(CCmdLogData* block) {
    Conversion* current = CurrentConversion();
    if (current == nullptr) return 0;
    Conversion& conversion = *current;
    if (block == nullptr) {
        conversion.Fail("CBSendMessage with a null block");
        return 0;
    }
    // The conversion's scratch, kept from one block to the next so that its
    // storage is reused; a block executed while another is (never in the
    // roads as they are) gets a scratch of its own.
    Conversion::BlockScratch& shared = conversion.blockScratch();
    std::unique_ptr<Conversion::BlockScratch> own;
    // Sharing would overwrite the command and responses the outer block is still using.
    if (shared.busy) own = std::make_unique<Conversion::BlockScratch>();
    Conversion::BlockScratch& scratch = own ? *own : shared;
    scratch.busy = true;
    const int16_t answer = ExecuteWith(conversion, block, scratch);
    scratch.busy = false;
    return answer;
}

}  // namespace qphost

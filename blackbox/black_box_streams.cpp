// CFBlackBox: starting and ending text streams on import.
#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "filtlib/alloc.h"

namespace {

enum : uint16_t {
    kPropFlowBreak = 414,
    kPropFlowBreaksOff = 234,
    kPropRevision = 141,
};

bool IsHeaderOrFooter(uint8_t type) {
    return (type >= CFText::kHeaderAll && type <= CFText::kHeaderLeft) ||
           (type >= CFText::kFooterAll && type <= CFText::kFooterLeft);
}

}  // namespace

CFText* CFBlackBox::StartTextStream(uint8_t type, int16_t copyChain, uint16_t option,
                                    const uint8_t* layoutName, uint16_t noteOption) {
    (void)layoutName;
    (void)noteOption;
    if (!cpCmdbuff) return nullptr;
    CFText* parent = GetCurrentTextStream();
    const bool tableBody = type == CFText::kMainBody && option != 0;

    if (!cpMainContent && !tableBody) {
        cpMainContent = CreateText();
        if (cpMainContent) MarkAsRoot(kObjContent, cpMainContent);
    }
    if (parent) parent->Send();

    CFText* stream = AllocateCurrentTextStream(type);
    if (!stream) return nullptr;
    if (parent && copyChain) stream->CopyChain(&parent->cChangeChain);

    if (tableBody) {
        cbTableFilter = 1;
        return stream;
    }

    // The host content the stream writes to; a stream that needs one and
    // cannot have it is undone and null returned.
    bool usable = true;
    if (type == CFText::kMainBody) {
        stream->SetContentName(cpMainContent, 1);
        usable = stream->cpContentName != nullptr;
    } else if (IsHeaderOrFooter(type)) {
        // Option 0 places the text in the page layout's header or footer
        // frame; that comes with the layout classes.
        if (option != 0) {
            stream->SetContentName(CreateText(), 0);
            usable = stream->cpContentName != nullptr;
        } else {
            usable = false;
        }
    } else if (type == CFText::kFootnote || type == CFText::kCommentNote || type == CFText::kFrame) {
        // Notes and frames come with their classes.
        usable = false;
    }
    if (!usable) {
        DeleteCurrentTextStream();
        return nullptr;
    }

    if (type == CFText::kMainBody && cbTextSelected) return stream;

    cpCmdbuff->SelectOnlyFoundry();
    ++stream->cSelectedLevels;
    SELECT(kObjTextContent, stream->cpContentName);
    ++stream->cSelectedLevels;
    SendRevisionNone(type == CFText::kMainBody);
    CheckFlowBreaks(1);
    if (type == CFText::kMainBody) cbTextSelected = 1;
    return stream;
}

CFText* CFBlackBox::EndTextStream() {
    CFText* stream = GetCurrentTextStream();
    if (!stream) return nullptr;
    cTxtStrmStck.Remove(stream);

    // The main body stays selected for demand loading when the filter has
    // a state object.
    const bool keepSelected = stream->cStreamType == CFText::kMainBody && cpFilterState != nullptr;
    // A stream that selected nothing in table-filter mode has no content to
    // flush into.
    const bool sendNothing = cbTableFilter && stream->cSelectedLevels == 0;
    const bool selectedMain = stream->cStreamType == CFText::kMainBody && stream->cSelectedLevels > 0;

    if (!sendNothing) {
        stream->Send();
        if (!keepSelected && stream->cSelectedLevels >= 2) {
            CheckFlowBreaks(0);
            DESELECT();
            --stream->cSelectedLevels;
        }
        // Frame, header and footer layouts and note records are sent here
        // once their classes exist.
    }
    if (!keepSelected) {
        while (stream->cSelectedLevels > 0) {
            DESELECT();
            --stream->cSelectedLevels;
        }
        // The main content is no longer selected once the stream that
        // selected it is closed.
        if (selectedMain) cbTextSelected = 0;
    }
    delete stream;
    return GetCurrentTextStream();
}

void CFBlackBox::CheckFlowBreaks(int16_t on) {
    if (!cbFlowBreaks) return;
    if (on) {
        SETSIMPLEPROPERTY(kPropFlowBreak, 1);
        SETSIMPLEPROPERTY(kPropFlowBreaksOff, 0);
    } else {
        SETSIMPLEPROPERTY(kPropFlowBreaksOff, 1);
    }
}

void CFBlackBox::SendRevisionNone(int16_t force) {
    // Unforced, it depends on the document settings' revision mode, which
    // come with the settings class.
    if (!force) return;
    SELECT(kObjRevision);
    SETSIMPLEPROPERTY(kPropRevision, 0);
    DESELECT();
}

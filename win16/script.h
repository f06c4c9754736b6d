// The script that answers dialogs and message boxes, for the layer's use.
// All functions expect layerMutex() held.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace w16 {

struct ControlAnswer {
    uint16_t control;
    std::string text;
};

// The answers for one dialog, in the order given, and whether it is cancelled.
void scriptAnswersFor(uint16_t dialog, std::vector<ControlAnswer>& answers, bool& cancel);
// The password answer, when one is set.
bool scriptPassword(std::string& password);
// The next queued message-box answer, when there is one.
bool takeBoxAnswer(int16_t& answer);

// Overwrites a string's bytes before it is dropped (it may hold a secret).
void wipe(std::string& s);

// Records kept by the message-box and dialog code, cleared with the script.
void resetMessageBoxRecords();
void resetDialogRecords();

}  // namespace w16

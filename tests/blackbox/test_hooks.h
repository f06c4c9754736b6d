// The eight filter hooks for in-process framework tests: each calls the
// function a test installs, or returns its default (IsMyFile 0, the
// loops 3, the rest 0).
#pragma once

#include <cstdint>

class CFBlackBox;

namespace testhooks {
typedef int16_t (*Hook)(CFBlackBox*);
struct Hooks {
    Hook isMyFile = nullptr;
    Hook closeMyFile = nullptr;
    Hook sendNextTextStream = nullptr;
    Hook blackBoxStartImport = nullptr;
    Hook blackBoxGetMissingObject = nullptr;
    Hook checkExportFile = nullptr;
    Hook parseQuillpadTextStream = nullptr;
    Hook closeExportFile = nullptr;
};
// Installed hooks; reset to the defaults by Reset().
Hooks& Current();
void Reset();
}  // namespace testhooks

// The framework's module-wide state: the conversion in progress and its
// command buffer.
#pragma once

class CFBlackBox;
class CCmdbuff;

extern CFBlackBox* BLACKBOX;
extern CCmdbuff* BBCMDBUFF;

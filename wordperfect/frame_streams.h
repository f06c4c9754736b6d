// Text-frame streams of the box imports (5.x and 6.x): the frame a stream
// holds, the bound on nested streams, and a frame's external margins.
#pragma once

#include <cstdint>

class CFBlackBox;
class CFFrame;
class CFLayoutMargins;
class CFText;

// Every open text stream holds host selections (two levels each, more
// while its frame is sent); a box met with this many streams open (boxes
// inside boxes, headers, notes or cells) makes no frame, so that the
// selections stay within what the host can nest.
enum : uint16_t { kMaxOpenStreams = 16 };

// The frame of a frame stream, or null.
CFFrame* FrameOf(CFText* stream);
// True while fewer than kMaxOpenStreams text streams are open.
bool MayOpenFrameStream(const CFBlackBox* bb);
// The frame's external margins, used and created (all 0) when missing; null
// when memory is short.
CFLayoutMargins* ExternalMargins(CFFrame* frame);

// A comment's host stream, as both WordPerfect filters open and close it.
#pragma once

class CFBlackBox;
class CFText;

// A comment note stream with the initials "xxx", its paragraph begun; null
// when the host gives none.
CFText* StartCommentText(CFBlackBox* blackBox);
// Ends the comment's last paragraph, sends the text and ends the stream.
void EndCommentText(CFBlackBox* blackBox, CFText* comment);

// The 6.x codes whose contents lie in packets: headers and footers,
// comments and bookmarks; and the dispatch of those and the note codes.
#pragma once

#include <cstdint>

class CWPVarCode;

// 0xD6: header A, header B, footer A, footer B (subgroups 0-3).
void ImportHeaderFooter(CWPVarCode* code);
// 0xD4 29: a comment note stream with the text of the code's packet; the
// stream is ended whatever the code holds.
void ImportComment(CWPVarCode* code);
// 0xD4 37: a bookmark start, end or single position of the code's packet's
// name; a bookmark without a name is not sent.
void ImportBookmark(CWPVarCode* code);
// The codes above and those of the notes (groups 0xD1 7-14, 0xD7-0xDC),
// by group and subgroup; other codes are left alone.
void ImportNotesAndMarks(CWPVarCode* code);

// The export walk: CWPWriter, the context one walk over a host text stream
// carries, the token loop that turns each token of the stream into
// document-area bytes of the body stream, and the small writers of the loop
// (characters, tabs, paragraph ends, comments).
//
// Every write of this layer is checked: a code or run whose bytes did not
// all reach the body stream marks the writer failed, and the walk reports
// it, so that the export is not taken for a success.
#pragma once

#include <cstdint>

class CFBlackBox;
class CFDoubleList;
class CFText;
class CWPCode;
class CWPWriter;

class CWPWriter {
public:
    enum : uint16_t { kFirstCharacterStyle = 257 };

    // Text not suppressed, paragraph changes pending, two empty lists (a
    // list that cannot be allocated stays null), next style number 257.
    CWPWriter();
    // Deletes both lists with their nodes.
    ~CWPWriter();
    CWPWriter(const CWPWriter&) = delete;
    CWPWriter& operator=(const CWPWriter&) = delete;

    // Paragraph changes are due before the next token; a paragraph style's
    // attribute-off codes are no longer due.
    void SetParagraphPending() {
        cbParagraphPending = 1;
        cbParaStyleAttributes = 0;
    }
    // Marks the walk failed when ok is 0; returns ok.
    int16_t Check(int16_t ok) {
        if (!ok) cbWriteFailed = 1;
        return ok;
    }

    // While set, WriteCharacters writes nothing.
    int16_t cbSuppressText;
    // Output position where the open comment code begins.
    uint32_t cCommentStart;
    // Output position where the open header or footer code begins.
    uint32_t cHeaderFooterStart;
    // Paragraph-level changes are written before the next token.
    int16_t cbParagraphPending;
    // A paragraph style's attribute-on codes were written; its attribute-off
    // codes are due at the paragraph end.
    int16_t cbParaStyleAttributes;
    // The styles already defined in the output.
    CFDoubleList* cpStyleList;
    // The open character styles, innermost at the head.
    CFDoubleList* cpCharStyleStack;
    // Number of the next character style defined in the output.
    uint16_t cNextStyleNumber;
    // The number of the paragraph style whose begin codes the current
    // paragraph holds (where the filter's paragraph end names the style);
    // 0 after the paragraph end.
    uint16_t cParaStyleNumber;
    // Set once a write of this walk (or a nested one) did not reach the
    // output whole.
    int16_t cbWriteFailed;
    // The next text run is hard hyphens: its '-' are written as the
    // hard-hyphen code (set by the character changes, cleared by the run).
    int16_t cbHardHyphens;
};

// ---- the walk -----------------------------------------------------------------

// The export of the state's document (the hook's token request): the
// prefix, the main text opened, what the filter writes first, the walk,
// the file assembled. 3 when the file was written, 4 when not.
int16_t ExportDocument(CFBlackBox* blackBox);

// Walks stream (as the black box opened it for export) to its end with
// writer; nested is 1 for a header or footer and changes nothing written.
// 1 when every write reached the body stream, 0 when one did not.
int16_t ExportTextStream(CFText* stream, CWPWriter* writer, int16_t nested);

// TEXT: the stream's text buffer through WriteCharacters.
void ExportText(CFText* text, CWPWriter* writer);
// The characters up to the NUL: a space as the filter writes it (0x20 or
// a code), 0x21-0x7F as they are; any other byte
// through the parameter block's code page as a WordPerfect character of
// set 1, else of the lowest set that holds it, else '_'. Nothing while
// the writer's suppress-text word is set.
void WriteCharacters(const unsigned char* characters, CWPWriter* writer);
// The comment code around a nested walk: 0xD9 0x02, the length word, the
// word 5 and the byte 5 ... the length word, 0x02 0xD9; End patches the
// first length word with the same length.
void BeginCommentCode(CWPWriter* writer);
void EndCommentCode(CWPWriter* writer);

// ---- checked writes to the body stream -----------------------------------------

// WriteCode (export mode only for single-byte codes), then a check that the
// body stream grew by exactly the code's bytes. 1 when it did; 0 when the
// code was not written or not whole. Codes whose data could not be prepared
// are not written (0).
int16_t WriteCheckedCode(CWPCode* code);
// A single-byte code, in export mode only: 1 when written (0 in import
// mode, where nothing is written).
int16_t WriteSingleByteCode(uint8_t code);
// count raw bytes to the body stream; 1 when the host took them.
int16_t WriteBodyBytes(const uint8_t* bytes, uint16_t count);
// A fixed-length code whose first data bytes are the count values, the
// rest zero. As WriteCheckedCode.
int16_t WriteFixedCode(uint8_t codeByte, const uint8_t* values, uint16_t count);
// The filter's extended-character code: character number, set.
int16_t WriteExtendedCharacter(uint8_t number, uint8_t set);
// The length word of a variable code that began at start (the bytes from
// start to here), and the same value into the code's opening length word.
// 0 when no length word can hold it (above 65,535) or a write failed:
// nothing is written then.
int16_t CloseCodeLength(uint32_t start);


// ---- lengths and column edges ---------------------------------------------------

// Twips to WordPerfect units, signed: t * 10 / 12 rounded to the nearest,
// halves away from zero (-18 twips give -15, 1 gives 1), as TwipsToWP.
int32_t TwipsToWPSigned(int32_t twips);
// Host units through whole twips (HostToTwips) to WordPerfect units, signed,
// clamped to 16 bits.
int16_t HostToWPSigned(int32_t host);
// WordPerfect units back to host units: w * 12 / 10 twips rounded as
// WPToTwips (halves away from zero), then twips * 65536 / 20, signed.
int32_t WPToHostSigned(int32_t wp);
// A signed WordPerfect length as a word of the file: below 0 gives 0.
uint16_t WPWord(int32_t wp);
// The page settings' left margin and right-margin word in twips (0
// without page settings).
uint16_t PageLeftMargin();
uint16_t PageRightMargin();
// The left and right edges of the current text column in twips: without
// text columns the page settings' left margin and right-margin word (0
// without page settings).
uint16_t ColumnLeftEdge();
uint16_t ColumnRightEdge();

// ---- the formatting the loop writes before each token ----------------------------
// Each WordPerfect filter defines these for itself (the 5.x ones in
// wordperfect/wp5/export_format.cpp).

// Changes of character formatting in force (font, attributes, colour,
// language) from the stream's change chain.
void ExportCharChanges(CFText* stream, CWPWriter* writer);
// Changes of paragraph formatting in force (tab set, indents, alignment,
// spacing) from the stream's change chain.
void ExportParaChanges(CFText* stream, CWPWriter* writer);

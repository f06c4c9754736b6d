// libqphost: runs a document filter library through its entry points (the
// import, demand-load and export roads), answers its stream and service
// callbacks, executes its command blocks into an in-memory store, and checks
// that the filter leaves the host as it found it.
//
// Everything here is usable in-process; the qphost command is a thin layer
// over it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qphost {

// ---- options ----------------------------------------------------------------

struct HostOptions {
    std::string libDir;     // filter libraries; empty: $QPHOST_LIB, else <exe dir>/../lib
    std::string appDir;     // application directory; empty: $QPHOST_APPDIR, else
                            // <exe dir>/../share/quillpad
    std::string configDir;  // profile files; empty: the application directory
    bool trace = false;     // record one trace line per command block

    // Dialog and message-box script (win16): each "ID=TEXT" answer in order,
    // and the text for the masked edit control of a password dialog.
    std::vector<std::string> answers;
    std::optional<std::string> password;

    // Parameter-block options.
    bool merge = false;                 // tag 10
    std::optional<std::string> macro;   // tag 8, at most 254 bytes
    bool firstRecordOnly = false;       // tag 21
    bool insert = false;                // tag 17 with the byte 1
    bool tableModeOff = false;          // tag 2
    bool noDemandLoad = false;          // tag 22
    uint16_t filterNumber = 0;          // tag 18 on import (export takes its own)
    int16_t codePage = 0;               // tag 19

    // Host facts the filters read.
    uint16_t baseFoundry = 522;         // object 1, property 84
    // The currency placement the service table answers: false, the symbol
    // leads the number (0); true, it follows it (1).
    bool currencyAfter = false;

    // Demand loading: the divisions GETMISSINGOBJECT is asked for, in order
    // (the last with flag bit 0). Empty: one call with an empty division name.
    std::vector<std::string> divisions;

    // The n-th CBCallNew of a road fails (1 = the first; counted from the
    // start of each road, the host's own response-fork growth included);
    // 0 = never.
    uint32_t failCallNewAt = 0;

    // Upper bound of GETFILTERTOKEN (and GETMISSINGOBJECT) calls in one road.
    uint32_t tokenCallLimit = 1000000;
};

// Directories used when the options leave them empty.
std::string DefaultLibDir();
std::string DefaultAppDir();

// ---- filters ----------------------------------------------------------------

struct FilterEntry {
    std::string name;  // the file's base name without ".so"
    std::string path;
};

// The document filters in libDir in the order they are asked: wp5filter,
// wp6filter, qpddca, kq3, kz2 (each when present), then every other *.so that
// exports OPENIMPORTFILTER, sorted by name (neither a graphics deliverable
// nor one of our own layers, libwin16, libpvgdi9 and libqphost).
std::vector<FilterEntry> ListFilters(const std::string& libDir);

// Export target from "--to FILTER[:VARIANT]" or, when `to` is empty, from the
// extension of `outPath`: .wp/.wp5 -> wp5filter:51, .wpd/.wp6 -> wp6filter,
// .rft -> qpddca:rft, .dw -> qpddca:dw. Variants: wp5filter:50 (filter number
// 122), wp5filter:51 (123, default), wp6filter (124), qpddca:rft (130,
// default), qpddca:dw (131). Any other filter takes filter number 0, or a
// decimal variant as its number. False with a message when it cannot choose.
struct ExportTarget {
    std::string filter;
    uint16_t filterNumber = 0;
};
bool ResolveExportTarget(const std::string& to, const std::string& outPath, ExportTarget* target,
                         std::string* error);

// ---- results ----------------------------------------------------------------

enum class Road : uint8_t { Import, DemandLoad, Export, Picture };

struct MessageBoxShown {
    std::string text;
    std::string caption;
    uint32_t style = 0;
    int16_t answer = 0;
};

struct RoadResult {
    bool success = false;   // the road completed and no check failed
    bool refused = false;   // the open entry point refused (or no filter accepted)
    Road road = Road::Import;
    std::string filter;     // name of the filter that ran the road
    std::string stage;      // entry point whose result ended the road; empty on success
    int16_t code = 0;       // that entry point's result (3 after a finished import)
    std::string error;      // host-side failure (library, entry point, bounded loop, options)
    std::vector<std::string> checkFailures;  // strict checks that fired, in order
    std::vector<MessageBoxShown> messages;   // message boxes shown during the road

    // The message the user would have seen: the last message box, or "".
    std::string LastMessage() const {
        return messages.empty() ? std::string() : messages.back().text;
    }
};

// ---- pictures ---------------------------------------------------------------

// The graphics filters in libDir in the order they are asked for a picture:
// wpg2imp, wpg1imp (each when present), then every other *.so that exports
// IMPORTGR, sorted by name (neither a document deliverable nor one of our
// own layers).
std::vector<FilterEntry> ListGraphicsFilters(const std::string& libDir);

// What the graphics filter wrote through its PictureInfo pointer.
struct PictureValues {
    uint16_t metafile = 0;  // the Win16 metafile handle (freed by the host)
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    uint16_t unitsPerInch = 0;
};

// The result of the picture road. `code` is the filter's 16-bit result
// (0 success; 65513, i.e. -23 as int16_t, "not a picture of this format",
// which counts as refused), `meaning` a short text for a known code.
// Where a picture embedded in a host file lies: the offset of its first
// record, and the bytes of its data (-1: up to the end of the file).
struct EmbeddedPicture {
    uint32_t offset = 16;
    int64_t size = -1;
};

struct PictureResult : RoadResult {
    PictureValues picture;
    uint32_t metafileSize = 0;  // bytes of the metafile, without the placeable header
    std::string meaning;
};

// The filter's code as the unsigned 16-bit value the graphics filters use.
inline uint16_t PictureCode(const RoadResult& r) { return static_cast<uint16_t>(r.code); }

// ---- the store --------------------------------------------------------------

// A typed value of a command argument, a response or a stored property.
struct Value {
    enum class Type : uint8_t { Word = 1, Long = 2, String = 3 };
    Type type = Type::Word;
    uint32_t number = 0;  // a word (0-65535) or a long
    std::string text;     // a string's bytes, without the terminating NUL

    static Value Word(uint16_t v) { return Value{Type::Word, v, {}}; }
    static Value Long(uint32_t v) { return Value{Type::Long, v, {}}; }
    static Value String(std::string s) { return Value{Type::String, 0, std::move(s)}; }
    bool operator==(const Value& o) const {
        return type == o.type && number == o.number && text == o.text;
    }
    bool operator!=(const Value& o) const { return !(*this == o); }
};

enum class FribKind : uint8_t {
    Text,           // verb 16
    ParaEnd,        // verb 35
    Tab,            // verb 48 without arguments
    HardSpace,      // verb 64
    Break,          // verb 59: words 7 page, 37 line, 43 column, 38 soft hyphen (34 first: flow)
    Embed,          // verb 55: an object placed in the text
    SpecialTab,     // verb 48 with (l position, w alignment, w leader, w, w)
    Mark,           // verb 68: words (kind, op), `text` the host's mark name
    Unicode,        // verb 5 with a 2-byte string
    PageNumber,     // verb 152
    DocVariable,    // verb 160
    OutlineNumber,  // verb 87
    Dde,            // verb 3
};

// One item of a text content. Text: `text` is the run as sent. Embed: `text`
// is the embedded object's name. Mark: `text` is the host's mark name.
// `words` holds the numeric arguments of the verb (words and longs, in
// order); `args` every argument as sent (empty for Text).
struct Frib {
    FribKind kind = FribKind::Text;
    std::string text;
    std::vector<uint32_t> words;
    std::vector<Value> args;
};

// A value in force at a text position, and whether the position holds it
// itself (local) or takes it from a style or the defaults.
struct PositionValue {
    Value value;
    bool local = false;
};

// How a content is selected at the moment.
enum class ContentAccess : uint8_t { None, Write, Read };

struct RootEntry {
    uint16_t kind = 0;
    std::string name;
};

// Selection paths: the selected objects from the outermost, joined by '/'.
// Each is the object number, then ":NAME" when selected by name, or
// "(A,B,...)" when selected by numbers, e.g. "522/84/18:Text1", "6(24,3)";
// ids that do not address (SELECT(28, 1)) are left out, and a view (543)
// adds nothing. The empty path is the document itself (nothing selected).

// ---- the host ---------------------------------------------------------------

class Session;

class Host {
public:
    explicit Host(HostOptions options = HostOptions());
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The options with the directories resolved.
    const HostOptions& options() const;

    std::vector<FilterEntry> Filters() const;

    // The options checked whole, before any road runs: the application
    // directory exists and holds its code-set tables, and every dialog
    // answer is well formed. "" when they are; else what is wrong.
    std::string CheckOptions() const;

    // `path` names a file an import road of this host opened (its document
    // or a side file), by device and inode; Export refuses to write one.
    bool IsImportInput(const std::string& path) const;

    // The import road on `file` with the named filter (a name from Filters(),
    // or a path to a library), or, with an empty name, with the first filter
    // in order whose OPENIMPORTFILTER accepts it. When the filter writes the
    // black-box record back, the demand-load road runs instead of the token
    // loop. Commands go into the store, which keeps what earlier roads built.
    RoadResult Import(const std::string& file, const std::string& filter = std::string());

    // The export road into `out` with the named filter and filter number; the
    // filter reads the store as it stands. The filter writes a unique staging
    // file beside `out`, which replaces `out` only on success; on failure no
    // output file is left (an existing file is left as it was).
    RoadResult Export(const std::string& out, const std::string& filter, uint16_t filterNumber);

    std::vector<FilterEntry> GraphicsFilters() const;

    // The picture road: the graphics filter's GETFILTERINFO gives a
    // preferences handle, IMPORTGR (IMPORTEMBEDDEDGR with `embedded`: `in`
    // open as an input stream of the rendering library, its handle, the
    // picture's offset and data size from `place`) imports `in`, and the metafile it
    // returns is written to `out` as a placeable metafile and freed. With an
    // empty `filter`, the graphics filters are asked in order until one does
    // not answer "not a picture of this format". Strict checks: the metafile
    // handle of a success is a live metafile with a sound header, the
    // preferences handle can be freed, and the filter leaves no global,
    // local or metafile handle behind. On failure no output file is left (an
    // existing file is left as it was). The store is not touched.
    PictureResult ImportPicture(const std::string& in, const std::string& out,
                                const std::string& filter = std::string(), bool embedded = false,
                                const EmbeddedPicture& place = EmbeddedPicture());

    // Trace lines of every command block since the host was made (with
    // options().trace). Format of a line: two spaces per selection depth
    // before the command; the verb's name (SELECT, TEXT, ..., or VERB<n>);
    // each argument after the verb, preceded by one space: a word in decimal,
    // a long in unsigned decimal followed by 'L', a string in double quotes
    // with \" \\ and \xNN (two upper-case hex digits) for bytes below 0x20
    // and from 0x7F on; then, when the host wrote responses, " ->" and each
    // response the same way; then, when the answer is not 1, " = " and the
    // answer. A block that cannot be decoded gives "MALFORMED <reason> = 0".
    const std::vector<std::string>& Trace() const;
    void ClearTrace();

    // Read access to the store's object tree (text positions are read with
    // CharacterValue and ParagraphValue below).
    std::vector<std::string> ContentNames() const;  // in creation order
    const std::vector<Frib>* ContentFribs(const std::string& name) const;  // null: none
    std::vector<RootEntry> Roots() const;            // in the order marked
    std::vector<std::string> Paths() const;          // every path holding properties, sorted
    const Value* Property(const std::string& path, uint16_t property) const;
    std::map<uint16_t, Value> Properties(const std::string& path) const;
    const Value* ArrayProperty(const std::string& path, uint16_t property, uint16_t index) const;
    // Verbs and forms the store does not model, each once: "NAME @ PATH",
    // and unset properties read: "GETPROP P @ PATH".
    const std::vector<std::string>& Unmodelled() const;
    // Empties the store (a new document).
    void ClearDocument();

    // ---- the document model ----
    //
    // Object paths inside a text position (the `objectPath` arguments): the
    // object numbers from the position down, joined by '/'. Character
    // objects: "28" font, "28/53" text colour, "28/99" background colour,
    // "28/40" font info, "463" text attributes, "462" language, "196"
    // revision; "" is the position itself (39 character style). Paragraph
    // objects: "146" alignment, "118" indent, "174" spacing, "414" breaks,
    // "37" paragraph lines, "37/76" border, "37/76/384" (385 top, 386 right,
    // 387 bottom) a side, "37/76/384/53" its colour, "37/82" shadow,
    // "37/82/53", "152" ruler, "432", "355"; "" is the paragraph itself (9
    // paragraph style). A SELECT of 543 (the font's local view) is not part
    // of a path: "28/543/53" is stored as "28/53". Ids after an object
    // number (SELECT(28, 1)) are not part of the path either.

    // The canonical dump and the plain-text view (host/model/DUMP.md); the
    // view reads its symbol tables from options().appDir.
    std::string Dump() const;
    std::string TextView() const;
    // The text view handed to sink in pieces of whole lines.
    void WriteTextView(const std::function<void(std::string_view)>& sink) const;

    // The value in force at frib `frib` (0-based) of content `content` for a
    // character object path and property: local, then the character style,
    // then the paragraph style (of the paragraph the frib belongs to), then
    // the document defaults; nullopt when nothing applies or there is no
    // such frib. The answer is what a GET at that position answers.
    std::optional<PositionValue> CharacterValue(const std::string& content, size_t frib,
                                                const std::string& objectPath,
                                                uint16_t property) const;
    // The same for paragraph `paragraph` and a paragraph object path:
    // paragraph i is the one the i-th paragraph end (verb 35) closed, and
    // the number of ends names the paragraph being written after the last
    // one. Object path "" answers the paragraph's own properties (9, 414)
    // and the derived 98 (0 when it holds paragraph formatting of its own)
    // and 93 (1 when it holds a ruler).
    std::optional<PositionValue> ParagraphValue(const std::string& content, size_t paragraph,
                                                const std::string& objectPath,
                                                uint16_t property) const;
    // Number of paragraphs of a content: its paragraph ends, plus one when
    // fribs follow the last end.
    size_t ParagraphCount(const std::string& content) const;

    // Puts the read cursor of a content on frib `frib` (0 <= frib <= number
    // of fribs; the end stands for the content's closing paragraph end).
    // Selections of the content for reading answer from the snapshots there.
    // False for an unknown content or a frib past the end.
    //
    // Reading and writing: a selection of a content is for writing unless
    //  - the filter sets property 408 to 1 on it: it is opened for reading
    //    and its cursor goes to the first frib, unless SetReadCursor placed
    //    the cursor since the content was last opened (408 = 0 closes it);
    //  - or, in an export conversion (the export road, or a Session made
    //    with import = false), the content has a read cursor when it is
    //    selected.
    // Cursors are dropped when a conversion starts. While a content is read,
    // position objects answer from the snapshots at the cursor, and writing
    // to it (text, properties) is a check failure.
    bool SetReadCursor(const std::string& content, size_t frib);
    std::optional<size_t> ReadCursor(const std::string& content) const;
    // Whether the content is selected now (innermost selection of it), and how.
    ContentAccess Access(const std::string& content) const;

    struct Impl;

private:
    friend class Session;
    std::unique_ptr<Impl> impl_;
};

// ---- in-process conversions -------------------------------------------------

// A conversion against a Host's store without a filter library, for tests
// that build the framework's black box themselves: the parameter block (the
// HostOptions apply) and both callback tables are made, win16 is prepared as
// for a road, and this becomes the current conversion, so command blocks go
// to the host's store (and its trace when options().trace is set). One
// Session at a time per process.
class Session {
public:
    explicit Session(Host& host, bool import = true);
    ~Session();  // frees what Finish did not
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The HGLOBAL to pass as CFBlackBox(Window(), ParamBlock(), 0, import).
    uint16_t ParamBlock() const;
    // The window handle value the host passes to the open entry points.
    uint16_t* Window();
    // Check failures so far (malformed blocks, misuse), without ending.
    std::vector<std::string> Failures() const;
    // Ends the conversion: the strict checks (selection depth 0, every
    // CBCallNew block freed), then every check failure of the session in
    // order (empty = fine). Later calls return an empty list. Call it after
    // the black box is deleted: its command buffer holds CBCallNew blocks
    // until then.
    std::vector<std::string> Finish();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace qphost

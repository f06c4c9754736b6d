/*
 * Takes 5.x sample files through a fresh host and gathers what tests compare: the road's result,
 * the text view and the text blocks outside the body. To find those blocks, the import reads table
 * cells out of the host's dump by indentation, leaves them and the main content out, and flattens
 * the remaining contents to words. The file also finds the samples and their passwords, runs
 * wpd2text as a second reader, and turns a plain document into a password-protected one.
 */
#include "tests/wp5samples/wp5_samples.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "host/model/text_view.h"
#include "tests/common/run_tool.h"

namespace wp5samples {

namespace fs = std::filesystem;

namespace {


// The main body: the first content marked as a root, else the first made.
std::string MainContent(const qphost::Host& host) {
    // A root entry may name a content the host does not hold, so the name counts only when its
    // fribs exist.
    for (const qphost::RootEntry& r : host.Roots()) {
        if (r.kind == 106 && host.ContentFribs(r.name) != nullptr) return r.name;
    }
    // Relies on the names coming in creation order; with no contents at all the result is an empty
    // name.
    const std::vector<std::string> names = host.ContentNames();
    return names.empty() ? std::string() : names.front();
}

// Kept at file scope because SamplePassword returns its address.
const std::string kHello = "HELLO";

// A line of blanks only has no first non-blank, so the result is capped at the line's length;
// otherwise the compare calls in CellContents would get a position past the end and throw.
size_t Indent(const std::string& line) { return std::min(line.find_first_not_of(' '), line.size()); }

// The contents of each table's cells in the order of the canonical dump
// (row by row): every `content "NAME"` line inside the subtree of a cell
// node "6(25,ROW,COLUMN)" of the table's node "6:NAME".
using TableCells = std::map<std::string, std::vector<std::string>>;
// One pass over the dump, with indentation as the only guide to nesting. A table without any cell
// content gets no entry in the map.
TableCells CellContents(const std::string& dump) {
    TableCells tables;
    std::istringstream in(dump);
    std::string table;
    // npos means that the pass is not inside a table or a cell.
    size_t tableIndent = std::string::npos, cellIndent = std::string::npos;
    const std::string mark = "content \"";
    for (std::string line; std::getline(in, line);) {
        const size_t indent = Indent(line);
        // Closing comes before the line is classified: a sibling cell at the same indent must end
        // the old cell before it opens its own.
        if (cellIndent != std::string::npos && indent <= cellIndent) cellIndent = std::string::npos;
        if (tableIndent != std::string::npos && indent <= tableIndent) tableIndent = std::string::npos;
        const size_t space = line.find(' ', indent);
        if (line.compare(indent, 7, "6:Table") == 0 && space != std::string::npos &&
            line.compare(space, 7, " layout") == 0) {
            // The name starts after "6:". For "    6:Table3 layout" indent is 4 and space is 12,
            // so substr(6, 6) gives "Table3".
            table = line.substr(indent + 2, space - indent - 2);
            tableIndent = indent;
            continue;
        }
        if (tableIndent != std::string::npos && line.compare(indent, 5, "6(25,") == 0) {
            // Only the outermost cell node sets the indent, so a cell node deeper inside does not
            // shorten the subtree.
            if (cellIndent == std::string::npos) cellIndent = indent;
            continue;
        }
        if (cellIndent != std::string::npos && line.compare(indent, mark.size(), mark) == 0) {
            const size_t end = line.find('"', indent + mark.size());
            if (end != std::string::npos) {
                tables[table].push_back(line.substr(indent + mark.size(), end - indent - mark.size()));
            }
        }
    }
    return tables;
}

// The words of a content: its text runs, paragraphs, tabs and breaks as
// blanks, and the cells of a table placed in it.
std::string ContentText(const qphost::Host& host, const std::string& name, const TableCells& tables,
                        size_t depth = 0) {
    std::string text;
    const std::vector<qphost::Frib>* fribs = host.ContentFribs(name);
    // The depth limit ends the recursion should a cell's content embed its own table.
    if (fribs == nullptr || depth > 8) return text;
    for (const qphost::Frib& f : *fribs) {
        switch (f.kind) {
        case qphost::FribKind::Text: text += qphost::AnsiToUtf8(f.text); break;
        case qphost::FribKind::ParaEnd:
        case qphost::FribKind::Tab:
        case qphost::FribKind::SpecialTab:
        case qphost::FribKind::HardSpace:
        case qphost::FribKind::Break: text += ' '; break;
        case qphost::FribKind::Embed: {
            // An embed whose name is no known table adds nothing. The blanks around each cell keep
            // words of neighbouring cells apart: cells "a" and "b" give " a  b ".
            auto t = tables.find(f.text);
            if (t == tables.end()) break;
            for (const std::string& cell : t->second) text += ' ' + ContentText(host, cell, tables, depth + 1) + ' ';
            break;
        }
        default: break;
        }
    }
    return text;
}

}  // namespace

qptest::ShownCharacters Wp5Shown() {
    return qptest::ShownCharacters(QP_APP_DIR, "qpd1252.cst", {"qpd-103.cst", "qpd-104.cst"}, 33);
}

qphost::HostOptions Options(const std::string& configDir, const std::string* password) {
    qphost::HostOptions options;
    options.libDir = QP_LIB_DIR;
    options.appDir = QP_APP_DIR;
    options.configDir = configDir;
    if (password != nullptr) options.password = *password;
    return options;
}

// Everything is read before the local host goes away. A failed import does not return early, so
// callers must look at road.success before they rely on the text or blocks.
Wp5Import ImportWp5(const std::string& path, const std::string& configDir, const std::string* password) {
    qphost::Host host(Options(configDir, password));
    Wp5Import out;
    out.road = host.Import(path, "wp5filter");
    out.text = host.TextView();
    const std::string main = MainContent(host);
    const TableCells tables = CellContents(host.Dump());
    std::set<std::string> cells;
    for (const auto& t : tables) cells.insert(t.second.begin(), t.second.end());
    for (const std::string& name : host.ContentNames()) {
        if (name == main || cells.count(name)) continue;
        out.blocks.push_back(Block{name, ContentText(host, name, tables)});
    }
    return out;
}

Wp5Convert ConvertWp5(const std::string& in, const std::string& out, const std::string& configDir,
                      const std::string* password) {
    qphost::Host host(Options(configDir, password));
    Wp5Convert r;
    r.import = host.Import(in, "wp5filter");
    // The same host does both steps, as the export writes the document it has just imported. After
    // a failed import, exported keeps its initial state.
    if (r.import.success) r.exported = host.Export(out, "wp5filter", 123);
    return r;
}

bool HaveSamples() { return fs::is_directory(SamplePath("wp5")); }

std::string SamplePath(const std::string& relative) {
    return std::string(QP_SAMPLES_DIR) + "/" + relative;
}

std::vector<std::string> Samples() {
    std::vector<std::string> files;
    std::error_code ec;
    // With ec a missing folder yields an empty range instead of an exception. Directory order is
    // unspecified, hence the sort below.
    for (const auto& e : fs::directory_iterator(SamplePath("wp5"), ec)) {
        if (e.is_regular_file() && e.path().extension() == ".wp") {
            files.push_back("wp5/" + e.path().filename().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The pointer refers to a constant of this file; callers must not free it.
const std::string* SamplePassword(const std::string& relative) {
    return relative == "wp5/encrypted-51.wp" ? &kHello : nullptr;
}



// A filter's refusal is not a fault here: a road that failed with only a code gives "", so callers
// check success and code themselves.
std::string RoadFault(const qphost::RoadResult& r) {
    if (!r.error.empty()) return "host error: " + r.error;
    if (!r.checkFailures.empty()) return "check failed: " + r.checkFailures.front();
    return std::string();
}


// The output names are fixed, so calls that share a directory overwrite each other's files. *text
// is left alone when the tool fails.
bool OracleText(const std::string& file, const std::string& dir, std::string* text,
                const std::string* password) {
    std::vector<std::string> argv = {"wpd2text"};
    if (password != nullptr) argv.insert(argv.end(), {"--password", *password});
    argv.push_back(file);
    qptest::ToolOptions options;
    options.stdoutFile = dir + "/oracle.txt";
    options.stderrFile = dir + "/oracle.log";
    if (!qptest::RunTool(argv, options).Ok()) return false;
    *text = ReadFile(options.stdoutFile);
    return true;
}

// Rotates right by one bit, then XORs the character into the high byte. "AB" gives 0x4100 after
// 'A', 0x2080 after the rotation and 0x6280 after 'B'. Case is not folded here, so the caller
// passes upper case.
uint16_t PasswordChecksum(const std::string& password) {
    uint16_t h = 0;
    for (const char c : password) {
        h = static_cast<uint16_t>((h >> 1) | (h << 15));
        h = static_cast<uint16_t>(h ^ (static_cast<unsigned char>(c) << 8));
    }
    return h;
}

std::string Encrypt(const std::string& plain, const std::string& password) {
    std::string key = password;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
    }
    std::string out = plain;
    // A text shorter than the prefix has nowhere to keep the checksum, and an empty key would make
    // k % n divide by zero; both come back unchanged.
    if (out.size() < 16 || key.empty()) return out;
    const uint16_t sum = PasswordChecksum(key);
    out[12] = static_cast<char>(sum >> 8);
    out[13] = static_cast<char>(sum & 0xFF);
    const size_t n = key.size();
    for (size_t k = 0; 16 + k < out.size(); ++k) {
        // The key repeats while a counter starting at n + 1 wraps at 256. For "AB" the stream
        // begins 0x41 ^ 3 = 0x42, 0x42 ^ 4 = 0x46, 0x41 ^ 5 = 0x44.
        const unsigned char stream =
            static_cast<unsigned char>(static_cast<unsigned char>(key[k % n]) ^ ((n + 1 + k) & 0xFF));
        out[16 + k] = static_cast<char>(static_cast<unsigned char>(out[16 + k]) ^ stream);
    }
    return out;
}

}  // namespace wp5samples

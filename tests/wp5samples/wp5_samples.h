// Runs the real wp5filter.so through the host's roads on the real samples
// and keeps what the tests look at; runs the independent reader (wpd2text)
// on a file; encrypts a document as a password-protected 5.x file.
#pragma once

#include "tests/common/files.h"

#include <cstdint>
#include <string>
#include <vector>

#include "host/qphost.h"
#include "tests/common/plain_words.h"

namespace wp5samples {

// One block of text the host holds apart from the body: a note, header,
// footer, comment or box text, as the words of its content.
struct Block {
    std::string content;
    std::string text;  // UTF-8, paragraphs and tabs as blanks
};

struct Wp5Import {
    qphost::RoadResult road;
    std::string text;           // the host's plain-text view
    // Every content but the main body and the table cells (which the text
    // view shows in place), in creation order.
    std::vector<Block> blocks;
};

// The characters the host shows of a 5.x document: those of code page 1252
// and of the sets 3 and 4 (symbol typeface code = character number + 33),
// from the build's application folder.
qptest::ShownCharacters Wp5Shown();

// The host's options for the real filters: the build's library and
// application folders, profiles in `configDir`, the password dialog
// answered with `password` when given.
qphost::HostOptions Options(const std::string& configDir, const std::string* password = nullptr);

// Imports `path` with wp5filter, answering a password dialog with `password`
// when given. `configDir` holds the profile files (a test's temporary folder).
Wp5Import ImportWp5(const std::string& path, const std::string& configDir,
                    const std::string* password = nullptr);

// Imports `in` and exports the document into `out` with wp5filter (5.1).
struct Wp5Convert {
    qphost::RoadResult import;
    qphost::RoadResult exported;
};
Wp5Convert ConvertWp5(const std::string& in, const std::string& out, const std::string& configDir,
                      const std::string* password = nullptr);

// The samples of QP_SAMPLES_DIR/wp5, sorted ("wp5/NAME.wp"); empty when the
// folder is missing.
std::vector<std::string> Samples();
bool HaveSamples();
std::string SamplePath(const std::string& relative);
// The password a sample was saved with, or null.
const std::string* SamplePassword(const std::string& relative);

using qptest::ReadFile;
using qptest::WriteFile;

// The fault of a road, or "": a host error or a strict check that fired.
std::string RoadFault(const qphost::RoadResult& r);

// Whether `tool` is on PATH.
using qptest::OnPath;
// The reader's text of `file` (with `--password` when given); false when it
// fails. Its messages go to a file of `dir`.
bool OracleText(const std::string& file, const std::string& dir, std::string* text,
                const std::string* password = nullptr);

// The 16-bit checksum of a password as a 5.x prefix keeps it.
uint16_t PasswordChecksum(const std::string& password);
// A plain 5.x file as it is when saved with `password` (upper case): the
// checksum in prefix bytes 12 (high) and 13 (low), every byte after the
// 16-byte prefix XOR the key stream.
std::string Encrypt(const std::string& plain, const std::string& password);

}  // namespace wp5samples

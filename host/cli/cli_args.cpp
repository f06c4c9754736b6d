/*
 * Turns the words of the command line into a CliArgs. One loop stores each option, the command and
 * the file names; rules that involve several of them are checked after the loop, so options may
 * stand before, between or after the other words. The first problem found writes a message and
 * ends parsing with false. Help and version requests end it at once with true, skipping the later
 * words and checks.
 */
#include "host/cli/cli_args.h"

#include <cstdint>

namespace qphost {
namespace {

// A decimal number of at most `max`, with a message otherwise.
bool ParseNumber(const std::string& option, const std::string& text, uint64_t max, uint64_t* value,
                 std::string* error) {
    uint64_t v = 0;
    // Ten characters hold at most 9999999999, which fits v easily. Leading zeros count towards the
    // ten. For a longer text v may wrap in the loop, but ok is already false by then.
    bool ok = !text.empty() && text.size() <= 10;
    for (char c : text) {
        if (c < '0' || c > '9') ok = false;
        else v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (!ok || v > max) {
        *error = option + " takes a number from 0 to " + std::to_string(max);
        return false;
    }
    *value = v;
    return true;
}

}  // namespace

// Adjacent literals join into one static string, so the caller frees nothing. main prints it on
// stdout for help and on stderr after a usage error.
const char* CliUsage() {
    return "usage: qphost import FILE [--filter NAME] [--dump|--text|--trace] [options]\n"
           "       qphost convert IN OUT [--to FILTER[:VARIANT]] [--filter NAME] [options]\n"
           "       qphost picture IN OUT [--filter NAME] [--embedded [--offset N] [--size N]]\n"
           "                      [options]\n"
           "       qphost filters [--lib DIR]\n"
           "       qphost --help | --version\n"
           "options:\n"
           "  --lib DIR         filter libraries (default $QPHOST_LIB, else <exe>/../lib)\n"
           "  --appdir DIR      application directory (default $QPHOST_APPDIR,\n"
           "                    else <exe>/../share/quillpad)\n"
           "  --config DIR      profile files (default: the application directory)\n"
           "  --dump            import: print the canonical dump of the document\n"
           "  --text            import: print the document's plain text (UTF-8)\n"
           "  --trace           print one line per command block\n"
           "                    (--dump, --text and --trace exclude one another)\n"
           "  --merge           merge (parameter block tag 10)\n"
           "  --macro TEXT      macro parameters (tag 8)\n"
           "  --first-record    first record only (tag 21)\n"
           "  --insert          insert mode (tag 17)\n"
           "  --table-off       table mode off (tag 2)\n"
           "  --no-demand-load  no demand loading (tag 22)\n"
           "  --division NAME   a division to demand-load (repeatable)\n"
           "  --password TEXT   the answer to a password dialog\n"
           "  --answer ID=TEXT  a dialog or message-box answer (repeatable)\n"
           "  --embedded        picture: import as a picture embedded in a document, read\n"
           "                    from IN held open as an input stream\n"
           "  --offset N        embedded: the picture's first record (default 16)\n"
           "  --size N          embedded: the bytes of its data (default: the rest of IN)\n"
           "picture writes OUT as a placeable metafile; filters lists the document\n"
           "filters, then, after an empty line, the graphics filters.\n";
}

// out is reset first, so nothing from an earlier call survives in it. When the result is false,
// out may be partly filled and should not be used.
bool ParseCli(const std::vector<std::string>& args, CliArgs* out, std::string* error) {
    *out = CliArgs();
    bool haveCommand = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as the option's value and moves i past it, so the loop does not read
        // it again. The word is taken whatever it looks like: "--filter --dump" names a filter
        // "--dump" and sets no view.
        auto value = [&](std::string* into) {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return false;
            }
            *into = args[++i];
            return true;
        };
        HostOptions& o = out->options;
        std::string text;
        // Wins over whatever follows, but a faulty word before it has already ended parsing.
        if (a == "--help" || a == "-h") {
            out->command = CliArgs::Command::kHelp;
            return true;
        } else if (a == "--version") {
            out->command = CliArgs::Command::kVersion;
            return true;
        } else if (a == "--lib") {
            if (!value(&o.libDir)) return false;
        } else if (a == "--appdir") {
            if (!value(&o.appDir)) return false;
        } else if (a == "--config") {
            if (!value(&o.configDir)) return false;
        } else if (a == "--filter") {
            if (!value(&out->filter)) return false;
        } else if (a == "--to") {
            if (!value(&out->to)) return false;
        } else if (a == "--macro") {
            if (!value(&text)) return false;
            // macro also records whether it was given at all, so the value is read into a plain
            // string first and then assigned.
            o.macro = text;
        } else if (a == "--password") {
            if (!value(&text)) return false;
            o.password = text;
        } else if (a == "--answer") {
            if (!value(&text)) return false;
            // Only the presence of "=" is tested; the word is stored unsplit, in command-line
            // order.
            if (text.find('=') == std::string::npos) {
                *error = "--answer takes ID=TEXT";
                return false;
            }
            o.answers.push_back(text);
        } else if (a == "--division") {
            if (!value(&text)) return false;
            o.divisions.push_back(text);
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--dump" || a == "--text") {
            const CliArgs::View view = a == "--dump" ? CliArgs::View::kDump : CliArgs::View::kText;
            // Giving the same view twice is accepted; only a mix of the two is refused.
            if (out->view != CliArgs::View::kNone && out->view != view) {
                *error = "--dump and --text exclude one another";
                return false;
            }
            out->view = view;
        } else if (a == "--embedded") {
            out->embedded = true;
        } else if (a == "--offset" || a == "--size") {
            uint64_t n = 0;
            // The limit, 2147483647, makes both casts below lossless; 2147483648 is refused with a
            // message.
            if (!value(&text) || !ParseNumber(a, text, 0x7FFFFFFF, &n, error)) return false;
            if (a == "--offset") out->place.offset = static_cast<uint32_t>(n);
            else out->place.size = static_cast<int64_t>(n);
            // Remembered separately because the stored values cannot show it: "--offset 16" merely
            // repeats the default, yet still needs --embedded.
            out->placeGiven = true;
        } else if (a == "--merge") {
            o.merge = true;
        } else if (a == "--first-record") {
            o.firstRecordOnly = true;
        } else if (a == "--insert") {
            o.insert = true;
        } else if (a == "--table-off") {
            o.tableModeOff = true;
        } else if (a == "--no-demand-load") {
            o.noDemandLoad = true;
        } else if (a.size() > 1 && a[0] == '-') {
            *error = "unknown option " + a;
            return false;
        } else if (!haveCommand) {
            // The first word that is no option is the command, and later ones are files. A lone
            // "-" is not treated as an option, so it can stand as a file name.
            haveCommand = true;
            if (a == "import") {
                out->command = CliArgs::Command::kImport;
            } else if (a == "convert") {
                out->command = CliArgs::Command::kConvert;
            } else if (a == "picture") {
                out->command = CliArgs::Command::kPicture;
            } else if (a == "filters") {
                out->command = CliArgs::Command::kFilters;
            } else {
                *error = "unknown command " + a;
                return false;
            }
        } else {
            out->files.push_back(a);
        }
    }
    // command starts as kHelp, so without this test an empty command line would pass as a request
    // for help.
    if (!haveCommand) {
        *error = "no command";
        return false;
    }
    // Files needed by the command; the final 0 is for filters, since help and version have already
    // returned.
    const size_t wanted = out->command == CliArgs::Command::kImport    ? 1
                          : out->command == CliArgs::Command::kConvert ? 2
                          : out->command == CliArgs::Command::kPicture ? 2
                                                                       : 0;
    // "convert a.doc" has one file where two are wanted and is refused. RunImport, RunConvert and
    // RunPicture index files without checking, so they depend on this test.
    if (out->files.size() != wanted) {
        *error = "wrong number of files";
        return false;
    }
    if (out->view != CliArgs::View::kNone) {
        if (out->command != CliArgs::Command::kImport) {
            *error = "--dump and --text are for import";
            return false;
        }
        // Checked after the loop because --trace may come before or after the view option.
        if (out->options.trace) {
            *error = "--trace excludes --dump and --text";
            return false;
        }
    }
    if (out->embedded && out->command != CliArgs::Command::kPicture) {
        *error = "--embedded is for picture";
        return false;
    }
    // A place means something only for an embedded picture, and the test above has already tied
    // --embedded to the picture command.
    if (out->placeGiven && !out->embedded) {
        *error = "--offset and --size are for --embedded";
        return false;
    }
    if (out->command == CliArgs::Command::kPicture && out->options.trace) {
        *error = "--trace is not for picture";
        return false;
    }
    if (!out->to.empty() && out->command != CliArgs::Command::kConvert) {
        *error = "--to is for convert";
        return false;
    }
    // The limit counts bytes, not characters, so a non-ASCII letter in UTF-8 uses up two or more.
    // 254 bytes pass and 255 are refused; a macro that was not given skips the test.
    if (out->options.macro && out->options.macro->size() > 254) {
        *error = "--macro takes at most 254 bytes";
        return false;
    }
    return true;
}

}  // namespace qphost

// dcagen OUTDIR: writes every DCA fixture into OUTDIR with a listing of its
// bytes (NAME.txt) and a README of what each holds.
#include <cstdio>
#include <fstream>

#include "tools/dcagen/dca_fixtures.h"
#include "tools/dcagen/dca_walk.h"

namespace {

// Binary mode keeps line-end bytes in a fixture from being translated. A file that cannot be
// opened leaves the stream failed, so the insertion does nothing and the result is false.
bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dcagen OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::string readme =
        "# DCA fixtures\n\nWritten by tools/dcagen (`dcagen DIR`); each is clean for dcawalk and comes with a\n"
        "listing of its bytes (NAME.txt). Unless its line says otherwise, each opens with a begin prefix,\n"
        "E2 05, the PMF and the number field 100 and ends with the end prefix; a DW file holds the same in\n"
        "records. The later lines show sound behaviours: what the import makes of each is said there.\n\n";
    int result = 0;
    for (const dcagen::Fixture& f : dcagen::Fixtures()) {
        const std::string bytes = f.doc.File();
        const dcagen::WalkReport report = dcagen::Walk(bytes);
        // A fixture with faults is still written and listed below, and the loop goes on; only the
        // exit status 1 records it.
        if (!report.Clean()) {
            std::fprintf(stderr, "dcagen: %s is not clean:\n%s", f.file.c_str(), dcagen::Describe(report).c_str());
            result = 1;
        }
        // The listing is tried only once the fixture itself is written. A failure here ends the
        // run at once with 2, even if an earlier fixture had set 1, and the README is then not
        // written.
        if (!Write(dir + "/" + f.file, bytes) || !Write(dir + "/" + f.file + ".txt", f.doc.Listing())) {
            std::fprintf(stderr, "dcagen: cannot write into %s\n", dir.c_str());
            return 2;
        }
        readme += "- `" + f.file + "`: " + f.holds + "\n";
    }
    if (!Write(dir + "/README.md", readme)) return 2;
    return result;
}

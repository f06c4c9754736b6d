// dcawalk FILE...: checks each DCA file (see dca_walk.h) and prints
// "FILE: clean" or its faults; exit 0 when every file is clean, 1 when one
// is not, 2 on a usage or read error.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/dcagen/dca_walk.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dcawalk FILE...\n");
        return 2;
    }
    int result = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "dcawalk: cannot read %s\n", argv[i]);
            return 2;
        }
        std::stringstream bytes;
        bytes << in.rdbuf();
        const dcagen::WalkReport report = dcagen::Walk(bytes.str());
        std::cout << argv[i] << ": " << (report.dialect.empty() ? "?" : report.dialect) << " "
                  << dcagen::Describe(report) << (report.Clean() ? "\n" : "");
        if (!report.Clean()) result = 1;
    }
    return result;
}

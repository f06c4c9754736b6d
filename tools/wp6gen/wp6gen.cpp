// wp6gen: writes the project's WordPerfect 6.0 example and fixtures.
//
//   wp6gen letter OUT.wpd     examples/letter.wpd
//   wp6gen fixtures DIR       every fixture of tests/fixtures/wp6 into DIR
//
// The committed files are what `make demo` converts and the filter's tests
// read; a test checks that this program still writes exactly those bytes,
// so a change here goes together with new committed files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/wp6gen/wp6_documents.h"

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "wp6gen: cannot write %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written) {
        std::fprintf(stderr, "wp6gen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "letter") == 0) return Write(argv[2], wp6rec::Letter()) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "fixtures") == 0) {
        for (const wp6rec::NamedDocument& d : wp6rec::Fixtures()) {
            if (!Write(std::string(argv[2]) + "/" + d.name, d.build())) return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: wp6gen letter OUT.wpd\n       wp6gen fixtures DIR\n");
    return 2;
}

// The command line and the output file of a picture generator:
//   NAME COUNT OUT
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qpbench {

// COUNT from argv[1], a whole number from 1 to max; false with a message.
inline bool ParseCount(int argc, char** argv, const char* name, unsigned long long max,
                       unsigned long long* count) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PRIMITIVES OUT.wpg\n", name);
        return false;
    }
    char* end = nullptr;
    errno = 0;
    *count = std::strtoull(argv[1], &end, 10);
    if (errno != 0 || end == argv[1] || *end != '\0' || argv[1][0] == '-' || *count == 0 || *count > max) {
        std::fprintf(stderr, "%s: PRIMITIVES must be a whole number from 1 to %llu\n", name, max);
        return false;
    }
    return true;
}

// Writes bytes to path; 0, or 1 with a message and no file left.
inline int WriteOutput(const char* name, const char* path, const std::vector<uint8_t>& bytes) {
    std::FILE* out = std::fopen(path, "wb");
    bool ok = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out != nullptr) ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write %s\n", name, path);
        std::remove(path);
        return 1;
    }
    return 0;
}

}  // namespace qpbench

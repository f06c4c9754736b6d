// Files a road writes and the files it reads.
//
// An output is written to a staging file beside it and moved into place only
// when it is complete. The staging file is made unique in the output's
// directory (mkstemp), so that two runs never share one and a file of the
// user's is never taken for it; the only file ever removed is that staging
// file. A staging file that has vanished when the output is committed is an
// error, not an empty output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qphost {

class StagedOutput {
public:
    explicit StagedOutput(std::string out);
    ~StagedOutput();
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    // Empty when the staging file was made; else "cannot write OUT: reason".
    const std::string& error() const { return error_; }
    const std::string& path() const { return staging_; }

    // Moves the staging file to the output, with the mode a new file of the
    // user's would get. False with "cannot write OUT: reason".
    bool Commit(std::string* error);

private:
    std::string out_;
    std::string staging_;
    std::string error_;
    bool committed_ = false;
};

// "" when a file can be created beside `out` (and `out` is not a directory);
// else "cannot write OUT: reason". Leaves nothing behind.
std::string CheckWritable(const std::string& out);

// A file by device and inode, so that a hard link or another spelling of a
// path is the same file.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity& o) const { return device == o.device && inode == o.inode; }
};

// False when `path` does not name an existing file.
bool IdentifyFile(const std::string& path, FileIdentity* id);

// Both paths name one existing file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace qphost

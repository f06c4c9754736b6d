/*
 * Writes an output so that its old content stays until the new one is complete. The constructor
 * makes a uniquely named file in the output's directory, the caller fills it through path(), and
 * Commit renames it over the output. Staying in one directory keeps the rename on one file system.
 * An empty staging_ means there is nothing to commit or remove.
 */
#include "host/driver/staged_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qphost {
namespace {

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string CannotWrite(const std::string& out, int error) {
    return "cannot write " + out + ": " + std::strerror(error);
}

// A new file in the directory of `out`; -1 with errno set when none can be made.
int MakeStaging(const std::string& out, std::string* path) {
    // Caught here, because the rename in Commit would fail on a directory only after all the work.
    struct stat st;
    if (::stat(out.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    *path = DirectoryOf(out) + "/.qphost-XXXXXX";
    return ::mkostemp(path->data(), O_CLOEXEC);
}

mode_t NewFileMode() {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

StagedOutput::StagedOutput(std::string out) : out_(std::move(out)) {
    const int fd = MakeStaging(out_, &staging_);
    if (fd < 0) {
        error_ = CannotWrite(out_, errno);
        staging_.clear();
        return;
    }
    const bool moded = ::fchmod(fd, NewFileMode()) == 0;
    // Kept because close may change errno.
    const int saved = errno;
    ::close(fd);
    if (!moded) {
        error_ = CannotWrite(out_, saved);
        ::unlink(staging_.c_str());
        staging_.clear();
    }
}

StagedOutput::~StagedOutput() {
    if (!committed_ && !staging_.empty()) ::unlink(staging_.c_str());
}

bool StagedOutput::Commit(std::string* error) {
    if (staging_.empty()) {
        *error = error_;
        return false;
    }
    // lstat does not follow links, so a link put in the file's place is refused.
    struct stat st;
    if (::lstat(staging_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // Whatever stands there now is not ours to remove.
        *error = "cannot write " + out_ + ": its staging file " + staging_ + " vanished";
        staging_.clear();
        return false;
    }
    if (::rename(staging_.c_str(), out_.c_str()) != 0) {
        *error = CannotWrite(out_, errno);
        // staging_ stays set, so the destructor removes the file.
        return false;
    }
    committed_ = true;
    return true;
}

std::string CheckWritable(const std::string& out) {
    std::string path;
    const int fd = MakeStaging(out, &path);
    if (fd < 0) return CannotWrite(out, errno);
    ::close(fd);
    ::unlink(path.c_str());
    return std::string();
}

bool IdentifyFile(const std::string& path, FileIdentity* id) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    id->device = static_cast<uint64_t>(st.st_dev);
    id->inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

bool SameFile(const std::string& a, const std::string& b) {
    FileIdentity x, y;
    return IdentifyFile(a, &x) && IdentifyFile(b, &y) && x == y;
}

}  // namespace qphost

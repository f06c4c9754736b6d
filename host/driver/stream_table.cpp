/*
 * Gives a document filter access to files through a table of C callbacks. The callbacks meant for
 * filters find the current conversion's StreamTable and pass the call to the method that does the
 * work; the others log a failure and refuse. A filter's handle is the address of a File in files_,
 * and that File's fd is -1 while the stream is closed. A new stream starts closed, so Open must
 * come before reading, writing or seeking. Temporary files share one directory, made for the first
 * of them and removed by CloseAll.
 */
#include "host/driver/stream_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/driver/conversion.h"
#include "win16/win16.h"

namespace qphost {
namespace {

namespace fs = std::filesystem;

// Leaves room for the final nul in the 125-byte buffer that GetName fills.
constexpr size_t kStreamNameMax = 124;
// Counted without the leading dot, which CreateSibling strips first.
constexpr size_t kExtensionMax = 16;

// Follows symbolic links, so a link to a regular file counts; a directory or a dangling link does
// not.
bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A plain file name: no directory part, not "." or "..".
bool IsBaseName(const std::string& name) {
    // Backslash and colon are refused along with the slash, so a DOS path such as C:\X.STY is no
    // plain name.
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

StreamTable::StreamTable(std::string appDir, FailureSink fail)
    : appDir_(std::move(appDir)), fail_(std::move(fail)) {}

StreamTable::~StreamTable() { CloseAll(); }

// Also runs from the destructor; a second call finds nothing left to do. Handles given out earlier
// are invalid afterwards.
void StreamTable::CloseAll() {
    for (auto& f : files_) {
        if (f->fd >= 0) ::close(f->fd);
        f->fd = -1;
        // Temporaries are unlinked first, because the rmdir below succeeds only on an empty
        // directory.
        if (f->kind == Kind::Temp) ::unlink(f->path.c_str());
    }
    files_.clear();
    // The File it pointed to has just been freed.
    document_ = nullptr;
    if (!tempDir_.empty()) {
        // The temporaries are gone with their streams; anything else that
        // was put there goes with the directory.
        if (::rmdir(tempDir_.c_str()) != 0) {
            std::error_code ec;
            fs::remove_all(tempDir_, ec);
        }
        // With the name empty, EnsureTempDir makes a new directory if a temporary is asked for
        // later.
        tempDir_.clear();
    }
}

HostStream StreamTable::Add(std::unique_ptr<File> file) {
    // The File lives on the heap, so its address, which is the handle, stays the same when the
    // vector grows.
    files_.push_back(std::move(file));
    return files_.back().get();
}

// Only records names and rights; the file is neither opened nor checked here. A second call makes
// a new document and leaves the earlier stream in the table.
HostStream StreamTable::SetDocument(const std::string& path, const std::string& shownPath,
                                    bool mayWrite) {
    auto f = std::make_unique<File>();
    f->kind = Kind::Document;
    f->path = path;
    f->shownPath = shownPath;
    f->mayWrite = mayWrite;
    document_ = Add(std::move(f));
    return document_;
}

// Compares addresses and does not read through s, so a stale pointer does no harm here.
const StreamTable::File* StreamTable::Lookup(HostStream s) const {
    for (const auto& f : files_) {
        if (f.get() == s) return f.get();
    }
    return nullptr;
}

// Reports an unknown stream to the sink under the slot's name. The const_cast only undoes the
// const that Lookup adds.
StreamTable::File* StreamTable::Find(HostStream s, const char* slot) {
    File* f = const_cast<File*>(Lookup(s));
    if (f == nullptr && fail_) fail_(std::string(slot) + " with an unknown stream");
    return f;
}

// A known but closed stream also gives null, but without a report to the sink.
StreamTable::File* StreamTable::FindOpen(HostStream s, const char* slot) {
    File* f = Find(s, slot);
    return f != nullptr && f->fd >= 0 ? f : nullptr;
}

// The first check that fails decides the result: opening a read-only stream for writing gives 5
// even when its file is missing, not 12.
int16_t StreamTable::Open(HostStream s, uint16_t mode) {
    File* f = Find(s, "OpenStream");
    if (f == nullptr) return kStreamBadCall;
    // The old descriptor goes before the mode is checked, so a refused reopen leaves the stream
    // closed.
    if (f->fd >= 0) {
        ::close(f->fd);
        f->fd = -1;
    }
    const uint16_t access = mode & kOpenAccessMask;
    if (access == 3) return kStreamBadCall;
    const bool create = (mode & kOpenCreate) != 0;
    bool readable = access != kOpenWrite;
    bool writable = access != kOpenRead;
    if (f->kind == Kind::Temp) readable = writable = true;
    // Create counts as writing even with read access, since it truncates the file.
    if ((writable || create) && !f->mayWrite) return kStreamDenied;
    const bool exists = Exists(f->path);
    if ((mode & kOpenProbe) != 0 && !exists) return kStreamNotOpened;
    // A temporary may pass without its file, which Remove can have unlinked; O_CREAT below makes
    // it again.
    if (!exists && !create && f->kind != Kind::Temp) return kStreamNotOpened;

    int flags = O_CLOEXEC;
    // The descriptor can read and write even if the filter asked for write only; the readable and
    // writable flags are what Read and Write enforce. Without create the old bytes stay, and
    // writing starts over them at offset 0.
    if (create || writable) {
        flags |= O_RDWR | O_CREAT;
        if (create) flags |= O_TRUNC;
    } else {
        flags |= O_RDONLY;
    }
    const int fd = ::open(f->path.c_str(), flags, 0644);
    // ENOENT can still occur, for instance when the directory of a new file does not exist.
    if (fd < 0) return errno == ENOENT ? kStreamNotOpened : kStreamIoError;
    struct stat st;
    // Taken from the descriptor rather than the path, so it identifies the file really opened.
    // Opening a stream again adds its identity again.
    if (inputs_ != nullptr && (f->kind == Kind::Document || f->kind == Kind::Sibling) &&
        ::fstat(fd, &st) == 0) {
        inputs_->push_back(FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)});
    }
    f->fd = fd;
    f->readable = readable;
    f->writable = writable;
    return kStreamOk;
}

int16_t StreamTable::Close(HostStream s) {
    File* f = FindOpen(s, "CloseStream");
    if (f == nullptr) return kStreamBadCall;
    const int rc = ::close(f->fd);
    // Marked closed even when close fails: Linux has released the number by then, and closing it
    // again could hit a file opened since.
    f->fd = -1;
    return rc == 0 ? kStreamOk : kStreamIoError;
}

// Works out an absolute target in 64 bits, so the sum cannot wrap, and moves only if the target
// fits in 32 unsigned bits. At position 4 an offset of -10 gives -6, which is refused and leaves
// the position at 4. A target past the end of the file is allowed.
int16_t StreamTable::Seek(HostStream s, int32_t offset, int16_t origin) {
    File* f = FindOpen(s, "SeekStream");
    if (f == nullptr) return kStreamBadCall;
    int64_t base = 0;
    if (origin == kSeekCur) {
        const off_t cur = ::lseek(f->fd, 0, SEEK_CUR);
        if (cur < 0) return kStreamIoError;
        base = cur;
    } else if (origin == kSeekEnd) {
        struct stat st;
        if (::fstat(f->fd, &st) != 0) return kStreamIoError;
        base = st.st_size;
    } else if (origin != kSeekSet) {
        return kStreamBadCall;
    }
    const int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(UINT32_MAX)) return kStreamBadCall;
    return ::lseek(f->fd, static_cast<off_t>(target), SEEK_SET) < 0 ? kStreamIoError : kStreamOk;
}

int16_t StreamTable::GetPosition(HostStream s, uint32_t* position) {
    File* f = FindOpen(s, "GetPositionStream");
    if (f == nullptr || position == nullptr) return kStreamBadCall;
    const off_t cur = ::lseek(f->fd, 0, SEEK_CUR);
    // A position too large for the result is an error rather than a truncated number.
    if (cur < 0 || cur > static_cast<off_t>(UINT32_MAX)) return kStreamIoError;
    *position = static_cast<uint32_t>(cur);
    return kStreamOk;
}

// Deletes the file but keeps the stream object, unlike Destroy, so the handle stays valid and can
// be opened again. The result of unlink is not looked at, so a second call succeeds too.
int16_t StreamTable::Remove(HostStream s) {
    File* f = Find(s, "RemoveStream");
    if (f == nullptr) return kStreamBadCall;
    if (f->kind != Kind::Temp) return kStreamDenied;
    if (f->fd >= 0) ::close(f->fd);
    f->fd = -1;
    ::unlink(f->path.c_str());
    return kStreamOk;
}

int16_t StreamTable::Read(HostStream s, void* buffer, uint32_t count, uint32_t* got) {
    // Set before the checks, so a refused call reports 0 bytes.
    if (got != nullptr) *got = 0;
    File* f = FindOpen(s, "ReadStream");
    if (f == nullptr || got == nullptr || (buffer == nullptr && count != 0)) return kStreamBadCall;
    if (!f->readable) return kStreamDenied;
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(f->fd, out + done, count - done);
        // A signal that came before any byte was moved is no error; the call is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *got = done;
            return kStreamIoError;
        }
        // End of file is success with a short count: asking for 100 bytes with 30 left gives 30,
        // and the next call gives 0.
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    *got = done;
    return kStreamOk;
}

// Loops because the system may take only part of the data. After an I/O error some of the bytes
// may already be in the file.
int16_t StreamTable::Write(HostStream s, const void* buffer, uint32_t count) {
    File* f = FindOpen(s, "WriteStream");
    if (f == nullptr || (buffer == nullptr && count != 0)) return kStreamBadCall;
    if (!f->writable) return kStreamDenied;
    const auto* in = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(f->fd, in + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return kStreamIoError;
        done += static_cast<uint32_t>(n);
    }
    return kStreamOk;
}

// Write hands its bytes straight to the kernel, so there is no buffer to empty here; only the
// stream's state and right to write are checked.
int16_t StreamTable::Flush(HostStream s) {
    File* f = FindOpen(s, "FlushStream");
    if (f == nullptr) return kStreamBadCall;
    return f->writable ? kStreamOk : kStreamDenied;
}

// The stream passed in only has to be known: the name comes from the document's shown name, so the
// sibling lies beside that and not beside the file holding the bytes. Nothing is created on disk
// until Open.
HostStream StreamTable::CreateSibling(HostStream s, const char* extension) {
    if (Find(s, "CreateSiblingStream") == nullptr || document_ == nullptr ||
        extension == nullptr) {
        return nullptr;
    }
    std::string ext = extension;
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    if (ext.empty() || ext.size() > kExtensionMax || !IsBaseName(ext)) return nullptr;

    const File* doc = Lookup(document_);
    std::string shown = doc->shownPath;
    const size_t slash = shown.find_last_of('/');
    const size_t dot = shown.find_last_of('.');
    // Only a dot inside the last part of the path starts an extension. With "sty", /a/letter.doc
    // becomes /a/letter.sty, while /a.b/letter becomes /a.b/letter.sty and /a/.rc becomes
    // /a/.rc.sty.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
        shown.erase(dot);
    }
    shown += '.' + ext;

    auto f = std::make_unique<File>();
    f->kind = Kind::Sibling;
    f->path = shown;
    f->shownPath = shown;
    return Add(std::move(f));
}

bool StreamTable::EnsureTempDir() {
    if (!tempDir_.empty()) return true;
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "qphost-XXXXXX").string();
    if (ec) tmpl = "/tmp/qphost-XXXXXX";
    // mkdtemp writes the unique name over the X characters in tmpl. tempDir_ is set only on
    // success, so a failed attempt can be repeated.
    if (::mkdtemp(tmpl.data()) == nullptr) return false;
    tempDir_ = tmpl;
    return true;
}

// Creates the empty file at once but returns a closed stream. The counter only goes up, so names
// run temp1.tmp, temp2.tmp, and destroying a stream does not free its name.
HostStream StreamTable::CreateTemp() {
    if (!EnsureTempDir()) return nullptr;
    const std::string path = tempDir_ + "/temp" + std::to_string(++tempCount_) + ".tmp";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    ::close(fd);
    auto f = std::make_unique<File>();
    f->kind = Kind::Temp;
    f->path = path;
    f->shownPath = path;
    return Add(std::move(f));
}

int16_t StreamTable::GetName(HostStream s, char* name125) {
    File* f = Find(s, "GetStreamName");
    if (f == nullptr || name125 == nullptr) return kStreamBadCall;
    const std::string base = BaseName(f->shownPath);
    // A longer name is cut without an error: of 130 bytes the first 124 are kept.
    const size_t n = base.size() < kStreamNameMax ? base.size() : kStreamNameMax;
    std::memcpy(name125, base.data(), n);
    name125[n] = '\0';
    return kStreamOk;
}

// Gives a closed, read-only stream for an existing file of the application directory, or null. An
// exact name wins over one that differs in case.
HostStream StreamTable::CreateById(uint16_t directory, const char* name) {
    if (directory != DIRECTORY_APP || name == nullptr || appDir_.empty()) return nullptr;
    const std::string wanted = name;
    if (!IsBaseName(wanted)) return nullptr;
    std::string found;
    if (Exists(appDir_ + '/' + wanted)) {
        found = wanted;
    } else if (DIR* dir = ::opendir(appDir_.c_str())) {
        // The same name in another case: the first entry, in the directory's
        // order, that is a regular file (or a link to one).
        while (const dirent* e = ::readdir(dir)) {
            if (lstrcmpi(e->d_name, wanted.c_str()) != 0) continue;
            // Some file systems do not fill in d_type, and a link's type says nothing about its
            // target, so Exists settles both.
            const bool regular = e->d_type == DT_REG ||
                                 ((e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) &&
                                  Exists(appDir_ + '/' + e->d_name));
            if (regular) {
                found = e->d_name;
                break;
            }
        }
        ::closedir(dir);
    }
    if (found.empty()) return nullptr;
    auto f = std::make_unique<File>();
    f->kind = Kind::AppFile;
    f->path = appDir_ + '/' + found;
    f->shownPath = f->path;
    f->mayWrite = false;
    return Add(std::move(f));
}

int16_t StreamTable::Destroy(HostStream s) {
    File* f = Find(s, "DestroyStream");
    if (f == nullptr) return kStreamBadCall;
    // The document lasts until CloseAll, because document_ and the names of siblings depend on it.
    if (f->kind == Kind::Document) {
        if (fail_) fail_("DestroyStream of the document stream");
        return kStreamBadCall;
    }
    if (f->fd >= 0) ::close(f->fd);
    if (f->kind == Kind::Temp) ::unlink(f->path.c_str());
    for (auto it = files_.begin(); it != files_.end(); ++it) {
        // The erase frees the File and invalidates the iterator, so neither may be used after it.
        if (it->get() == f) {
            files_.erase(it);
            break;
        }
    }
    return kStreamOk;
}

int16_t StreamTable::ExePath(char* buffer, uint16_t size) const {
    if (buffer == nullptr || size == 0) return kStreamBadCall;
    // One byte is kept for the nul: a directory of 12 characters in a buffer of 8 gives the first
    // 7 and result 1.
    const size_t n = appDir_.size() < size ? appDir_.size() : size - 1u;
    std::memcpy(buffer, appDir_.data(), n);
    buffer[n] = '\0';
    return n == appDir_.size() ? kStreamOk : kStreamBadCall;
}

// ---- the callback table -----------------------------------------------------------

namespace {

// The callbacks get no table pointer, so they reach the table through the current conversion.
StreamTable* Streams() {
    Conversion* c = CurrentConversion();
    return c != nullptr ? &c->streams() : nullptr;
}

// Slots no filter calls: logged as a check failure and refused.
void NotCalled(int slot, const char* name) {
    if (Conversion* c = CurrentConversion()) {
        c->Fail("stream slot " + std::to_string(slot) + " (" + name + ") is not for filters");
    }
}

int16_t OpenCb(HostStream s, uint16_t mode) {
    StreamTable* t = Streams();
    return t ? t->Open(s, mode) : kStreamBadCall;
}
int16_t CloseCb(HostStream s) {
    StreamTable* t = Streams();
    return t ? t->Close(s) : kStreamBadCall;
}
int16_t SeekCb(HostStream s, int32_t offset, int16_t origin) {
    StreamTable* t = Streams();
    return t ? t->Seek(s, offset, origin) : kStreamBadCall;
}
// Goes through Seek, so an unknown stream is reported as SeekStream and not under this slot's
// name.
int16_t SeekEndCb(HostStream s) {
    StreamTable* t = Streams();
    return t ? t->Seek(s, 0, kSeekEnd) : kStreamBadCall;
}
int16_t SeekBeginCb(HostStream s) {
    StreamTable* t = Streams();
    return t ? t->Seek(s, 0, kSeekSet) : kStreamBadCall;
}
int16_t PositionCb(HostStream s, uint32_t* position) {
    StreamTable* t = Streams();
    return t ? t->GetPosition(s, position) : kStreamBadCall;
}
int16_t RemoveCb(HostStream s) {
    StreamTable* t = Streams();
    return t ? t->Remove(s) : kStreamBadCall;
}
// The number is the slot's place in MakeStreamCallbacks, with StreamObj as 0.
int16_t GetLengthCb(HostStream, uint32_t*) {
    NotCalled(8, "GetLengthStream");
    return kStreamBadCall;
}
int16_t SetLengthCb(HostStream, uint32_t) {
    NotCalled(9, "SetLengthStream");
    return kStreamBadCall;
}
int16_t ReadCb(HostStream s, void* buffer, uint32_t count, uint32_t* got) {
    StreamTable* t = Streams();
    // Read clears the count itself; without a table it has to be done here.
    if (t == nullptr && got != nullptr) *got = 0;
    return t ? t->Read(s, buffer, count, got) : kStreamBadCall;
}
int16_t WriteCb(HostStream s, const void* buffer, uint32_t count) {
    StreamTable* t = Streams();
    return t ? t->Write(s, buffer, count) : kStreamBadCall;
}
int16_t FlushCb(HostStream s) {
    StreamTable* t = Streams();
    return t ? t->Flush(s) : kStreamBadCall;
}
int16_t LockCb(HostStream) {
    NotCalled(13, "LockStream");
    return kStreamBadCall;
}
int16_t UnlockCb(HostStream) {
    NotCalled(14, "UnlockStream");
    return kStreamBadCall;
}
HostStream DuplicateCb(HostStream) {
    NotCalled(15, "DuplicateStream");
    return nullptr;
}
HostStream SiblingCb(HostStream s, const char* extension) {
    StreamTable* t = Streams();
    return t ? t->CreateSibling(s, extension) : nullptr;
}
HostStream TempCb() {
    StreamTable* t = Streams();
    return t ? t->CreateTemp() : nullptr;
}
int16_t NameCb(HostStream s, char* name125) {
    StreamTable* t = Streams();
    return t ? t->GetName(s, name125) : kStreamBadCall;
}
HostStream StyleStreamCb() {
    NotCalled(19, "GetStyleStream");
    return nullptr;
}
int16_t StyleSheetCb(HostStream) {
    NotCalled(20, "SetStyleSheet");
    return kStreamBadCall;
}
HostStream ByIdCb(uint16_t directory, const char* name) {
    StreamTable* t = Streams();
    return t ? t->CreateById(directory, name) : nullptr;
}
int16_t ShowErrorCb(HostStream, int16_t) {
    NotCalled(22, "ShowErrorMessage");
    return kStreamBadCall;
}
int16_t DestroyCb(HostStream s) {
    StreamTable* t = Streams();
    return t ? t->Destroy(s) : kStreamBadCall;
}
HostStream FromStringCb(const char*) {
    NotCalled(24, "CreateStreamFromString");
    return nullptr;
}
int16_t ExePathCb(char* buffer, uint16_t size) {
    StreamTable* t = Streams();
    return t ? t->ExePath(buffer, size) : kStreamBadCall;
}

}  // namespace

// Slots that filters do not call get a function too, so a stray call is logged and refused instead
// of going through an unset pointer.
STREAMCALLBACKS MakeStreamCallbacks(HostStream document) {
    STREAMCALLBACKS t;
    t.StreamObj = document;
    t.OpenStream = OpenCb;
    t.CloseStream = CloseCb;
    t.SeekStream = SeekCb;
    t.SeekToEndStream = SeekEndCb;
    t.SeekToBeginStream = SeekBeginCb;
    t.GetPositionStream = PositionCb;
    t.RemoveStream = RemoveCb;
    t.GetLengthStream = GetLengthCb;
    t.SetLengthStream = SetLengthCb;
    t.ReadStream = ReadCb;
    t.WriteStream = WriteCb;
    t.FlushStream = FlushCb;
    t.LockStream = LockCb;
    t.UnlockStream = UnlockCb;
    t.DuplicateStream = DuplicateCb;
    t.CreateSiblingStream = SiblingCb;
    t.CreateTempStream = TempCb;
    t.GetStreamName = NameCb;
    t.GetStyleStream = StyleStreamCb;
    t.SetStyleSheet = StyleSheetCb;
    t.CreateStreambyID = ByIdCb;
    t.ShowErrorMessage = ShowErrorCb;
    t.DestroyStream = DestroyCb;
    t.CreateStreamFromString = FromStringCb;
    t.GetExePathStringForMacro = ExePathCb;
    return t;
}

}  // namespace qphost

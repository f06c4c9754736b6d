// Bytes written to a temporary file and served by the host's own stream
// table (real file descriptors), behind a STREAMCALLBACKS table whose slots
// call that table. One at a time per process.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "blackbox/wire/callbacks.h"
#include "host/driver/stream_table.h"

namespace micro {

// The slots are plain functions with no place for a context, so they find the stream table through
// this one static pointer. FileDocument sets it while it lives and puts it back to null; a second
// live FileDocument would take over the first one's calls. As the function is inline, every source
// file that includes it shares the same pointer.
inline qphost::StreamTable*& Files() {
    static qphost::StreamTable* files = nullptr;
    return files;
}

inline int16_t FOpen(HostStream s, uint16_t mode) { return Files()->Open(s, mode); }
inline int16_t FClose(HostStream s) { return Files()->Close(s); }
inline int16_t FSeek(HostStream s, int32_t offset, int16_t origin) { return Files()->Seek(s, offset, origin); }
// Both fixed seeks go through Seek with offset 0; only the origin differs.
inline int16_t FSeekEnd(HostStream s) { return Files()->Seek(s, 0, kSeekEnd); }
inline int16_t FSeekBegin(HostStream s) { return Files()->Seek(s, 0, kSeekSet); }
inline int16_t FPosition(HostStream s, uint32_t* at) { return Files()->GetPosition(s, at); }
inline int16_t FRemove(HostStream s) { return Files()->Remove(s); }
inline int16_t FRead(HostStream s, void* b, uint32_t n, uint32_t* got) { return Files()->Read(s, b, n, got); }
inline int16_t FWrite(HostStream s, const void* b, uint32_t n) { return Files()->Write(s, b, n); }

class FileDocument {
public:
    // A failed mkstemp or a short write leaves ok_ false, but the table is still filled in, so ask
    // ok() before using the document.
    explicit FileDocument(const std::vector<uint8_t>& bytes) {
        // A writable array, because mkstemp puts the chosen characters over the X's; path_ is
        // therefore copied only after the call.
        char name[] = "/tmp/qp-micro-XXXXXX";
        const int fd = mkstemp(name);
        path_ = name;
        if (fd >= 0) {
            ok_ = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
            ::close(fd);
        }
        files_ = std::make_unique<qphost::StreamTable>(std::string(), [](const std::string&) {});
        Files() = files_.get();
        document_ = files_->SetDocument(path_, path_, false);
        // Clears the whole struct first, so a slot not set below is null and not garbage.
        table_ = {};
        table_.StreamObj = document_;
        table_.OpenStream = FOpen;
        table_.CloseStream = FClose;
        table_.SeekStream = FSeek;
        table_.SeekToEndStream = FSeekEnd;
        table_.SeekToBeginStream = FSeekBegin;
        table_.GetPositionStream = FPosition;
        table_.RemoveStream = FRemove;
        table_.ReadStream = FRead;
        table_.WriteStream = FWrite;
    }
    // Streams are closed while the table still exists, and the file is removed last. The table
    // object itself goes after this body, with the members.
    ~FileDocument() {
        files_->CloseAll();
        Files() = nullptr;
        std::remove(path_.c_str());
    }
    FileDocument(const FileDocument&) = delete;
    FileDocument& operator=(const FileDocument&) = delete;

    bool ok() const { return ok_ && document_ != nullptr; }
    // Points into this object, so it is valid only as long as the FileDocument.
    STREAMCALLBACKS* table() { return &table_; }
    HostStream document() const { return document_; }

private:
    std::string path_;
    bool ok_ = false;
    std::unique_ptr<qphost::StreamTable> files_;
    HostStream document_ = nullptr;
    STREAMCALLBACKS table_;
};

}  // namespace micro

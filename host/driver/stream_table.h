// The stream table (STREAMCALLBACKS): streams over real files for one
// conversion. A stream object is a File the table owns; every call looks the
// pointer up first, so a stale or foreign pointer is refused, not followed.
//
// Open modes: the low two bits are 0 read, 1 write, 2 read and write; 0x20
// shared (no effect); 0x100 probe (succeeds only when the file exists);
// 0x1000 create (truncates); 0x8000 reopen (no effect: any stream may be
// opened again). A missing file gives 12 unless the mode creates it; opening
// an open stream reopens it at 0; a temporary stream is always readable and
// writable. The document of an import and files from the application
// directory are never opened for writing.
//
// Results: 0 success, 1 bad call (unknown stream, not open, bad argument),
// 2 I/O error, 5 access refused, 12 not opened (missing file).
// GetExePathStringForMacro copies the application directory, cut to the
// buffer; it gives 1 when the directory did not fit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "blackbox/wire/callbacks.h"
#include "host/driver/staged_output.h"

namespace qphost {

constexpr int16_t kStreamOk = 0;
constexpr int16_t kStreamBadCall = 1;
constexpr int16_t kStreamIoError = 2;
constexpr int16_t kStreamDenied = 5;

class StreamTable {
public:
    using FailureSink = std::function<void(const std::string&)>;

    enum class Kind : uint8_t { Document, Sibling, Temp, AppFile };

    struct File {
        Kind kind = Kind::Document;
        std::string path;       // where the bytes are
        std::string shownPath;  // the name the filter sees (GetStreamName, siblings)
        bool mayWrite = true;
        int fd = -1;
        bool readable = false;
        bool writable = false;
    };

    StreamTable(std::string appDir, FailureSink fail);
    ~StreamTable();
    StreamTable(const StreamTable&) = delete;
    StreamTable& operator=(const StreamTable&) = delete;

    // The document stream (StreamObj): the bytes at `path`, shown as
    // `shownPath`.
    HostStream SetDocument(const std::string& path, const std::string& shownPath, bool mayWrite);
    HostStream document() const { return document_; }
    // From now on the identity of every document or sibling file opened is
    // added to `inputs` (which outlives the table).
    void RecordInputs(std::vector<FileIdentity>* inputs) { inputs_ = inputs; }
    // Closes every stream, frees the stream objects and removes the
    // temporary directory.
    void CloseAll();
    size_t StreamCount() const { return files_.size(); }
    const File* Lookup(HostStream s) const;

    // The slots, as the callbacks call them.
    int16_t Open(HostStream s, uint16_t mode);
    int16_t Close(HostStream s);
    int16_t Seek(HostStream s, int32_t offset, int16_t origin);
    int16_t GetPosition(HostStream s, uint32_t* position);
    int16_t Remove(HostStream s);
    int16_t Read(HostStream s, void* buffer, uint32_t count, uint32_t* got);
    int16_t Write(HostStream s, const void* buffer, uint32_t count);
    int16_t Flush(HostStream s);
    HostStream CreateSibling(HostStream s, const char* extension);
    HostStream CreateTemp();
    int16_t GetName(HostStream s, char* name125);
    HostStream CreateById(uint16_t directory, const char* name);
    int16_t Destroy(HostStream s);
    int16_t ExePath(char* buffer, uint16_t size) const;

private:
    File* Find(HostStream s, const char* slot);
    File* FindOpen(HostStream s, const char* slot);
    HostStream Add(std::unique_ptr<File> file);
    bool EnsureTempDir();

    std::string appDir_;
    FailureSink fail_;
    std::vector<std::unique_ptr<File>> files_;
    HostStream document_ = nullptr;
    std::string tempDir_;
    uint32_t tempCount_ = 0;
    std::vector<FileIdentity>* inputs_ = nullptr;
};

// A table whose slots call the current conversion's streams, with StreamObj
// set to `document`.
STREAMCALLBACKS MakeStreamCallbacks(HostStream document);

}  // namespace qphost

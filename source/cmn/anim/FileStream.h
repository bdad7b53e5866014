// Dravo::File and Dravo::FileStream: a data stream over a file of the file
// layer, read synchronously at its own position. Its status goes from closed
// (2) to ok (0) on open, and on to end reached (1) or read error (3); only
// Close and a new Open leave 1 or 3.
#pragma once

#include "cmn/anim/Stream.h"

struct FileNode;

namespace Dravo {

class File {
public:
    enum Status : std::int32_t { kStatusOk = 0, kStatusEnd = 1, kStatusClosed = 2, kStatusError = 3 };
    enum Mode : std::int32_t { kModeRead = 0, kModeWrite = 1, kModeAppend = 2 };

    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    // Closes the file unless it is closed.
    ~File();

    // Read: the file's size, from the start. Write: the file is deleted and
    // created empty. Append: an existing file, from its end. False (and
    // closed) when the file cannot be opened.
    bool Open(const char* path, Mode mode);
    // False when closed, or when the file layer fails to close it (nothing
    // changes then).
    bool Close();
    // At the position; the bytes moved. Nothing for a count of 0 or unless
    // the status is ok; a failed transfer sets the read-error status.
    std::uint32_t Read(void* buffer, std::uint32_t count);
    std::uint32_t Write(const void* buffer, std::uint32_t count);
    static bool Delete(const char* path);

    // Sets the position; one at or past the size is the end. Seeking back
    // never leaves the end status.
    void SetPosition(std::uint32_t position);
    // Moves the position on; in read mode reaching the size is the end.
    void Advance(std::uint32_t count);
    std::uint32_t Position() const { return position_; }
    std::uint32_t Size() const { return size_; }
    Status GetStatus() const { return status_; }

private:
    // Reads into `into`, or writes `from` when `into` is null.
    std::uint32_t Transfer(void* into, const void* from, std::uint32_t count);

    FileNode* file_ = nullptr;  // null while closed
    Status status_ = kStatusClosed;
    std::uint32_t position_ = 0;
    Mode mode_ = kModeRead;
    std::uint32_t size_ = 0;
};

class FileStream : public DataStream {
public:
    bool Open(const char* path, File::Mode mode) { return file_.Open(path, mode); }
    bool OpenRead(const char* path) { return file_.Open(path, File::kModeRead); }

    std::uint32_t Skip(std::uint32_t count) override
    {
        file_.Advance(count);
        return file_.Position();
    }
    void Seek(std::uint32_t position) override { file_.SetPosition(position); }
    std::uint32_t Tell() const override { return file_.Position(); }
    bool Close() override { return file_.Close(); }
    bool IsGood() const override { return file_.GetStatus() == File::kStatusOk; }
    std::uint32_t Remaining() const override;
    std::uint32_t Read(std::uint32_t count, void* buffer) override { return file_.Read(buffer, count); }

    const File& GetFile() const { return file_; }

private:
    File file_;
};

} // namespace Dravo

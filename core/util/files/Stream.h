#pragma once
// Byte streams with a position, the carrier of every stored format (archive, stream strings,
// settings documents). Reads and writes return how many bytes moved; nothing throws.
//
// ReadAt reads at an absolute offset without touching the position. On a file stream it is a
// positional read, so several threads may call it on one stream at once; Read, Write and Seek
// are for one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "core/util/basics/Result.h"

class TStream {
  public:
    virtual ~TStream() = default;

    virtual int64_t Size() const = 0;
    int64_t Position() const { return FPosition; }
    // Positions beyond the end are allowed; reading there yields nothing.
    void Seek(int64_t position) { FPosition = position < 0 ? 0 : position; }

    size_t Read(void* buffer, size_t count);
    size_t Write(const void* buffer, size_t count);
    virtual size_t ReadAt(int64_t offset, void* buffer, size_t count) const = 0;

    // Reads exactly count bytes or reports false (the position then is unspecified).
    [[nodiscard]] bool ReadExact(void* buffer, size_t count) {
        return Read(buffer, count) == count;
    }
    [[nodiscard]] bool WriteExact(const void* buffer, size_t count) {
        return Write(buffer, count) == count;
    }

    template <class T> [[nodiscard]] bool ReadValue(T& value) {
        return ReadExact(&value, sizeof value);
    }
    template <class T> [[nodiscard]] bool WriteValue(const T& value) {
        return WriteExact(&value, sizeof value);
    }

    // Copies count bytes from this stream's position to dest's position. Returns bytes copied.
    int64_t CopyTo(TStream& dest, int64_t count);

  protected:
    virtual size_t WriteAt(int64_t offset, const void* buffer, size_t count) = 0;
    int64_t FPosition = 0;
};

class TMemoryStream final : public TStream {
  public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)) {}

    int64_t Size() const override { return static_cast<int64_t>(FBytes.size()); }
    size_t ReadAt(int64_t offset, void* buffer, size_t count) const override;

    const std::vector<uint8_t>& Bytes() const { return FBytes; }
    std::vector<uint8_t>& Bytes() { return FBytes; }
    void Clear() {
        FBytes.clear();
        FPosition = 0;
    }

  protected:
    size_t WriteAt(int64_t offset, const void* buffer, size_t count) override;

  private:
    std::vector<uint8_t> FBytes;
};

class TFileStream final : public TStream {
  public:
    enum class TMode {
        Read,           // existing file, read only
        Create,         // create or truncate, never through a symbolic link
        CreateExclusive // fail when the name exists at all, never through a link
    };

    // A created file gets permissions, less the process's umask.
    static TResult<std::unique_ptr<TFileStream>> Open(const std::string& path, TMode mode,
                                                      mode_t permissions = 0600);
    // A stream over a file the caller opened (for writing where a plain name would not do);
    // it closes Fd. Path names the file in messages.
    static std::unique_ptr<TFileStream> Adopt(int Fd, std::string Path);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Size() const override;
    size_t ReadAt(int64_t offset, void* buffer, size_t count) const override;
    const std::string& Path() const { return FPath; }
    // The open file, the stream's own: for handing this very file on (to a program this process
    // starts, say), never to be closed.
    int Fd() const { return FFd; }
    // Flushes to the disk; false when the system reports an error.
    [[nodiscard]] bool Sync();

  protected:
    size_t WriteAt(int64_t offset, const void* buffer, size_t count) override;

  private:
    TFileStream(int fd, std::string path) : FFd(fd), FPath(std::move(path)) {}
    int FFd;
    std::string FPath;
};

// Whole-file helpers.
TResult<std::vector<uint8_t>> ReadWholeFile(const std::string& path);
TStatus WriteWholeFile(const std::string& path, const void* data, size_t size);

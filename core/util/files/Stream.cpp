/*
 * Implements the position-based streams. TStream's Read and Write call the derived ReadAt and
 * WriteAt at the current position and move it by the bytes that actually moved; CopyTo builds on
 * Read and Write. TMemoryStream keeps its bytes in a vector that grows on writes. TFileStream uses
 * pread and pwrite through TransferAll, which retries interrupted and partial transfers.
 * ReadWholeFile and WriteWholeFile open one file stream each and report failures with the path in
 * the message.
 */
#include "core/util/files/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

size_t TStream::Read(void* buffer, size_t count) {
    const size_t done = ReadAt(FPosition, buffer, count);
    // A short or failed transfer moves the position only by what was done, so a later call
    // continues from there.
    FPosition += static_cast<int64_t>(done);
    return done;
}

size_t TStream::Write(const void* buffer, size_t count) {
    const size_t done = WriteAt(FPosition, buffer, count);
    FPosition += static_cast<int64_t>(done);
    return done;
}

int64_t TStream::CopyTo(TStream& dest, int64_t count) {
    constexpr size_t kChunk = 1 << 20;
    // The buffer is no larger than what this stream still holds, so a forged count (an embedded
    // file claiming gigabytes) costs nothing beyond the bytes that are really there.
    const int64_t available = std::max<int64_t>(Size() - Position(), 0);
    // With count 5000000000 and 100 bytes left, the buffer holds 100 bytes. A count of 0 or less,
    // or nothing left, gives an empty buffer, the loop never runs and the result is 0.
    std::vector<uint8_t> buffer(static_cast<size_t>(
        std::min<int64_t>(std::min(std::max<int64_t>(count, 0), available), kChunk)));
    int64_t copied = 0;
    while (copied < count && !buffer.empty()) {
        const size_t want = static_cast<size_t>(
            std::min<int64_t>(count - copied, static_cast<int64_t>(buffer.size())));
        const size_t got = Read(buffer.data(), want);
        if (got == 0)
            break;
        const size_t put = dest.Write(buffer.data(), got);
        copied += static_cast<int64_t>(put);
        // A destination that takes fewer bytes than were read ends the copy; copied counts only
        // what it took.
        if (put != got)
            break;
    }
    return copied;
}

size_t TMemoryStream::ReadAt(int64_t offset, void* buffer, size_t count) const {
    // Negative offsets and offsets at or past the end read nothing, so a position moved beyond the
    // end by Seek yields 0.
    if (count == 0 || offset < 0 || offset >= Size())
        return 0;
    const size_t n = std::min(count, FBytes.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, FBytes.data() + offset, n);
    return n;
}

size_t TMemoryStream::WriteAt(int64_t offset, const void* buffer, size_t count) {
    if (offset < 0 || count == 0)
        return 0;
    const size_t end = static_cast<size_t>(offset) + count;
    // Writing past the end grows the vector, and resize fills any gap with zero bytes.
    if (end > FBytes.size())
        FBytes.resize(end);
    std::memcpy(FBytes.data() + offset, buffer, count);
    return count;
}

TResult<std::unique_ptr<TFileStream>> TFileStream::Open(const std::string& path, TMode mode,
                                                        mode_t permissions) {
    int flags = O_CLOEXEC;
    switch (mode) {
    case TMode::Read:
        flags |= O_RDONLY;
        break;
    case TMode::Create:
        // O_NOFOLLOW makes open fail when the last name is a symbolic link, so Create never
        // truncates a file a link leads to.
        flags |= O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW;
        break;
    case TMode::CreateExclusive:
        flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
        break;
    }
    const int fd = ::open(path.c_str(), flags, permissions);
    if (fd < 0)
        return TResult<std::unique_ptr<TFileStream>>::Fail(
            fmt::format("{}: {}", path, std::strerror(errno)));
    struct stat st {};
    // A folder can be opened read-only, so Read mode needs this check; the descriptor is closed
    // before failing.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return TResult<std::unique_ptr<TFileStream>>::Fail(fmt::format("{}: is a folder", path));
    }
    return std::unique_ptr<TFileStream>(new TFileStream(fd, path));
}

std::unique_ptr<TFileStream> TFileStream::Adopt(int Fd, std::string Path) {
    return std::unique_ptr<TFileStream>(new TFileStream(Fd, std::move(Path)));
}

TFileStream::~TFileStream() {
    ::close(FFd);
}

int64_t TFileStream::Size() const {
    struct stat st {};
    // A failed fstat reads as size 0.
    return ::fstat(FFd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

namespace {

// Repeats a positional transfer, (done, at) -> bytes moved, until count bytes have moved, the
// call moves nothing or it fails; an interrupted call is retried. Returns the bytes moved.
template <class TTransfer> size_t TransferAll(int64_t offset, size_t count, TTransfer transfer) {
    if (offset < 0)
        return 0;
    size_t done = 0;
    while (done < count) {
        const ssize_t n = transfer(done, offset + static_cast<int64_t>(done));
        // EINTR retries the same call. Any other failure, or a zero return (the end of the file
        // for pread), stops with what moved so far.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

} // namespace

size_t TFileStream::ReadAt(int64_t offset, void* buffer, size_t count) const {
    auto* out = static_cast<uint8_t*>(buffer);
    return TransferAll(offset, count, [&](size_t done, int64_t at) {
        return ::pread(FFd, out + done, count - done, at);
    });
}

size_t TFileStream::WriteAt(int64_t offset, const void* buffer, size_t count) {
    const auto* in = static_cast<const uint8_t*>(buffer);
    return TransferAll(offset, count, [&](size_t done, int64_t at) {
        return ::pwrite(FFd, in + done, count - done, at);
    });
}

bool TFileStream::Sync() {
    return ::fsync(FFd) == 0;
}

TResult<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
    auto file = TFileStream::Open(path, TFileStream::TMode::Read);
    if (!file)
        return TResult<std::vector<uint8_t>>::Fail(file.Error());
    const int64_t size = (*file)->Size();
    // The size is taken once, so a file that shrinks afterwards fails the exact read with "short
    // read".
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!(*file)->ReadExact(bytes.data(), bytes.size()))
        return TResult<std::vector<uint8_t>>::Fail(fmt::format("{}: short read", path));
    return bytes;
}

TStatus WriteWholeFile(const std::string& path, const void* data, size_t size) {
    auto file = TFileStream::Open(path, TFileStream::TMode::Create);
    if (!file)
        return TStatus::Fail(file.Error());
    if (!(*file)->WriteExact(data, size))
        return TStatus::Fail(fmt::format("{}: {}", path, std::strerror(errno)));
    return {};
}

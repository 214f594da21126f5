/*
 * Packs one file into a block and unpacks it beneath an output folder. Packing writes the name as
 * UTF-16, then a 32-bit length, then the source's bytes copied in chunks. Unpacking reads the name
 * and the length and checks both against the bytes the stream still holds. It then splits the name
 * with FgeSafeStoredName and passes the data to WriteBeneath, which walks down folder by folder
 * through descriptors and writes a temporary file that is renamed onto the final name.
 */
#include "design/core/FgePackedBlockFile.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"
#include "core/util/text/Strings.h"

namespace {

constexpr size_t KChunk = 65535;

// Owns one descriptor and closes it on destruction or Reset, so every early return in WriteBeneath
// releases what it opened; -1 means none.
class TFd {
  public:
    explicit TFd(int Fd = -1) : FFd(Fd) {}
    ~TFd() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    void Reset(int Fd) {
        if (FFd >= 0)
            ::close(FFd);
        FFd = Fd;
    }

  private:
    int FFd;
};

// Loops because write may take only part of the data; a call interrupted by a signal is retried,
// while an error or a zero count gives False.
bool WriteAll(int Fd, const uint8_t* Data, size_t Count) {
    while (Count > 0) {
        const ssize_t n = ::write(Fd, Data, Count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        Data += n;
        Count -= size_t(n);
    }
    return true;
}

// Copies Count bytes of the stream to Write(data, size) in chunks of 65535 bytes through one
// buffer; False when either side falls short.
template <class TWrite> bool CopyChunks(TStream& Stream, uint64_t Count, TWrite Write) {
    // Sized to the smaller of Count and one chunk; a zero Count reads nothing and gives True.
    std::vector<uint8_t> buffer(size_t(std::min<uint64_t>(Count, KChunk)));
    while (Count > 0) {
        const size_t want = size_t(std::min<uint64_t>(Count, KChunk));
        const size_t got = Stream.Read(buffer.data(), want);
        if (got == 0 || !Write(buffer.data(), got))
            return false;
        Count -= got;
    }
    return true;
}

// Writes Count bytes of the stream as Parts beneath the folder Out, making missing folders,
// following no link on the way, through a new file that takes the name only when complete.
bool WriteBeneath(const std::string& Out, const std::vector<std::string>& Parts, TStream& Stream,
                  uint64_t Count) {
    TFd folder(::open(Out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return false;
    // Every part but the last is a folder: each is created if missing, then opened relative to the
    // previous one with O_NOFOLLOW, so a folder part that is a link makes the open fail.
    for (size_t i = 0; i + 1 < Parts.size(); ++i) {
        if (::mkdirat(folder.Get(), Parts[i].c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        const int next = ::openat(folder.Get(), Parts[i].c_str(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return false;
        folder.Reset(next);
    }
    const std::string& name = Parts.back();
    std::string temp;
    TFd file;
    // Tries .unpacking0, .unpacking1 and so on; O_EXCL makes a taken name fail with EEXIST, which
    // moves on to the next number, while any other error gives up, as do 1000 taken names.
    for (int n = 0; file.Get() < 0; ++n) {
        if (n == 1000)
            return false;
        // Not derived from the name: a name near the file system's limit leaves no room for more.
        temp = ".unpacking" + std::to_string(n);
        file.Reset(::openat(folder.Get(), temp.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.Get() < 0 && errno != EEXIST)
            return false;
    }
    const int fd = file.Get();
    // fsync runs before the rename, so the data reaches the disk before the file takes its name.
    const bool written =
        CopyChunks(Stream, Count,
                   [fd](const uint8_t* Data, size_t Size) { return WriteAll(fd, Data, Size); }) &&
        ::fsync(fd) == 0;
    // Closed before the rename; if copying, syncing or renaming failed, the temporary file is
    // removed and any older file of that name stays untouched.
    file.Reset(-1);
    if (written && ::renameat(folder.Get(), temp.c_str(), folder.Get(), name.c_str()) == 0)
        return true;
    ::unlinkat(folder.Get(), temp.c_str(), 0);
    return false;
}

int64_t BytesLeft(const TStream& Stream) {
    return std::max<int64_t>(Stream.Size() - Stream.Position(), 0);
}

} // namespace

std::optional<std::vector<std::string>> FgeSafeStoredName(const std::string& Name) {
    // A colon anywhere is refused, which covers drive names; backslashes become slashes before
    // splitting, so "sub\pic.png" gives {"sub", "pic.png"}, while "/x" starts with an empty part
    // and is refused.
    if (Name.empty() || Name.find('\0') != std::string::npos || Name.find(':') != std::string::npos)
        return std::nullopt;
    std::vector<std::string> parts = SplitString(ReplaceAll(Name, "\\", "/"), '/');
    for (const std::string& part : parts)
        if (part.empty() || part == "." || part == "..")
            return std::nullopt;
    return parts;
}

void TFgePackedBlockFile::Construct() {
    inherited::Construct();
    mBlockType = KFileBlock;
}

bool TFgePackedBlockFile::BlockPack(TStream& Stream) {
    try {
        const std::u16string name = PathToUtf16(mDstName);
        // Keeps the byte count 2 * size within 32 bits.
        if (name.size() > std::numeric_limits<uint32_t>::max() / 2)
            return false;
        std::vector<uint8_t> bytes;
        bytes.reserve(name.size() * 2);
        for (const char16_t unit : name) {
            bytes.push_back(uint8_t(unit & 0xFF));
            bytes.push_back(uint8_t(unit >> 8));
        }
        if (!Stream.WriteValue(uint32_t(name.size())) ||
            !Stream.WriteExact(bytes.data(), bytes.size()))
            return false;
        // A missing source still gets a block, with a data length of 0.
        if (!FileExists(mSrcName))
            return Stream.WriteValue(uint32_t(0));
        auto source = TFileStream::Open(mSrcName, TFileStream::TMode::Read);
        if (!source)
            return false;
        const int64_t size = (*source)->Size();
        // The format counts in 32 bits; a bigger file cannot travel.
        if (size > std::numeric_limits<uint32_t>::max())
            return false;
        return Stream.WriteValue(uint32_t(size)) &&
               CopyChunks(**source, uint64_t(size), [&Stream](const uint8_t* Data, size_t Size) {
                   return Stream.WriteExact(Data, Size);
               });
    } catch (...) {
        return false;
    }
}

bool TFgePackedBlockFile::BlockUnPack(TStream& Stream, const std::string& OutPath) {
    try {
        uint32_t length = 0;
        // The name's byte count is checked against what the stream holds before anything is
        // allocated, so a damaged length of 0x40000000 units fails at once instead of asking for 2
        // GiB.
        if (!Stream.ReadValue(length) || uint64_t(length) * 2 > uint64_t(BytesLeft(Stream)))
            return false;
        std::vector<uint8_t> bytes(size_t(length) * 2);
        if (!Stream.ReadExact(bytes.data(), bytes.size()))
            return false;
        std::u16string units(length, u'\0');
        for (size_t i = 0; i < length; ++i)
            units[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        mSrcName = Utf16ToPath(units);
        mDstName = mSrcName;
        uint32_t dataSize = 0;
        if (!Stream.ReadValue(dataSize) || dataSize > uint64_t(BytesLeft(Stream)))
            return false;
        const auto parts = FgeSafeStoredName(mSrcName);
        // A refused name still skips its data, leaving the stream at the block's end, but the
        // block reports False.
        if (!parts) {
            Stream.Seek(Stream.Position() + dataSize);
            return false;
        }
        return WriteBeneath(OutPath, *parts, Stream, dataSize);
    } catch (...) {
        return false;
    }
}

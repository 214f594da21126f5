#include "core/model/FileArchive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <utility>

#include <fmt/format.h>

#include "core/util/basics/Numbers.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/StreamStrings.h"
#include "core/util/language/MessageBox.h"
#include "core/util/process/TerminationSignals.h"
#include "core/util/text/Strings.h"

// Offsets and the magic are moved as they lie in memory; the format is little-endian.
static_assert(std::endian::native == std::endian::little);

TFileArchive* FileArchive = nullptr;

namespace {

constexpr uint32_t kMagic = 0x01020304;
constexpr int64_t kTrailerSize = 8;
constexpr size_t kCopyChunk = size_t{4} << 20;
constexpr size_t kSignalCheckRecords = 4096;

// Copies count bytes at offset of source to dest's position, a chunk at a time, and stops when a
// termination signal comes. A memory destination receives the bytes straight into its buffer,
// which grows with them: filling hundreds of megabytes ahead would hold a program that was
// asked to end for seconds.
bool CopyRange(const TStream& source, int64_t offset, int64_t count, TStream& dest) {
    auto* memory = dynamic_cast<TMemoryStream*>(&dest);
    std::vector<uint8_t> buffer;
    if (memory)
        memory->Bytes().reserve(static_cast<size_t>(dest.Position() + count));
    else
        buffer.resize(std::min<size_t>(static_cast<size_t>(count), kCopyChunk));
    for (int64_t done = 0; done < count;) {
        if (TerminationRequested())
            return false;
        const auto want = static_cast<size_t>(std::min<int64_t>(count - done, kCopyChunk));
        uint8_t* into = buffer.data();
        if (memory) {
            auto& bytes = memory->Bytes();
            const auto at = static_cast<size_t>(dest.Position());
            if (bytes.size() < at + want)
                bytes.resize(at + want);
            into = bytes.data() + at;
        }
        if (source.ReadAt(offset + done, into, want) != want)
            return false;
        if (memory)
            dest.Seek(dest.Position() + static_cast<int64_t>(want));
        else if (!dest.WriteExact(into, want))
            return false;
        done += static_cast<int64_t>(want);
    }
    return true;
}

// The directory's bytes (the magic and the trailer left out), read through a window of bounded
// size that moves forward as records are taken. A window a few system calls cover, reused,
// instead of the whole directory in memory: a forged directory of tens of megabytes would
// otherwise cost as much in fresh pages as in parsing.
class TDirectoryWindow {
  public:
    TDirectoryWindow(const TStream& stream, int64_t first, size_t size)
        : FStream(stream), FFirst(first), FSize(size) {}
    size_t Size() const { return FSize; }
    // The count bytes at offset in the directory, or null when they lie past its end or cannot
    // be read.
    const uint8_t* Bytes(size_t offset, size_t count) {
        if (count > FSize || offset > FSize - count)
            return nullptr;
        if (offset < FAt || offset + count > FAt + FHeld) {
            const size_t want = std::min(std::max(count, kWindowBytes), FSize - offset);
            if (want > FCapacity) {
                FBuffer.reset(new (std::nothrow) uint8_t[want]);
                FCapacity = FBuffer ? want : 0;
            }
            FHeld = 0;
            if (!FBuffer ||
                FStream.ReadAt(FFirst + static_cast<int64_t>(offset), FBuffer.get(), want) != want)
                return nullptr;
            FAt = offset;
            FHeld = want;
        }
        return FBuffer.get() + (offset - FAt);
    }

  private:
    static constexpr size_t kWindowBytes = size_t{1} << 20;
    const TStream& FStream;
    const int64_t FFirst;
    const size_t FSize;
    // Left unfilled: each read writes the bytes it holds.
    std::unique_ptr<uint8_t[]> FBuffer;
    size_t FCapacity = 0;
    size_t FAt = 0;
    size_t FHeld = 0;
};

// A directory record's name as entries are kept: UTF-8, lower case. Nearly every stored name is
// ASCII, which is lowered on the way without a second string.
std::string StoredName(std::u16string_view units) {
    if (std::all_of(units.begin(), units.end(), [](char16_t unit) { return unit < 0x80; })) {
        std::string name(units.size(), '\0');
        std::transform(units.begin(), units.end(), name.begin(), [](char16_t unit) {
            return static_cast<char>(unit >= u'A' && unit <= u'Z' ? unit + 32 : unit);
        });
        return name;
    }
    return LowerCase(Utf16ToUtf8(units));
}

} // namespace

TFileArchive::TFileArchive() = default;

TFileArchive::~TFileArchive() {
    Clear();
}

void TFileArchive::Clear() {
    FFiles.clear();
    FPositions.clear();
    FIndex.Clear();
    FSources.clear();
}

bool TFileArchive::LoadFromStream(TStream* stream) {
    Clear();
    if (!stream || !ReadDirectory(*stream)) {
        Clear();
        return false;
    }
    if (FOwnedStream.get() != stream)
        FOwnedStream.reset();
    FStream = stream;
    return true;
}

bool TFileArchive::ReadDirectory(TStream& stream) {
    const int64_t size = stream.Size();
    if (size <= kTrailerSize)
        return false;
    const int64_t directoryEnd = size - kTrailerSize;
    int64_t magicAt = 0;
    uint32_t magic = 0;
    if (stream.ReadAt(directoryEnd, &magicAt, sizeof magicAt) != sizeof magicAt || magicAt < 0 ||
        magicAt > directoryEnd - static_cast<int64_t>(sizeof magic))
        return false;
    if (stream.ReadAt(magicAt, &magic, sizeof magic) != sizeof magic || magic != kMagic)
        return false;
    // The fewest bytes a record takes: its name's length and two offsets.
    constexpr size_t kFixedBytes = sizeof(int32_t) + 2 * sizeof(int64_t);
    const int64_t first = magicAt + static_cast<int64_t>(sizeof magic);
    TDirectoryWindow directory(stream, first, static_cast<size_t>(directoryEnd - first));
    // Room for as many entries as the directory's bytes can hold, so a forged count never
    // allocates beyond what the file holds. Room is only reserved: the pages a real directory's
    // fewer, longer records leave unused are never touched.
    try {
        FFiles.reserve(directory.Size() / kFixedBytes);
        FPositions.reserve(directory.Size() / kFixedBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::u16string units;
    // A single byte left at the end cannot start a record and is ignored.
    for (size_t at = 0, record = 0; at + 1 < directory.Size(); ++record) {
        // A program asked to end does not finish a huge directory first.
        if (record % kSignalCheckRecords == 0 && TerminationRequested())
            return false;
        const uint8_t* bytes = directory.Bytes(at, kFixedBytes);
        int32_t count = 0;
        if (bytes)
            std::memcpy(&count, bytes, sizeof count);
        const size_t recordBytes = kFixedBytes + static_cast<size_t>(std::max(count, 0)) * 2;
        if (!bytes || count < 0 || !(bytes = directory.Bytes(at, recordBytes)))
            return false;
        at += recordBytes;
        units.resize(static_cast<size_t>(count));
        std::memcpy(units.data(), bytes + sizeof count, units.size() * 2);
        TPosition64 position;
        std::memcpy(&position.Start, bytes + recordBytes - 16, sizeof position.Start);
        std::memcpy(&position.End, bytes + recordBytes - 8, sizeof position.End);
        // Entries lie in front of the magic; anything else is a damaged or forged directory.
        if (position.Start < 0 || position.Start > position.End || position.End > magicAt)
            return false;
        FFiles.push_back(StoredName(units));
        FPositions.push_back(position);
    }
    try {
        FIndex.Build(FFiles);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool TFileArchive::LoadFromFile(const std::string& fileName) {
    // Only a regular file: a pipe put in the show's place would hold the open, and the program,
    // for as long as nothing writes to it.
    struct stat status {};
    const int fd = OpenRegularFile(AT_FDCWD, fileName, O_RDONLY, status);
    if (fd < 0) {
        const int error = errno;
        Clear();
        ShowPlainMessage(fmt::format("EFileOpenError: {} ({})",
                                     error != 0                ? std::strerror(error)
                                     : S_ISDIR(status.st_mode) ? "is a folder"
                                                               : "is not a regular file",
                                     fileName));
        return false;
    }
    std::unique_ptr<TStream> stream = TFileStream::Adopt(fd, fileName);
    if (!LoadFromStream(stream.get()))
        return false;
    FOwnedStream = std::move(stream);
    return true;
}

size_t TArchiveEntryStream::ReadAt(int64_t offset, void* buffer, size_t count) const {
    if (offset < 0 || offset >= Size())
        return 0;
    const auto n = static_cast<size_t>(std::min<int64_t>(Size() - offset, int64_t(count)));
    return FSource->ReadAt(FPosition64.Start + offset, buffer, n);
}

std::optional<TArchiveEntryStream> TFileArchive::OpenEntry(const std::string& fileName) const {
    const auto found = FIndex.Find(FFiles, LowerCase(fileName));
    if (!found || !FStream)
        return std::nullopt;
    const TPosition64 position = FPositions[*found];
    // The stream may have shrunk since the directory was read.
    const int64_t size = FStream->Size();
    if (position.Start >= size || position.End >= size)
        return std::nullopt;
    return TArchiveEntryStream(*FStream, position);
}

bool TFileArchive::GetFileToStream(const std::string& fileName, TStream& dest) const {
    const auto entry = OpenEntry(fileName);
    if (!entry)
        return false;
    dest.Seek(0);
    const bool copied = CopyRange(*entry, 0, entry->Size(), dest);
    dest.Seek(0);
    return copied;
}

void TFileArchive::AddFile(const std::string& fileName) {
    if (FileExists(fileName))
        (void)AddFileAs(fileName, fileName);
}

bool TFileArchive::AddFileAs(const std::string& storedName, const std::string& sourcePath) {
    std::string name = LowerCase(storedName);
    if (FIndex.Find(FFiles, name) || (!sourcePath.empty() && !FileExists(sourcePath)))
        return false;
    AppendEntry(std::move(name), sourcePath, {});
    return true;
}

void TFileArchive::AppendEntry(std::string lowerName, const std::string& sourcePath,
                               TPosition64 position) {
    FFiles.push_back(std::move(lowerName));
    FIndex.AddLast(FFiles);
    FPositions.push_back(position);
    // Loaded entries have no source: the list stays empty until the writer's first one.
    if (!sourcePath.empty() || !FSources.empty()) {
        FSources.resize(FFiles.size() - 1);
        FSources.push_back(sourcePath);
    }
}

bool TFileArchive::SaveToStream(TStream* stream) {
    FAbort = false;
    if (!stream)
        return false;
    FProgress = 0;
    const size_t count = FFiles.size();
    for (size_t i = 0; i < count; ++i) {
        if (!WriteEntry(*stream, i))
            return false;
        FProgress = RoundInt(static_cast<double>(i) / static_cast<double>(count) * 100);
        if (FOnProgress)
            FOnProgress(*this);
        if (FAbort)
            return false;
    }
    return WriteDirectory(*stream);
}

bool TFileArchive::WriteEntry(TStream& stream, size_t index) {
    TPosition64& position = FPositions[index];
    position.Start = position.End = stream.Position();
    if (index >= FSources.size() || FSources[index].empty())
        return true;
    auto source = TFileStream::Open(FSources[index], TFileStream::TMode::Read);
    if (!source)
        return true;
    const int64_t size = (*source)->Size();
    std::vector<uint8_t> buffer(std::min<size_t>(static_cast<size_t>(size), kCopyChunk));
    int64_t done = 0;
    while (done < size) {
        const auto want = static_cast<size_t>(std::min<int64_t>(size - done, kCopyChunk));
        const size_t got = (*source)->Read(buffer.data(), want);
        if (got == 0)
            break;
        // The output refusing bytes fails the whole archive; a source that cannot be read only
        // leaves its own entry empty (its partial bytes stay behind as unused space).
        if (!stream.WriteExact(buffer.data(), got))
            return false;
        done += static_cast<int64_t>(got);
    }
    if (done == size)
        position.End = stream.Position();
    return true;
}

bool TFileArchive::WriteDirectory(TStream& stream) const {
    const int64_t magicAt = stream.Position();
    TMemoryStream directory;
    bool ok = directory.WriteValue(kMagic);
    for (size_t i = 0; ok && i < FFiles.size(); ++i)
        ok = WriteStreamString(directory, FFiles[i]) && directory.WriteValue(FPositions[i].Start) &&
             directory.WriteValue(FPositions[i].End);
    ok = ok && directory.WriteValue(magicAt);
    return ok && stream.WriteExact(directory.Bytes().data(), directory.Bytes().size());
}

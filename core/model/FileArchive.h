#pragma once
// The archive that a show carries at the end of its container file, and its writer.
//
// Format (little-endian), appended to the program bytes:
//   the bytes of every entry, back to back, each at the Start its directory record names
//   UInt32 magic 0x01020304 at offset D
//   per entry: the lower-cased stored path as a stream string, Int64 Start, Int64 End (exclusive)
//   Int64 D, the last 8 bytes
// Offsets are absolute positions in the stream that holds the archive, so entry 0's Start is the
// size of the program part in front of it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/util/basics/NameIndex.h"
#include "core/util/files/Stream.h"

struct TPosition64 {
    int64_t Start = 0;
    int64_t End = 0;
    bool operator==(const TPosition64&) const = default;
};
using TPosition64DynArray = std::vector<TPosition64>;

// One entry's bytes read where they lie in the archive's stream: nothing is copied until it is
// read, and its Size is what the directory claims, known before anything is read. Read-only
// (writes take nothing). It reads through the archive's stream by positional reads, so it may
// be read on any thread while nothing loads that archive again, and must not outlive that
// stream.
class TArchiveEntryStream final : public TStream {
  public:
    TArchiveEntryStream(const TStream& source, TPosition64 position)
        : FSource(&source), FPosition64(position) {}

    int64_t Size() const override { return FPosition64.End - FPosition64.Start; }
    size_t ReadAt(int64_t offset, void* buffer, size_t count) const override;

  protected:
    size_t WriteAt(int64_t, const void*, size_t) override { return 0; }

  private:
    const TStream* FSource;
    TPosition64 FPosition64;
};

// Reads an archive from a stream and copies entries out; also writes archives.
//
// Ownership: a stream given to LoadFromStream stays the caller's and must outlive the archive's
// use of it (the next successful load or the archive's end). The stream LoadFromFile opens is the
// archive's and is closed when the archive goes or another load succeeds.
//
// Threads: GetFileToStream may run on several threads at once (it reads with positional reads
// and touches only the caller's destination) as long as no thread loads, clears, adds or saves at
// the same time. Everything else is for one thread at a time. AbortSaving may come from any thread.
class TFileArchive {
  public:
    using TNotifyEvent = std::function<void(TFileArchive& sender)>;

    TFileArchive();
    ~TFileArchive();
    TFileArchive(const TFileArchive&) = delete;
    TFileArchive& operator=(const TFileArchive&) = delete;

    // Entry names in archive order; Positions has one record per name, in the same order.
    const std::vector<std::string>& Files() const { return FFiles; }
    const TPosition64DynArray& Positions() const { return FPositions; }
    // The writer's progress in percent.
    int Progress() const { return FProgress; }
    const TNotifyEvent& OnProgress() const { return FOnProgress; }
    // Called by the writer after each entry, on the writer's thread.
    void SetOnProgress(TNotifyEvent handler) { FOnProgress = std::move(handler); }

    // Forgets every entry (the stream of the last load stays).
    void Clear();

    // Reads the directory, a megabyte at a time. Every count, offset and size is checked against
    // the bytes that exist before anything is allocated for it (so the entries are never more
    // than the directory's bytes can hold, 20 bytes the least a record takes); each entry must lie
    // before the magic (0 <= Start <= End <= D). False for a missing stream or any malformed part,
    // with the entries then empty and the stream of an earlier load kept; false too when a
    // termination signal (TerminationSignals.h) comes during the read.
    [[nodiscard]] bool LoadFromStream(TStream* stream);
    // Opens the file for reading and loads from it. When the file cannot be opened, the entries are
    // emptied, a plain message box shows "EFileOpenError: <reason> (<file name>)" and the result
    // is false; a file that is no archive gives false without a message.
    [[nodiscard]] bool LoadFromFile(const std::string& fileName);

    // Copies the entry stored under fileName (compared through LowerCase) to dest from position 0
    // and leaves dest's position at 0; dest is not truncated first. A 0-byte entry writes nothing.
    // False when the name is unknown, nothing is loaded, the entry lies outside the stream, or the
    // copy came out short (dest may then hold part of it).
    [[nodiscard]] bool GetFileToStream(const std::string& fileName, TStream& dest) const;
    // The entry stored under fileName as a stream over the archive's own, for a reader that takes
    // its bytes a piece at a time instead of a copy of them all; none where GetFileToStream fails
    // before it copies anything.
    std::optional<TArchiveEntryStream> OpenEntry(const std::string& fileName) const;

    // Registers a disk file for the writer under its lower-cased name, read from fileName itself.
    // Nothing happens when that name is already registered or the file does not exist.
    void AddFile(const std::string& fileName);
    // Registers sourcePath under the lower-cased storedName; an empty sourcePath makes an empty
    // entry. False (and nothing registered) when the name is taken or the source does not exist.
    [[nodiscard]] bool AddFileAs(const std::string& storedName, const std::string& sourcePath);

    // Writes every registered file, then the directory and the trailer, starting at the stream's
    // position. A source that cannot be opened or read becomes an empty entry. False for a
    // missing stream, when the stream refuses bytes, or when the run was aborted (then no
    // directory or trailer is written).
    [[nodiscard]] bool SaveToStream(TStream* stream);
    // Makes a running SaveToStream stop after the entry it is writing.
    void AbortSaving() { FAbort = true; }

  private:
    bool ReadDirectory(TStream& stream);
    // Adds an entry under its name already lower-cased.
    void AppendEntry(std::string lowerName, const std::string& sourcePath, TPosition64 position);
    bool WriteEntry(TStream& stream, size_t index);
    bool WriteDirectory(TStream& stream) const;

    std::atomic<bool> FAbort = false;
    TStream* FStream = nullptr;
    std::vector<std::string> FFiles;
    TPosition64DynArray FPositions;
    int FProgress = 0;
    TNotifyEvent FOnProgress;

    // Finds a lower-cased name's first entry in FFiles in constant time.
    TNameIndex FIndex;
    // The writer's source path of each entry, by index; an entry past its end or with an empty
    // path has none (loaded entries and empty ones).
    std::vector<std::string> FSources;
    // The stream LoadFromFile opened, when FStream is that one.
    std::unique_ptr<TStream> FOwnedStream;
};

// The archive picture loading reads from; none at start-up.
// It never owns what it points to: a program points it at an archive it owns, however it holds
// it, and sets it back to nullptr (or to another archive) before that archive goes. Nothing
// frees it at exit. Set it on the GUI thread before other threads read it.
extern TFileArchive* FileArchive;

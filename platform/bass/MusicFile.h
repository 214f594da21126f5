#pragma once
// A music file opened once by its path and from then on read only through what was opened, so
// the file that was looked at is the file that plays: each FFmpeg reader the decoder needs (its
// own, a pass over the blocks, a fresh start) reads it at a position of its own.
//
// An input that cannot seek (a named pipe) has a single reader, which waits for the writer's
// bytes at most PipeWait for each read, and not past a time the file's user may set (the end of
// its opening): a pipe nobody writes to, or whose writer stops or trickles, ends the stream
// instead of holding its caller (and whatever that caller holds) for ever. Opening the file never
// waits for a writer.
//
// Thread-safe: readers of one file may read on different threads; LimitReads comes before the
// reads it limits, on their thread or with a lock between.

#include <chrono>
#include <cstdint>
#include <memory>

struct AVIOContext;

class TMusicFile {
  public:
    static constexpr std::chrono::milliseconds PipeWait{5000};

    // The file, or none with Error set to a BassError code.
    static std::shared_ptr<TMusicFile> Open(const char* Path, std::int32_t& Error);
    ~TMusicFile();
    TMusicFile(const TMusicFile&) = delete;
    TMusicFile& operator=(const TMusicFile&) = delete;

    bool Seekable() const { return FSeekable; }
    // A pipe's reads give up at Until as well; the default time lifts the limit.
    void LimitReads(std::chrono::steady_clock::time_point Until) { FUntil = Until; }
    // A reader from the file's start, for an AVFormatContext's pb (which FFmpeg then neither
    // closes nor frees); none when out of memory. It is freed before the file goes.
    AVIOContext* NewReader();
    // Frees a reader NewReader gave, and clears the pointer.
    static void FreeReader(AVIOContext*& Reader);

  private:
    TMusicFile(int Fd, bool Seekable) : FFd(Fd), FSeekable(Seekable) {}
    static int ReadFile(void* Opaque, std::uint8_t* Buffer, int Size);
    static std::int64_t SeekFile(void* Opaque, std::int64_t Offset, int Whence);
    static int ReadPipe(void* Opaque, std::uint8_t* Buffer, int Size);

    int FFd;
    bool FSeekable;
    std::chrono::steady_clock::time_point FUntil{};
};

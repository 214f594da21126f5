/*
 * Opens a music file once and hands FFmpeg readers over that one descriptor. A regular file or
 * block device gets readers that read with pread at a position each reader keeps for itself, plus
 * a seek callback. Any other input gets a reader with no seek callback that polls for the writer's
 * bytes until a deadline. NewReader makes each reader's state and buffer, and FreeReader frees
 * them.
 */
#include "platform/bass/MusicFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include "platform/bass/BassApi.h"
#include "platform/win/PollUntil.h"

namespace {

// The size of the blocks FFmpeg asks a reader for.
constexpr int ReaderBuffer = 32768;

// One reader's state; Position is its own, and pread never moves the descriptor's shared offset,
// so readers of one file do not disturb each other.
struct TReader {
    int Fd;
    // Points at the file's FUntil, so a later LimitReads also limits readers made earlier.
    const std::chrono::steady_clock::time_point* Until; // the file's limit
    std::int64_t Position = 0;
};

} // namespace

std::shared_ptr<TMusicFile> TMusicFile::Open(const char* Path, std::int32_t& Error) {
    // Without O_NONBLOCK, opening a named pipe waits until a writer opens it, for ever.
    const int fd = ::open(Path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Error = BassErrorFileOpen;
        return nullptr;
    }
    struct stat info {};
    // A directory opens but is refused here, and the descriptor is closed on every failure path.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        Error = BassErrorFileOpen;
        return nullptr;
    }
    // Only regular files and block devices seek; sockets, FIFOs and character devices go through
    // ReadPipe.
    const bool seekable = S_ISREG(info.st_mode) || S_ISBLK(info.st_mode);
    Error = BassOk;
    return std::shared_ptr<TMusicFile>(new TMusicFile(fd, seekable));
}

TMusicFile::~TMusicFile() {
    ::close(FFd);
}

AVIOContext* TMusicFile::NewReader() {
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(ReaderBuffer));
    if (!buffer)
        return nullptr;
    auto* reader = new TReader{FFd, &FUntil};
    AVIOContext* context =
        avio_alloc_context(buffer, ReaderBuffer, 0, reader, FSeekable ? &ReadFile : &ReadPipe,
                           nullptr, FSeekable ? &SeekFile : nullptr);
    // On failure both the buffer and the reader state are freed here, and null is returned.
    if (!context) {
        av_free(buffer);
        delete reader;
    }
    return context;
}

void TMusicFile::FreeReader(AVIOContext*& Reader) {
    if (!Reader)
        return;
    delete static_cast<TReader*>(Reader->opaque);
    av_freep(&Reader->buffer); // FFmpeg may have replaced the one given
    avio_context_free(&Reader);
}

int TMusicFile::ReadFile(void* Opaque, std::uint8_t* Buffer, int Size) {
    auto* reader = static_cast<TReader*>(Opaque);
    for (;;) {
        const ssize_t got = ::pread(reader->Fd, Buffer, static_cast<std::size_t>(Size),
                                    static_cast<off_t>(reader->Position));
        // A short read is returned as is; a read of 0 bytes means the end, and EINTR is retried.
        if (got > 0) {
            reader->Position += got;
            return static_cast<int>(got);
        }
        if (got == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

std::int64_t TMusicFile::SeekFile(void* Opaque, std::int64_t Offset, int Whence) {
    auto* reader = static_cast<TReader*>(Opaque);
    struct stat info {};
    // The AVSEEK_FORCE bit is masked off; AVSEEK_SIZE asks for the file size and moves nothing.
    if ((Whence & ~AVSEEK_FORCE) == AVSEEK_SIZE)
        return ::fstat(reader->Fd, &info) == 0 ? info.st_size : AVERROR(errno);
    std::int64_t base = 0;
    switch (Whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = reader->Position;
        break;
    case SEEK_END:
        if (::fstat(reader->Fd, &info) != 0)
            return AVERROR(errno);
        base = info.st_size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // A target before the start fails: SEEK_END with Offset -1200 on a 1000-byte file gives -200,
    // so EINVAL. A target past the end is kept; the next pread then gives 0, so EOF.
    if (Offset > INT64_MAX - base || base + Offset < 0)
        return AVERROR(EINVAL);
    reader->Position = base + Offset;
    return reader->Position;
}

int TMusicFile::ReadPipe(void* Opaque, std::uint8_t* Buffer, int Size) {
    auto* reader = static_cast<TReader*>(Opaque);
    auto deadline = std::chrono::steady_clock::now() + PipeWait;
    // The default time point means no limit; otherwise the earlier of the two wins, e.g. Until 2 s
    // away cuts the 5 s wait to 2 s.
    if (*reader->Until != std::chrono::steady_clock::time_point{})
        deadline = std::min(deadline, *reader->Until);
    for (;;) {
        // Before any writer has come, a read finds the end of the stream as after the last has
        // gone: only a wait tells them apart.
        pollfd watch{reader->Fd, POLLIN, 0};
        const int ready = PollUntil(&watch, 1, deadline);
        if (ready < 0)
            return AVERROR(errno);
        if (ready == 0)
            return AVERROR(ETIMEDOUT); // the writer has given nothing for PipeWait
        const ssize_t got = ::read(reader->Fd, Buffer, static_cast<std::size_t>(Size));
        if (got > 0) {
            reader->Position += got;
            return static_cast<int>(got);
        }
        if (got == 0)
            return AVERROR_EOF; // the writer has closed its end
        // EAGAIN comes from O_NONBLOCK when poll woke with nothing to read; the loop polls again
        // against the same deadline.
        if (errno != EAGAIN && errno != EINTR)
            return AVERROR(errno);
    }
}

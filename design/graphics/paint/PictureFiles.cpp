#include "design/graphics/paint/PictureFiles.h"

#include <atomic>

#include "core/util/Strings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TFd {
    int Value;
    ~TFd() {
        if (Value >= 0)
            ::close(Value);
    }
};

bool IsMetafile(const std::string& path) {
    const size_t slash = path.find_last_of("/\\"), dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    const std::string extension = LowerCase(path.substr(dot));
    return extension == ".wmf" || extension == ".emf";
}

} // namespace

bool FgeIsRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<uint8_t>> FgeReadRegularFile(const std::string& path, int64_t maxBytes) {
    if (path.empty())
        return std::nullopt;
    // Non-blocking, so that a pipe put in the file's place cannot hold the open.
    const TFd fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat st {};
    if (fd.Value < 0 || ::fstat(fd.Value, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > maxBytes)
        return std::nullopt;
    std::vector<uint8_t> bytes(size_t(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.Value, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        done += size_t(n);
    }
    return bytes;
}

namespace {

std::atomic<TFgePictureFailure> PictureFailureHook{nullptr};

TDecodeResult DecodeFile(const std::string& path, TPoint size) {
    if (IsMetafile(path))
        return TDecodeResult::Fail("Metafiles are not decoded");
    const std::optional<std::vector<uint8_t>> bytes = FgeReadRegularFile(path);
    if (!bytes)
        return TDecodeResult::Fail("Cannot read " + path);
    TDecodeRequest request;
    if (size.X > 0 && size.Y > 0) {
        request.MaxWidth = size.X;
        request.MaxHeight = size.Y;
    }
    request.PixelBudget = kFgePicturePixelBudget;
    return DecodePicture(*bytes, request);
}

} // namespace

void FgeSetPictureFailureHook(TFgePictureFailure hook) {
    PictureFailureHook = hook;
}

TDecodeResult FgeDecodePictureFile(const std::string& path, TPoint size) {
    TDecodeResult decoded = DecodeFile(path, size);
    if (const TFgePictureFailure hook = PictureFailureHook; hook && !decoded.Ok())
        hook(path);
    return decoded;
}

TPoint FgePictureFileSize(const std::string& path) {
    const TDecodeResult decoded = FgeDecodePictureFile(path, {1, 1});
    if (!decoded.Ok())
        return {};
    return {decoded.Meta.NativeWidth, decoded.Meta.NativeHeight};
}

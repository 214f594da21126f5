/*
 * Reads picture files only when they are regular files within a byte limit and decodes them within
 * a pixel budget. Along the way it records why a file failed as a trouble code and an error
 * number. ReadRegular and DecodeFile fill both in as they go, and FgeDecodePictureFile passes them
 * to the failure hook when a decode fails and a hook is set.
 */
#include "design/graphics/paint/PictureFiles.h"

#include <atomic>
#include <cerrno>

#include "core/util/files/FileSystem.h"
#include "core/util/text/Strings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor when it leaves scope, so every return of ReadRegular releases it.
struct TFd {
    int Value;
    ~TFd() {
        if (Value >= 0)
            ::close(Value);
    }
};

bool IsMetafile(const std::string& path) {
    // Only a dot after the last slash or backslash starts an extension: "x.EMF" counts as a
    // metafile, "a.emf/picture" does not.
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

namespace {

// The whole regular file of at most maxBytes, or why not (decided on the file opened).
std::optional<std::vector<uint8_t>> ReadRegular(const std::string& path, int64_t maxBytes,
                                                TFgePictureTrouble& trouble, int& error) {
    // Unreadable stays as the trouble whenever nothing more specific is found, read failures
    // included.
    trouble = fpt_Unreadable;
    error = 0;
    if (path.empty()) {
        trouble = fpt_Missing;
        return std::nullopt;
    }
    struct stat st {};
    const TFd fd{OpenRegularFile(AT_FDCWD, path, O_RDONLY, st)};
    if (fd.Value < 0) {
        error = errno;
        // With errno 0 the refusal is classed by st's mode as a folder or another non-regular
        // file. ENOENT and ENOTDIR mean the name is missing, and any other error stays Unreadable.
        if (error == 0)
            trouble = S_ISDIR(st.st_mode) ? fpt_Folder : fpt_NotRegular;
        else if (error == ENOENT || error == ENOTDIR)
            trouble = fpt_Missing;
        return std::nullopt;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (st.st_size > maxBytes) {
        trouble = fpt_TooLarge;
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(size_t(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.Value, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes before the buffer is full means the file is shorter than its stated
        // size, and it is reported as EIO.
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return std::nullopt;
        }
        done += size_t(n);
    }
    return bytes;
}

std::atomic<TFgePictureFailure> PictureFailureHook{nullptr};

TDecodeResult DecodeFile(const std::string& path, TPoint size, TFgePictureTrouble& trouble,
                         int& error) {
    trouble = fpt_Undecodable;
    error = 0;
    if (IsMetafile(path))
        return TDecodeResult::Fail("Metafiles are not decoded");
    const std::optional<std::vector<uint8_t>> bytes =
        ReadRegular(path, kFgeMaxFileBytes, trouble, error);
    if (!bytes)
        return TDecodeResult::Fail("Cannot read " + path);
    // ReadRegular leaves trouble at Unreadable even on success, so it is set back here for a
    // decode failure.
    trouble = fpt_Undecodable;
    TDecodeRequest request;
    if (size.X > 0 && size.Y > 0) {
        request.MaxWidth = size.X;
        request.MaxHeight = size.Y;
    }
    request.PixelBudget = kFgePicturePixelBudget;
    return DecodePicture(*bytes, request);
}

} // namespace

std::optional<std::vector<uint8_t>> FgeReadRegularFile(const std::string& path, int64_t maxBytes) {
    TFgePictureTrouble trouble;
    int error;
    return ReadRegular(path, maxBytes, trouble, error);
}

void FgeSetPictureFailureHook(TFgePictureFailure hook) {
    PictureFailureHook = hook;
}

TDecodeResult FgeDecodePictureFile(const std::string& path, TPoint size) {
    TFgePictureTrouble trouble;
    int error;
    TDecodeResult decoded = DecodeFile(path, size, trouble, error);
    // The hook is read once into a local, so the value tested is the one called.
    if (const TFgePictureFailure hook = PictureFailureHook; hook && !decoded.Ok())
        hook(path, trouble, error);
    return decoded;
}

TPoint FgePictureFileSize(const std::string& path) {
    // A size of 1 x 1 asks for the smallest decode, and a failure here also reaches the failure
    // hook.
    const TDecodeResult decoded = FgeDecodePictureFile(path, {1, 1});
    if (!decoded.Ok())
        return {};
    return {decoded.Meta.NativeWidth, decoded.Meta.NativeHeight};
}

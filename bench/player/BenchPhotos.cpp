/*
 * Makes each benchmark photo on request and returns its path in the cache folder.
 * CachedCameraPhoto builds the file name from the folder, KPhotoVersion and the index, and returns
 * that name at once when the file exists. Otherwise it draws the picture with CameraPicture and
 * encodes it as a JPEG. It writes the JPEG under a name tied to the process and renames it into
 * place. CacheFolder reads the environment on each call.
 */
#include "bench/player/BenchPhotos.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <unistd.h>

#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/fixtures/PictureFixtures.h"

namespace {

// Bumped whenever the pictures change, so a cache of older photos is not taken for these.
constexpr int KPhotoVersion = 1;

// A variable set to an empty string counts as unset, so the next choice applies; with no HOME
// either, the folder lies under /tmp.
std::string CacheFolder() {
    if (const char* own = std::getenv("RR_BENCH_CACHE"); own && *own)
        return own;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::string(xdg) + "/reelrunner-bench";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.cache/reelrunner-bench";
}

// Keeps gradient plus grain within a byte: a ramp of 3 with grain -8 gives 0, not a wrapped 251.
uint8_t Clamp(int v) {
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

TBitmap32 CameraPicture(int index) {
    TBitmap32 picture;
    if (!picture.SetSize(KPhotoWidth, KPhotoHeight))
        return picture;
    // Other photos get 20 + index * 37 % 100, e.g. 57 for index 1 and 94 for index 2, never above
    // 119 before grain.
    const int blue = index == 0 ? KFirstBlue : 20 + index * 37 % 100;
    // Seeding from index + 1 keeps photo 0 off a zero state, which xorshift would never leave, and
    // gives each photo the same grain on every run.
    uint32_t state = 0x9E3779B9u * uint32_t(index + 1);
    for (int32_t y = 0; y < KPhotoHeight; ++y) {
        TColor32* row = picture.Row(y).data();
        // Green runs from 0 on the top row to 3999 * 255 / 4000 = 254 on the last.
        const int green = y * 255 / KPhotoHeight;
        for (int32_t x = 0; x < KPhotoWidth; ++x) {
            // xorshift32: grain no encoder can predict, at a fraction of a library generator's cost
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The low four bits give one offset of -8..7, added to red and green alike.
            const int luma = int(state & 15) - 8;
            // Blue takes its grain, 0..KGrain-1, from higher bits and needs no clamp: KFirstBlue +
            // 23 is 213.
            row[x] = Color32(Clamp(x * 255 / KPhotoWidth + luma), Clamp(green + luma),
                             uint8_t(blue + (state >> 8) % KGrain));
        }
    }
    return picture;
}

} // namespace

// Photo 0 becomes camera-v1-01.jpg, so raising KPhotoVersion makes every photo anew under new
// names.
TResult<std::string> CachedCameraPhoto(int Index) {
    const std::string folder = CacheFolder();
    const std::string path =
        fmt::format("{}/camera-v{}-{:02}.jpg", folder, KPhotoVersion, Index + 1);
    // A file already there is returned without its size or content being checked.
    if (FileExists(path))
        return path;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return TResult<std::string>::Fail(
            fmt::format("cannot make {}: {}", folder, error.message()));
    const TBitmap32 picture = CameraPicture(Index);
    if (picture.Empty())
        return TResult<std::string>::Fail("no memory for a camera picture");
    const std::vector<uint8_t> jpeg = EncodeJpeg(picture, 90, jcRgb, {}, false, js420);
    // The process id keeps two runs that make the same photo at once from writing one partial
    // file.
    const std::string partial = fmt::format("{}.{}.part", path, ::getpid());
    if (const TStatus written = WriteWholeFile(partial, jpeg.data(), jpeg.size()); !written)
        return TResult<std::string>::Fail(written.Error());
    std::filesystem::rename(partial, path, error);
    if (error) {
        // Removing the partial file keeps a failed rename from leaving it in the cache.
        std::remove(partial.c_str());
        return TResult<std::string>::Fail(
            fmt::format("cannot store {}: {}", path, error.message()));
    }
    return path;
}

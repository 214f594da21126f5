/*
 * Turns a composed picture into a queue entry and back. An opaque picture is packed into three
 * bytes per pixel. An all-zero picture keeps only its size. Any other picture keeps the bitmap
 * itself. Take rebuilds the same pixels from whichever form was kept and empties the entry.
 */
#include "renderer/QueuedPicture.h"

#include <new>
#include <utility>

namespace {

constexpr std::size_t KPackedBytesPerPixel = 3;

// Writes the row's B, G, R bytes to out; false at the first pixel that is not opaque.
bool PackRow(const TColor32* row, int32_t width, uint8_t* out) {
    for (int32_t x = 0; x < width; ++x) {
        const TColor32 c = row[x];
        // Alpha is the top byte; a pixel below 255 stops packing, because UnpackRow could not give
        // its alpha back.
        if ((c >> 24) != 0xFF)
            return false;
        out[0] = uint8_t(c);
        out[1] = uint8_t(c >> 8);
        out[2] = uint8_t(c >> 16);
        out += KPackedBytesPerPixel;
    }
    return true;
}

bool IsBlank(const TBitmap32& picture) {
    for (int32_t y = 0; y < picture.Height(); ++y)
        for (const TColor32 pixel : picture.Row(y))
            if (pixel != 0)
                return false;
    return true;
}

void UnpackRow(const uint8_t* in, int32_t width, TColor32* row) {
    // Alpha is set back to 255, the value every packed pixel had when it was packed.
    for (int32_t x = 0; x < width; ++x, in += KPackedBytesPerPixel)
        row[x] = 0xFF000000u | TColor32(in[2]) << 16 | TColor32(in[1]) << 8 | in[0];
}

} // namespace

TQueuedPicture::TQueuedPicture(TBitmap32 Picture)
    : FWidth(Picture.Width()), FHeight(Picture.Height()) {
    const std::size_t pixels = std::size_t(FWidth) * std::size_t(FHeight);
    const std::size_t rowBytes = std::size_t(FWidth) * KPackedBytesPerPixel;
    if (pixels != 0)
        FPacked = NewPixels((pixels * KPackedBytesPerPixel + 3) / 4 * 4);
    auto* out = reinterpret_cast<uint8_t*>(FPacked.get());
    // When the allocation fails, out is null and the loop is skipped, so the picture waits
    // unpacked; a picture with no pixels is never packed.
    for (int32_t y = 0; out && y < FHeight; ++y)
        if (!PackRow(Picture.Row(y).data(), FWidth, out + std::size_t(y) * rowBytes)) {
            // One pixel that is not opaque drops the partly packed copy; the picture is then kept
            // blank or whole.
            FPacked.reset();
            break;
        }
    if (FPacked)
        return;
    // A new bitmap is all 0, so the size alone brings a blank picture back.
    FBlank = pixels != 0 && IsBlank(Picture);
    if (!FBlank)
        FPicture = std::move(Picture);
}

TBitmap32 TQueuedPicture::Take() {
    TBitmap32 picture;
    if (FBlank) {
        // No memory for the size is reported as std::bad_alloc, the same as a failed unpack below.
        if (!picture.SetSize(FWidth, FHeight))
            throw std::bad_alloc();
    } else if (!FPacked) {
        // A picture that was neither packed nor blank is moved out unchanged.
        picture = std::move(FPicture);
    } else {
        if (!picture.SetSize(FWidth, FHeight))
            throw std::bad_alloc();
        const auto* in = reinterpret_cast<const uint8_t*>(FPacked.get());
        const std::size_t rowBytes = std::size_t(FWidth) * KPackedBytesPerPixel;
        for (int32_t y = 0; y < FHeight; ++y)
            UnpackRow(in + std::size_t(y) * rowBytes, FWidth, picture.Row(y).data());
    }
    // Clears the size and the marks, so the entry no longer claims the picture it has just given
    // away.
    FPacked.reset();
    FBlank = false;
    FWidth = FHeight = 0;
    return picture;
}

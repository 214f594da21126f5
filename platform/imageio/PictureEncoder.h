#pragma once
// Encoding 32-bit bitmaps into picture files: PNG, JPEG and BMP, the format chosen by the file's
// extension. The one place that writes pictures.
//
// Nothing throws (except std::bad_alloc); a failure is an error text. Any thread.

#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/PictureDecoder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TEncodeOptions {
    // JPEG: quality 1..100, smoothing 0..100, optimal Huffman tables.
    int32_t JpegQuality = 80;
    int32_t JpegSmoothing = 0;
    bool JpegOptimize = true;
    // PNG and BMP keep each pixel's alpha; without, the pictures are written opaque.
    bool Alpha = false;
};

// pfPng for ".png", pfJpeg for ".jpg", ".jpeg", ".jpe" and ".jfif", pfBmp for ".bmp" and ".dib"
// (letter case ignored, the dot included); pfUnknown for any other.
TPictureFormat EncodableFormatOfExtension(std::string_view extension);

// The file's bytes, or an error text.
struct [[nodiscard]] TEncodeResult {
    std::vector<uint8_t> Bytes;
    std::string Error;

    bool Ok() const { return Error.empty(); }
    static TEncodeResult Fail(std::string error) { return {{}, std::move(error)}; }
};

// The picture in the format (pfPng, pfJpeg or pfBmp). Fails for an empty picture and for other
// formats.
TEncodeResult EncodePicture(const TBitmap32& picture, TPictureFormat format,
                            const TEncodeOptions& options = {});

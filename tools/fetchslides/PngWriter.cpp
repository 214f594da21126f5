/*
 * Encodes a TBitmap32 as PNG through libpng's simplified write API and stores the bytes as one
 * whole file; an empty picture is refused before any encoding starts.
 */
#include "tools/fetchslides/PngWriter.h"

#include <png.h>
#include <vector>

#include "core/util/Stream.h"

TStatus WritePng(const std::string& path, const TBitmap32& picture) {
    if (picture.Empty())
        return TStatus::Fail("an empty picture has no PNG form");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.Width());
    image.height = png_uint_32(picture.Height());
    image.format = PNG_FORMAT_BGRA; // the bytes of TColor32 in memory
    png_alloc_size_t size = 0;
    const png_int_32 stride = picture.Width() * 4;
    // With no buffer this first call only reports the encoded size in size; the second call then
    // fills a buffer of exactly that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.Bits(), stride, nullptr))
        return TStatus::Fail(std::string("cannot encode the picture: ") + image.message);
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.Bits(), stride, nullptr))
        return TStatus::Fail(std::string("cannot encode the picture: ") + image.message);
    return WriteWholeFile(path, bytes.data(), size);
}

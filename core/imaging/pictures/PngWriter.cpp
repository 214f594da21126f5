/*
 * Encodes a picture as a PNG with alpha through EncodePicture, and writes the bytes whole with
 * WriteOutputFile. An empty picture fails before any encoding.
 */
#include "core/imaging/pictures/PngWriter.h"

#include "core/util/files/AtomicFile.h"

TEncodeResult EncodePng(const TBitmap32& picture) {
    if (picture.Empty())
        return TEncodeResult::Fail("an empty picture has no PNG form");
    TEncodeOptions options;
    options.Alpha = true;
    return EncodePicture(picture, pfPng, options);
}

TStatus WritePng(const std::string& path, const TBitmap32& picture) {
    const TEncodeResult encoded = EncodePng(picture);
    if (!encoded.Ok())
        return TStatus::Fail(encoded.Error);
    return WriteOutputFile(path, encoded.Bytes.data(), encoded.Bytes.size());
}

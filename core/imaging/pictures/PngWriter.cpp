#include "core/imaging/pictures/PngWriter.h"

#include "core/util/AtomicFile.h"
#include "platform/imageio/PictureEncoder.h"

TStatus WritePng(const std::string& path, const TBitmap32& picture) {
    if (picture.Empty())
        return TStatus::Fail("an empty picture has no PNG form");
    TEncodeOptions options;
    options.Alpha = true;
    const TEncodeResult encoded = EncodePicture(picture, pfPng, options);
    if (!encoded.Ok())
        return TStatus::Fail(encoded.Error);
    return WriteOutputFile(path, encoded.Bytes.data(), encoded.Bytes.size());
}

#pragma once
// PNG files of pictures: the one place that writes them (the encoding is EncodePicture's).

#include <string>

#include "core/util/basics/Result.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/PictureEncoder.h"

// Writes the picture (straight alpha) as an 8-bit RGBA PNG, replacing the file whole as
// WriteOutputFile does. Fails for an empty picture, when encoding fails or the file cannot be
// written ("cannot write "PATH": reason").
TStatus WritePng(const std::string& path, const TBitmap32& picture);
// The bytes WritePng writes, for a caller that puts them in place itself.
TEncodeResult EncodePng(const TBitmap32& picture);

#pragma once
// Reading back the PNG files the programs and WritePng write.

#include <string>
#include <utility>

#include "core/util/files/Stream.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/PictureDecoder.h"

// The pixels of a PNG file as the project's own decoder reads them; empty when it cannot.
inline TBitmap32 ReadPng(const std::string& path) {
    auto bytes = ReadWholeFile(path);
    if (!bytes)
        return TBitmap32();
    TDecodeRequest request;
    request.Format = pfPng;
    TDecodeResult decoded = DecodePicture(*bytes, request);
    return decoded.Ok() ? std::move(decoded.Bitmap) : TBitmap32();
}

#pragma once
// The per-format decoders behind DecodePicture and what they share. Internal to this library.
//
// Each DecodeX takes the whole file and the request and returns owned pixels or an error; each
// IsX looks only at the signature. Decoders allocate the picture through AllocatePicture, which
// applies the budget, and report data that ends before the last pixel by returning what they
// have with Meta.Warning set.

#include "platform/imageio/PictureDecoder.h"

#include <cstdint>
#include <span>
#include <string>

using TBytes = std::span<const uint8_t>;

bool IsJpeg(TBytes data);
bool IsPng(TBytes data);
bool IsGif(TBytes data);
bool IsTiff(TBytes data);
bool IsBmp(TBytes data);
bool IsJpeg2000(TBytes data);
bool IsIcon(TBytes data);
bool IsPcx(TBytes data);
bool IsDcx(TBytes data);
bool IsPsd(TBytes data);
bool IsPnm(TBytes data);
bool IsWbmp(TBytes data);
bool IsTga(TBytes data);

TDecodeResult DecodeJpeg(TBytes data, const TDecodeRequest& request);
TDecodeResult DecodePng(TBytes data, const TDecodeRequest& request);
TDecodeResult DecodeGif(TBytes data, const TDecodeRequest& request);
TDecodeResult DecodeTiff(TBytes data, const TDecodeRequest& request);
TDecodeResult DecodeBmp(TBytes data, const TDecodeRequest& request);
TDecodeResult DecodeJpeg2000(TBytes data, const TDecodeRequest& request);
TDecodeResult DecodeIcon(TBytes data, const TDecodeRequest& request);
TDecodeResult DecodePcx(TBytes data, const TDecodeRequest& request);
TDecodeResult DecodeDcx(TBytes data, const TDecodeRequest& request);
TDecodeResult DecodePsd(TBytes data, const TDecodeRequest& request);
TDecodeResult DecodePnm(TBytes data, const TDecodeRequest& request);
TDecodeResult DecodeWbmp(TBytes data, const TDecodeRequest& request);
TDecodeResult DecodeTga(TBytes data, const TDecodeRequest& request);

// A Windows device-independent bitmap (header, palette, pixels) as BMP files and icons hold it.
// pixelOffset is where the pixels start, counted from the header; 0 means right after the
// palette. An icon's DIB has its height doubled and a 1-bit transparency mask after the colours.
TDecodeResult DecodeDib(TBytes dib, size_t pixelOffset, bool icon, const TDecodeRequest& request);

// The error for a width x height picture the bitmap limits or the budget refuse, else empty.
[[nodiscard]] std::string CheckPictureSize(int64_t width, int64_t height,
                                           const TDecodeRequest& request);
// Sizes the bitmap for a width x height picture (transparent), or gives the error: a side of 0
// or less, beyond the bitmap limits, over the budget, called off, or no memory. decoderBytes is
// what the decoder keeps besides the pixels while it decodes, within the decoder's own bound; it
// is admitted with them.
[[nodiscard]] std::string AllocatePicture(TBitmap32& bitmap, int64_t width, int64_t height,
                                          const TDecodeRequest& request, int64_t decoderBytes = 0);
// A result holding the bitmap AllocatePicture sized, or failed with its error.
TDecodeResult AllocateResult(int64_t width, int64_t height, const TDecodeRequest& request,
                             int64_t decoderBytes = 0);

// Asks the request's admission, when it has one, for bytes about to be taken.
bool AdmitDecode(const TDecodeRequest& request, int64_t bytes);
inline const char* const kCalledOff = "Picture decoding was called off";

// Turns and mirrors the bitmap from EXIF orientation 1..8 to upright.
void ApplyExifOrientation(TBitmap32& bitmap, int32_t orientation);
// Orientations 5..8 exchange width and height.
constexpr bool OrientationSwapsSides(int32_t orientation) {
    return orientation >= 5 && orientation <= 8;
}

// Reads the EXIF fields of an APP1 payload ("Exif\0\0" and a TIFF block). Present is false when
// the block cannot be read.
TExifFields ReadExif(TBytes app1);

// Text for data that ended before the picture did.
inline const char* const kDataEnded = "Premature end of picture data";

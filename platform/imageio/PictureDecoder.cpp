/*
 * Dispatches picture bytes to a per-format decoder picked from a fixed table, and holds the shared
 * helpers those decoders use to check and allocate their bitmaps. DecodePicture detects or takes
 * the format, runs that table row's Decode, then fills in the format and, when the decoder left it
 * unset, the native size. AllocateResult and AllocatePicture check the size limits, then ask the
 * request's Admit hook, then size the bitmap, in that order, so no memory is taken for a picture
 * that is refused.
 */
#include "platform/imageio/PictureDecoder.h"

#include "platform/imageio/Decoders.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace {

// One table row: the format, a signature test on the raw bytes, and the decoder for that format;
// both functions are given the whole input.
struct TDecoderEntry {
    TPictureFormat Format;
    bool (*Detect)(TBytes);
    TDecodeResult (*Decode)(TBytes, const TDecodeRequest&);
};

// Signatures first, strongest to weakest; TGA has none and WBMP only a size rule, so they come
// last.
constexpr std::array<TDecoderEntry, 13> kDecoders = {{
    {pfJpeg, IsJpeg, DecodeJpeg},
    {pfPng, IsPng, DecodePng},
    {pfGif, IsGif, DecodeGif},
    {pfTiff, IsTiff, DecodeTiff},
    {pfBmp, IsBmp, DecodeBmp},
    {pfJpeg2000, IsJpeg2000, DecodeJpeg2000},
    {pfPsd, IsPsd, DecodePsd},
    {pfDcx, IsDcx, DecodeDcx},
    {pfPcx, IsPcx, DecodePcx},
    {pfIcon, IsIcon, DecodeIcon},
    {pfPnm, IsPnm, DecodePnm},
    {pfWbmp, IsWbmp, DecodeWbmp},
    {pfTga, IsTga, DecodeTga},
}};

// Linear search of the table. pfUnknown has no row, so it gives nullptr; a returned pointer refers
// into the static table and stays valid.
const TDecoderEntry* FindDecoder(TPictureFormat format) {
    for (const TDecoderEntry& entry : kDecoders)
        if (entry.Format == format)
            return &entry;
    return nullptr;
}

} // namespace

// The first row whose signature test passes wins, so the table's order decides between formats
// whose tests could both match.
TPictureFormat DetectPictureFormat(std::span<const uint8_t> data) {
    for (const TDecoderEntry& entry : kDecoders)
        if (entry.Detect(data))
            return entry.Format;
    return pfUnknown;
}

TDecodeResult DecodePicture(std::span<const uint8_t> data, const TDecodeRequest& request) {
    const TPictureFormat format =
        request.Format == pfUnknown ? DetectPictureFormat(data) : request.Format;
    const TDecoderEntry* decoder = FindDecoder(format);
    // A forced format still needs its signature: every decoder reads its header on the
    // strength of it.
    if (!decoder || (request.Format != pfUnknown && !decoder->Detect(data)))
        return TDecodeResult::Fail("Unknown picture format");
    TDecodeResult result = decoder->Decode(data, request);
    // The bitmap is emptied even if the decoder had already sized it, so a failed result never
    // carries pixels.
    if (!result.Ok()) {
        result.Bitmap.SetSize(0, 0);
        return result;
    }
    result.Meta.Format = format;
    // A decoder that recorded no stored size (0 or less) gets the delivered bitmap's size instead.
    if (result.Meta.NativeWidth <= 0 || result.Meta.NativeHeight <= 0) {
        result.Meta.NativeWidth = result.Bitmap.Width();
        result.Meta.NativeHeight = result.Bitmap.Height();
    }
    return result;
}

// The per-side check comes first, so the budget check only ever multiplies sides that are already
// within kMaxBitmapSide.
std::string CheckPictureSize(int64_t width, int64_t height, const TDecodeRequest& request) {
    if (width <= 0 || height <= 0)
        return fmt::format("Invalid picture size {} x {}", width, height);
    if (width > kMaxBitmapSide || height > kMaxBitmapSide)
        return fmt::format("Picture of {} x {} pixels is too large: a side may have {} pixels",
                           width, height, kMaxBitmapSide);
    if (width * height > request.PixelBudget)
        return fmt::format("Picture of {} x {} pixels is too large: a picture may have {} pixels",
                           width, height, request.PixelBudget);
    return {};
}

std::string AllocatePicture(TBitmap32& bitmap, int64_t width, int64_t height,
                            const TDecodeRequest& request, int64_t decoderBytes) {
    if (std::string failure = CheckPictureSize(width, height, request); !failure.empty())
        return failure;
    // Four bytes a pixel plus the decoder's own working memory: 1000 x 500 with decoderBytes 0
    // asks for 2,000,000 bytes.
    if (!AdmitDecode(request, width * height * 4 + decoderBytes))
        return kCalledOff;
    if (!bitmap.SetSize(int32_t(width), int32_t(height)))
        return fmt::format("Not enough memory for a picture of {} x {} pixels", width, height);
    return {};
}

TDecodeResult AllocateResult(int64_t width, int64_t height, const TDecodeRequest& request,
                             int64_t decoderBytes) {
    TDecodeResult result;
    std::string failure = AllocatePicture(result.Bitmap, width, height, request, decoderBytes);
    if (!failure.empty())
        return TDecodeResult::Fail(std::move(failure));
    return result;
}

// Without an Admit hook every request is admitted.
bool AdmitDecode(const TDecodeRequest& request, int64_t bytes) {
    return !request.Admit || request.Admit(bytes);
}

// Orientation 1 and any value outside 2..8 leave the bitmap as it is; each of 2..8 applies a flip,
// a turn or both to bring the picture upright.
void ApplyExifOrientation(TBitmap32& bitmap, int32_t orientation) {
    switch (orientation) {
    case 2:
        bitmap.FlipHorz();
        break;
    case 3:
        bitmap.Rotate180();
        break;
    case 4:
        bitmap.FlipVert();
        break;
    case 5: // transposed: row 0 is the left column
        bitmap.Rotate90();
        bitmap.FlipHorz();
        break;
    case 6:
        bitmap.Rotate90();
        break;
    case 7: // transversed
        bitmap.Rotate270();
        bitmap.FlipHorz();
        break;
    case 8:
        bitmap.Rotate270();
        break;
    default:
        break;
    }
}

#pragma once
// Decoding picture files into 32-bit bitmaps: the one entry point through which the imaging
// code reads every picture format. The format is found from the content; a caller may force one.
//
// Every decoder checks the picture's size against the request's pixel budget, and what the
// decoder itself will keep while it decodes against the decoder's own bound, before it allocates
// anything for them, and the libraries underneath get their own limits (memory, scans, chunk
// sizes). A picture over either is an error naming its stored size and the bound, and so is a
// broken header or an unknown format; nothing here throws (except std::bad_alloc from small
// bookkeeping) and nothing reads outside the given bytes.
//
// Threads: every call works on its own state only; calls may run on several threads at once.

#include "platform/gr32/Bitmap32.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

enum TPictureFormat : uint8_t {
    pfUnknown,
    pfJpeg,
    pfPng,
    pfGif,
    pfTiff,
    pfBmp,
    pfJpeg2000,
    pfIcon, // ICO and CUR
    pfPcx,
    pfDcx, // a stack of PCX pages; the first is decoded
    pfPsd,
    pfPnm, // PBM, PGM and PPM, plain and raw
    pfWbmp,
    pfTga,
};

// Decoded pixels beyond this many (after scaled decoding) are refused. What a decoder keeps
// besides that grows with the stored picture has the decoder's own bound instead, and is admitted
// with the pixels: a multi-scan JPEG keeps every coefficient of the stored picture whatever the
// scale it is decoded at (up to libjpeg's 1 GiB, and no more than its bytes could fill), a TIFF
// its largest strip or tile (up to libtiff's 256 MiB), a JPEG 2000 every component whole and
// the records of its tiles, precincts, code-blocks and layers (up to 1 GiB, and no more than four
// whole components of the budget's size). Rows decoded one at a time are not counted.
constexpr int64_t kDefaultPixelBudget = 100'000'000;

struct TDecodeRequest {
    // A JPEG is decoded at the smallest of the scales 1/8, 1/4, 1/2 and 1 at which the picture,
    // upright, is still at least MaxWidth x MaxHeight, or, when it has more pixels than the budget
    // there (a long panorama), at the largest scale within the budget: it is then smaller than the
    // box and stretched where it is drawn. Full size when either is 0 or less. Other formats are
    // decoded at full size unless ReduceToBox is set.
    int32_t MaxWidth = 0;
    int32_t MaxHeight = 0;
    // With a box: a JPEG 2000 is decoded at the smallest of its resolution levels that still
    // covers the box, and the formats without a scaled decode (PNG, BMP, TIFF, GIF, PCX, PNM,
    // TGA, WBMP) are reduced as their rows are read, each side on its own by the largest whole
    // factor that still covers the box, each pixel the mean of the pixels it stands for: the
    // full-size picture is never held, and only the reduced one counts against PixelBudget.
    // The stored picture may then have up to kDefaultPixelBudget pixels. Meant for pictures
    // that are drawn stretched over the box whatever their shape.
    bool ReduceToBox = false;
    // Turn and mirror JPEG photos upright by their EXIF orientation.
    bool AutoOrient = true;
    int64_t PixelBudget = kDefaultPixelBudget;
    // pfUnknown: found from the content. Otherwise the bytes are decoded as this format only.
    TPictureFormat Format = pfUnknown;
    // When set, asked once before the decoder takes the memory that grows with the picture,
    // with the bytes it is about to take (the pixels at four bytes each and its own working
    // memory; for JPEG 2000 before its header is read). It may wait until others give memory
    // back; false calls the decode off.
    std::function<bool(int64_t bytes)> Admit;
};

// The EXIF fields the imaging code shows, as stored. Empty strings where a field is absent.
struct TExifFields {
    bool Present = false;
    // 1..8 as stored (1 when absent or out of range).
    int32_t Orientation = 1;
    // The time the photo was taken (its original date, else the file's date), "YYYY:MM:DD
    // HH:MM:SS", bytes up to the first NUL.
    std::string DateTime;
    std::string ImageDescription;
    // The comment's character code ("ASCII", "UNICODE", "JIS"; empty when undefined) and the
    // bytes after the 8-byte code. UNICODE text is UTF-16 in the block's byte order.
    std::string UserCommentCode;
    std::string UserComment;
    bool BigEndian = false;
};

struct TPictureMeta {
    TPictureFormat Format = pfUnknown;
    // The size stored in the file, before scaled decoding, in the delivered orientation.
    int32_t NativeWidth = 0;
    int32_t NativeHeight = 0;
    // Not empty when the data ended or broke after the picture had begun and before its last
    // pixel: the picture is delivered with what could be decoded (the rest transparent, or grey
    // for JPEG) and this says what went wrong. Data that ends after the last pixel (a JPEG
    // without its end marker, a BMP without its last row's padding or its end codes) gives the
    // whole picture and no warning.
    std::string Warning;
    TExifFields Exif;
};

// Owned pixels (straight alpha; pictures without alpha are opaque) and what the file said about
// them, or an error text.
struct [[nodiscard]] TDecodeResult {
    TBitmap32 Bitmap;
    TPictureMeta Meta;
    std::string Error;

    bool Ok() const { return Error.empty(); }
    static TDecodeResult Fail(std::string error) {
        TDecodeResult r;
        r.Error = std::move(error);
        return r;
    }
};

// The format whose signature the bytes carry; pfUnknown when none matches.
TPictureFormat DetectPictureFormat(std::span<const uint8_t> data);

// Decodes the bytes. On failure the bitmap is empty and Error says why.
TDecodeResult DecodePicture(std::span<const uint8_t> data, const TDecodeRequest& request = {});

#pragma once
// Loading any picture a show refers to into a 32-bit bitmap: from the show's archive when
// FileArchive is set, else from the disk.
//
// Threads: each load works on its own state only (there is no shared decoding object), so loads
// may run on any thread; the archive must not be changed while they run (see FileArchive.h).
// Failure: reported as text, never thrown.

#include "core/util/files/Stream.h"
#include "core/util/language/IOParamsVals.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/PictureDecoder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TFileArchive;

// Pictures whose files are larger than this are not read.
constexpr int64_t kMaxPictureFileBytes = int64_t(1) << 30;

// Loads fileName into bitmap. The result is empty on success, else one of:
//   "Bitmap32 for LoadPictureToBitmap32 is nil"       no bitmap (nothing else happens);
//   "File not found for LoadPictureToBitmap32"        no archive and no such file on the disk
//                                                     (nothing else happens);
//   "Invalid image format for LoadPictureToBitmap32"  nothing could be decoded (a missing, empty
//                                                     or broken archive entry included); bitmap
//                                                     keeps its pixels;
//   "LoadPictureToBitmap32: " + reason                 a disk file whose data broke off before
//                                                     its last pixel: bitmap holds what could be
//                                                     decoded.
// With an archive set the disk is never consulted, and a picture that broke off part way is
// delivered without an error. A file whose data ends only after its last pixel loads whole and
// without an error from either. On a load, bitmap takes the picture's pixels and keeps its other
// settings; its draw mode becomes dmBlend whenever a bitmap is given and the file was found.
//
// maxWidth x maxHeight (both > 0) lets a JPEG decode at a reduced scale that still covers that
// box upright (a panorama that has more pixels there than the budget allows, at the largest scale
// within it); otherwise every picture decodes at full size. JPEG photos are turned upright by
// their EXIF orientation. A name ending in ".mask" is decoded as a JPEG whatever its content;
// every other picture's format is found from its content.
//
// A picture planned ahead for the same name and box (PicturesAhead.h) is taken from there
// instead of being read and decoded again. Any other load asks the process's picture budget
// (PictureBudget.h) for the picture's stored bytes and its decoder's memory: a picture that
// cannot fit fails as an undecodable one.
//
// params, when given and the file was found, receives the picture's values: its stored size
// (upright) and EXIF texts; after a failed decode it is reset to empty values, never left with
// an earlier picture's.
[[nodiscard]] std::string LoadPictureToBitmap32(TBitmap32* bitmap, const std::string& fileName,
                                                TIOParamsVals* params, int32_t maxWidth,
                                                int32_t maxHeight);

// The reading and decoding step of LoadPictureToBitmap32 alone, from the archive when one is
// given, else from the disk (for a file that exists): the decoded picture or a failed result,
// and for a disk file whose data broke off before its last pixel the reason, as
// "LoadPictureToBitmap32: " + reason. It may run on any thread. admit, when set, is asked first
// for the file's or entry's stored bytes, before they are read, and then is the decoder's
// admission (TDecodeRequest::Admit); false calls the load off.
struct TPictureFileLoad {
    TDecodeResult Decoded = TDecodeResult::Fail("not loaded");
    std::string DiskError;
};
// What the bitmap's pixels take, as the picture budget counts them (PictureBudget.h).
int64_t PixelBytes(const TBitmap32& bitmap);
TPictureFileLoad LoadPictureFile(const TFileArchive* archive, const std::string& fileName,
                                 int32_t maxWidth, int32_t maxHeight,
                                 std::function<bool(int64_t bytes)> admit = {});

// An 8-bit grey picture: one byte a pixel, rows top-down, no padding.
struct TGrayBitmap {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;
};

// Decodes the picture file held in stream (format from the content, whole stream) into bitmap
// as grey levels by the imaging luminance, under the request's budget, scale and admission. On
// any failure bitmap is left as it was and the result says why; empty on success. warning, when
// given, receives why the data ended before the picture's last pixel (the rest then transparent,
// or grey for JPEG), else empty.
std::string LoadGrayBitmap(const TMemoryStream& stream, TGrayBitmap& bitmap,
                           const TDecodeRequest& request = {}, std::string* warning = nullptr);

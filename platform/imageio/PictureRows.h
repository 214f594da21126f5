#pragma once
// The rows of a picture as a decoder writes them: straight into the bitmap, or, when the request
// asks for a picture reduced to its box (TDecodeRequest::ReduceToBox), into one full-width row at
// a time that is folded into the reduced bitmap at once, so the full-size picture is never held.
// Internal to this library.
//
// A reduced pixel is the mean of the kx x ky stored pixels it stands for (fewer at the right and
// bottom edges), each channel on its own. Rows may come in any order and more than once per band;
// a band of ky stored rows is written out as soon as all its pixels came, the rest at Finish,
// with the pixels that never came counted as transparent, as in a full-size picture.
//
// Threads: one decode's own state.

#include "platform/imageio/PictureDecoder.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TPictureRows {
  public:
    // Sizes result's bitmap, and gives its meta the stored size.
    explicit TPictureRows(TDecodeResult& result) : FBitmap(result.Bitmap), FMeta(result.Meta) {}

    // Sizes the bitmap for a stored picture of width x height, reduced or not, and admits it with
    // decoderBytes (AllocatePicture); the error, else empty. scattered: the decoder fills the
    // bands in no order (interlaced rows), so every band may be open at once, and their sums are
    // admitted too.
    [[nodiscard]] std::string Allocate(int64_t width, int64_t height, const TDecodeRequest& request,
                                       int64_t decoderBytes = 0, bool scattered = false);

    bool Reduced() const { return FKx > 1 || FKy > 1; }
    // The stored size.
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }

    // Stored row y to write, Width() pixels. Reduced: transparent until written, and only good
    // until the next call.
    TColor32* Row(int32_t y);
    // The row last given by Row(y) is written: every pixel, or the pixels x0, x0 + step, ...
    void Done(int32_t y, int32_t x0 = 0, int32_t step = 1);
    // Writes out the bands still open.
    void Finish();

  private:
    struct TBand {
        std::vector<uint32_t> Sums; // B, G, R, A per reduced pixel
        int64_t Pixels = 0;         // stored pixels that came
    };
    void Flush(int32_t band, TBand& sums);

    TBitmap32& FBitmap;
    TPictureMeta& FMeta;
    int32_t FWidth = 0, FHeight = 0;
    int32_t FKx = 1, FKy = 1;
    std::vector<TColor32> FScratch;
    std::map<int32_t, TBand> FBands;
};

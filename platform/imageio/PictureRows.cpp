/*
 * Collects a decoder's rows, either straight into the bitmap or, when reducing, through one
 * scratch row whose pixels are summed per channel into bands of FKy stored rows, keyed by reduced
 * row. Allocate must come first, because it chooses the factors and sizes the bitmap and the
 * scratch row. The decoder then calls Row and Done for each stored row, and Finish at the end so
 * that bands left incomplete are still written.
 */
#include "platform/imageio/PictureRows.h"

#include "platform/imageio/Decoders.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// The largest whole factor by which a side of stored pixels still covers box pixels.
int32_t CoveringFactor(int64_t stored, int64_t box) {
    if (box <= 0 || stored <= box)
        return 1;
    // A factor covers while stored / k > box - 1: the first candidate is just beyond that.
    int64_t k = box > 1 ? stored / (box - 1) + 1 : stored;
    // Counts down to the largest factor whose rounded-up quotient still reaches box: with stored
    // 1000 and box 300 it starts at 4 (250 pixels), then 3 gives 334 and is kept. With box 1, the
    // whole side folds into one pixel.
    while (k > 1 && (stored + k - 1) / k < box)
        --k;
    return int32_t(k);
}

} // namespace

std::string TPictureRows::Allocate(int64_t width, int64_t height, const TDecodeRequest& request,
                                   int64_t decoderBytes, bool scattered) {
    const bool reduce = request.ReduceToBox && request.MaxWidth > 0 && request.MaxHeight > 0;
    if (reduce) {
        FKx = CoveringFactor(width, request.MaxWidth);
        FKy = CoveringFactor(height, request.MaxHeight);
    }
    if (!Reduced()) {
        std::string failure = AllocatePicture(FBitmap, width, height, request, decoderBytes);
        FWidth = FBitmap.Width(), FHeight = FBitmap.Height();
        return failure;
    }
    TDecodeRequest stored = request;
    // The stored picture is checked against a budget of at least kDefaultPixelBudget; only the
    // reduced bitmap is checked against the request's own budget.
    stored.PixelBudget = std::max(request.PixelBudget, kDefaultPixelBudget);
    if (std::string failure = CheckPictureSize(width, height, stored); !failure.empty())
        return failure;
    FWidth = int32_t(width), FHeight = int32_t(height);
    FMeta.NativeWidth = FWidth, FMeta.NativeHeight = FHeight;
    const int64_t outWidth = (width + FKx - 1) / FKx, outHeight = (height + FKy - 1) / FKy;
    // Each open band keeps four 32-bit sums per reduced pixel. A stored 1000 x 800 picture with a
    // 300 x 200 box gives factors 3 and 4 and a 334 x 200 bitmap, so 5344 bytes a band; with the
    // 4000-byte scratch row that makes 14688 own bytes when not scattered.
    const int64_t bandBytes = outWidth * 4 * int64_t(sizeof(uint32_t));
    const int64_t ownBytes =
        width * int64_t(sizeof(TColor32)) + bandBytes * (scattered ? outHeight : 2);
    if (std::string failure =
            AllocatePicture(FBitmap, outWidth, outHeight, request, decoderBytes + ownBytes);
        !failure.empty())
        return failure;
    FScratch.assign(size_t(width), 0);
    return {};
}

TColor32* TPictureRows::Row(int32_t y) {
    if (!Reduced())
        return FBitmap.Row(y).data();
    // Cleared on each call, so pixels the decoder skips count as transparent.
    std::fill(FScratch.begin(), FScratch.end(), TColor32(0));
    return FScratch.data();
}

void TPictureRows::Done(int32_t y, int32_t x0, int32_t step) {
    if (!Reduced() || y < 0 || y >= FHeight || step < 1)
        return;
    const int32_t index = y / FKy;
    TBand& band = FBands[index];
    if (band.Sums.empty())
        band.Sums.assign(size_t(FBitmap.Width()) * 4, 0);
    for (int32_t x = x0; x < FWidth; x += step) {
        const TColor32 c = FScratch[size_t(x)];
        // Sums are kept in byte order, lowest byte first, matching Flush, which puts each mean
        // back into the same byte.
        uint32_t* sum = &band.Sums[size_t(x / FKx) * 4];
        sum[0] += c & 0xFF;
        sum[1] += (c >> 8) & 0xFF;
        sum[2] += (c >> 16) & 0xFF;
        sum[3] += c >> 24;
        ++band.Pixels;
    }
    // The last band may be shorter: 800 rows with FKy 3 leave 2 rows in band 266.
    const int64_t rows = std::min(FKy, FHeight - index * FKy);
    if (band.Pixels >= rows * FWidth) {
        Flush(index, band);
        FBands.erase(index);
    }
}

void TPictureRows::Finish() {
    for (auto& [index, band] : FBands)
        Flush(index, band);
    FBands.clear();
}

void TPictureRows::Flush(int32_t index, TBand& band) {
    const uint32_t rows = uint32_t(std::min(FKy, FHeight - index * FKy));
    TColor32* out = FBitmap.Row(index).data();
    for (int32_t x = 0; x < FBitmap.Width(); ++x) {
        const uint32_t count = rows * uint32_t(std::min(FKx, FWidth - x * FKx));
        const uint32_t* sum = &band.Sums[size_t(x) * 4];
        TColor32 c = 0;
        for (int i = 0; i < 4; ++i)
            c |= TColor32((sum[i] + count / 2) / count) << (8 * i);
        out[x] = c;
    }
}

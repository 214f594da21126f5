/*
 * Builds the vignette and old-photo overlay masks by loading a picture file and stretching it onto
 * the mask's size.
 */
#include "core/imaging/MaskPictures.h"

#include "core/imaging/BitmapResize.h"
#include "core/imaging/PictureLoader.h"
#include "core/util/Numbers.h"
#include "platform/gr32/LinearResampler.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Keeps the grown rectangle's coordinates well inside what drawing accepts, whatever the scale.
constexpr int64_t KMostGrowth = int64_t(1) << 28;

} // namespace

void BuildVignetteMask(TBitmap32& mask, const std::string& fileName, int32_t width, int32_t height,
                       int32_t scale) {
    TBitmap32 picture;
    (void)LoadPictureToBitmap32(&picture, fileName, nullptr, width, height);
    if (picture.Empty())
        return;
    picture.SetResampler(std::make_unique<TLinearResampler>());
    mask.SetSize(width, height);
    // Growth is (scale - 100)% of the mean side. For example, width 800, height 600 and scale 110
    // give 70, so the picture overhangs every edge by 70 pixels; llabs makes scale 90 give the
    // same.
    const double growth = (double(scale) - 100) / 100 * (double(width) + height) / 2;
    const auto k = int32_t(std::min<int64_t>(std::llabs(Round(growth)), KMostGrowth));
    mask.Draw(MakeRect(-k, -k, width + k, height + k), picture.BoundsRect(), picture);
}

void BuildOldPhotoMask(TBitmap32& mask, const std::string& fileName, int32_t width,
                       int32_t height) {
    (void)LoadPictureToBitmap32(&mask, fileName, nullptr, width, height);
    // This runs even when loading failed, so the mask's old pixels are then stretched to the new
    // size.
    ResizeBitmap32(&mask, width, height, false, rtDraft);
}

#pragma once
// The photo filters that lay an overlay picture over the photo: the vignette (dark edges) and the
// old photo (scratches and dust, then sepia). Init builds the overlay for the photo's size from
// the mask file (read through LoadPictureToBitmap32: from the show's archive when one is set);
// OnPaint32 blends it in (ApplyOverlay, MaskFilters.h).
//
// Stored elements (after E and D, see ImageEffect.h):
//   TVignetteEffect   Op (Opacity, default 255), Sc (Scale, 100), F (mask file)
//   TOldPhotoEffect   F (mask file)
// A stored mask file of exactly one character c names a stock overlay: the program folder +
// "Resources/Vignette/" (or "Resources/OldPhoto/") + c + ".jpg"; a missing F names stock
// overlay "0". Other names are kept as they stand.

#include "core/imaging/effects/ImageEffect.h"

#include <cstdint>
#include <string>
#include <vector>

class TVignetteEffect final : public TImageEffect {
  public:
    // Mask file "0", opacity 255, scale 100, no mask picture.
    TVignetteEffect();
    std::string_view ClassName() const override { return "TVignetteEffect"; }
    void CopyFrom(const TImageEffect* effect) override;
    // Mask becomes the mask file's picture (decoded for at most the photo's size) stretched over
    // the photo's size grown by |k| on every side, k = Round((Scale - 100) / 100 * (width +
    // height) / 2), over transparent black; so a scale of 100 - d crops as much of the picture's
    // edge as 100 + d. A mask file that cannot be read (or is empty) leaves Mask as it was.
    void Init(TPoint imageSize) override;
    // Darkens the photo where Mask is dark, by up to Opacity (clamped to 0..255).
    void OnPaint32(TBitmap32& bitmap) override;
    void SaveToXML(TProjectFile& file, TElementDocXML* root) const override;
    void LoadFromXML(TProjectFile& file, const TElementDocXML* root) override;

    std::string MaskFile = "0";
    int32_t Opacity = 255;
    // The overlay's size in percent of the photo's; 100 - d crops as much as 100 + d.
    int32_t Scale = 100;
    TBitmap32 Mask;
};

class TOldPhotoEffect final : public TImageEffect {
  public:
    // Mask file "0", no mask picture.
    TOldPhotoEffect();
    std::string_view ClassName() const override { return "TOldPhotoEffect"; }
    void CopyFrom(const TImageEffect* effect) override;
    // Mask becomes the mask file's picture (decoded for at most the photo's size) resized to
    // exactly the photo's size with the draft resampler, aspect not kept; without a picture it
    // keeps its old pixels resized the same way (transparent black at first), which change
    // nothing when painted.
    void Init(TPoint imageSize) override;
    // Black where Mask is white, then sepia.
    void OnPaint32(TBitmap32& bitmap) override;
    void SaveToXML(TProjectFile& file, TElementDocXML* root) const override;
    void LoadFromXML(TProjectFile& file, const TElementDocXML* root) override;

    std::string MaskFile = "0";
    TBitmap32 Mask;
};

// The mask file a stored F names: a single character c becomes the stock overlay
// GetProgramFolder() + stockFolder + c + ".jpg"; anything else stays.
std::string StockMaskFile(const std::string& stored, std::string_view stockFolder);

// The overlay pictures that the vignette's and the old photo's elements under effects name, as
// stored, the vignette's first. A stock overlay (a single character, or no F at all) is the
// program's own and is left out, as is an element that is not there.
std::vector<std::string> MaskEffectFiles(const TProjectFile& file, const TElementDocXML* effects);

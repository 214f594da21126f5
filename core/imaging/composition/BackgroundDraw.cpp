#include "core/imaging/composition/BackgroundDraw.h"

#include "core/imaging/filters/GR32_Gradient.h"
#include "core/imaging/pictures/PictureLoader.h"
#include "platform/gr32/DraftResampler.h"

#include <cmath>
#include <exception>
#include <memory>

namespace {

constexpr int32_t KPatternSize = 300;
constexpr int32_t KMaxPictureSide = 4096;

// The 300 x 300 picture of a one- or two-colour background: for a style 1..23 the gradient
// pattern of that style (its style - 1), stretched nearest-neighbour; for style 0, the custom
// style, which has no pattern of its own, and any other value, plain colour 1.
void DrawGradientPattern(const TBackgroundObject& background, TBitmap32& pattern) {
    const TColor32 first = StoredColorToColor32(background.FillColor1);
    const TColor32 last =
        background.FillStyle == fsTwoColor ? StoredColorToColor32(background.FillColor2) : first;
    const int style = background.GradientStyle.Value();
    if (style < 1 || style > kGradientStyleCount) {
        if (pattern.SetSize(KPatternSize, KPatternSize))
            pattern.Clear(first);
        return;
    }
    TGR32_Gradient gradient;
    gradient.SetColor1(first);
    gradient.SetColor2(last);
    gradient.SetStyle(TGR32_GradientStyle(style - 1));
    gradient.Draw(pattern, {0, 0, KPatternSize, KPatternSize});
}

void DrawGradient(const TBackgroundObject& background, TBitmap32& bitmap) {
    TBitmap32 pattern;
    DrawGradientPattern(background, pattern);
    // Neighbouring pattern pixels differ by a step of the ramp at most, so nearest-neighbour
    // stretching shows no steps that filtering would smooth, and costs far less.
    bitmap.Draw(bitmap.BoundsRect(), pattern.BoundsRect(), pattern);
}

// Tile k of a row (or column) begins at k x side on the canvas. Each tile is stretched between
// its canvas edges scaled to the bitmap and rounded, so tiles meet without gaps or overlaps and
// the pattern keeps the canvas's density at every size; at the canvas's own size the tiles are
// drawn unscaled.
int32_t TileEdge(int64_t k, int32_t side, double scale) {
    return int32_t(std::nearbyint(double(k) * side * scale));
}

void DrawTiles(TBitmap32& bitmap, const TBitmap32& tile, TPoint canvas) {
    const double sx = double(bitmap.Width()) / canvas.X, sy = double(bitmap.Height()) / canvas.Y;
    const int32_t w = tile.Width(), h = tile.Height();
    for (int64_t row = 0; TileEdge(row, h, sy) < bitmap.Height(); ++row)
        for (int64_t column = 0; TileEdge(column, w, sx) < bitmap.Width(); ++column) {
            const TRect place{TileEdge(column, w, sx), TileEdge(row, h, sy),
                              TileEdge(column + 1, w, sx), TileEdge(row + 1, h, sy)};
            if (!place.IsEmpty())
                bitmap.Draw(place, tile.BoundsRect(), tile);
        }
}

void DrawPicture(const TBackgroundObject& background, TBitmap32& bitmap, TPoint canvas) {
    bitmap.Clear(0xFF000000);
    TBitmap32 picture;
    picture.SetResampler(std::make_unique<TDraftResampler>());
    const std::string error = LoadPictureToBitmap32(&picture, background.PictureName, nullptr,
                                                    KMaxPictureSide, KMaxPictureSide);
    if (!error.empty() || picture.Empty())
        return;
    if (background.PictureStyle == psTexture) {
        bitmap.Clear(0xFF000000);
        DrawTiles(bitmap, picture, canvas);
    } else {
        bitmap.Draw(bitmap.BoundsRect(), picture.BoundsRect(), picture);
    }
}

} // namespace

TColor32 StoredColorToColor32(int32_t color) {
    const uint32_t c = uint32_t(color);
    return Color32(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
}

void DrawToBitmap(const TBackgroundObject& background, TBitmap32& bitmap, int32_t width,
                  int32_t height, TPoint canvas) {
    if (!bitmap.SetSize(width, height) || bitmap.Empty())
        return;
    if (canvas.X < 1 || canvas.Y < 1)
        canvas = {width, height};
    bitmap.Clear(0xFFFFFFFF);
    if (background.FillStyle.IsValid()) {
        switch (background.FillStyle.Value()) {
        case fsOneColor:
        case fsTwoColor:
            DrawGradient(background, bitmap);
            break;
        case fsPicture:
            try {
                DrawPicture(background, bitmap, canvas);
            } catch (const std::exception&) {
                // What was drawn stays; the background is made opaque below.
            }
            break;
        }
    }
    bitmap.ResetAlpha(255);
}

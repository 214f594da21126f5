#include "player/gl/FgeSlideShowTexture.h"

#include <algorithm>
#include <cmath>

#include "core/util/geometry/FloatGeometry.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLTexture.h"
#include "platform/gr32/Bitmap32.h"
#include "player/gl/FgeOpaqueParts.h"

namespace {

// Room around the picture: 8 transparent pixels on the left and top, at least as many on the
// right and bottom, so linear and mipmapped sampling at the quad's edges fades to transparent
// instead of smearing the picture's border.
constexpr int kBorder = 8;
// Beyond this the textures of five full-screen layers would not fit the memory of older cards.
constexpr int kMaxTextureSide = 4096;
// Halving a picture that GL refused stops here.
constexpr int kSmallestRetry = 256;

bool IsMipmapped(TFgeSlideShowTextureFilter Mode) {
    return Mode == tfNearestMipmap || Mode == tfLinearMipmap || Mode == tfAnisotropyMipmap;
}

} // namespace

int NextPowerOfTwo(int Value, int Max) {
    int power = 2;
    while (power < Value && power < (1 << 30))
        power *= 2;
    return std::min(power, Max);
}

TFgeSlideShowTexture::TFgeSlideShowTexture(int Id) {
    mId = Id < 0 ? static_cast<int>(GLGenTexture()) : Id;
    GLBindTexture(mId);
    GLSetTextureClampToEdge();
    SetFilter(tfLinearMipmap);
}

TFgeSlideShowTexture::~TFgeSlideShowTexture() {
    if (mId > 0)
        GLDeleteTexture(mId);
}

void TFgeSlideShowTexture::SetFilter(TFgeSlideShowTextureFilter Mode) {
    static constexpr TGLSampling sampling[] = {
        TGLSampling::Nearest,      TGLSampling::NearestMipmap, TGLSampling::Linear,
        TGLSampling::LinearMipmap, TGLSampling::Linear,        TGLSampling::LinearMipmap,
    };
    if (Mode > tfAnisotropyMipmap)
        return;
    if (Mode == tfAnisotropy || Mode == tfAnisotropyMipmap)
        GLSetTextureMaxAnisotropy();
    GLSetTextureSampling(sampling[Mode]);
    mFilters = Mode;
}

int TextureSide(int Value, int Max, bool AnySize) {
    return AnySize ? std::clamp(Value, 2, Max) : NextPowerOfTwo(Value, Max);
}

bool TFgeSlideShowTexture::SetBitmap(const TBitmap32& Bitmap) {
    const TGLCaps caps = GLCurrentCaps();
    const int maxSize = std::min(caps.MaxTextureSize, kMaxTextureSide);
    int w = Bitmap.Width(), h = Bitmap.Height();
    const int longest = std::max(w, h);
    for (;;) {
        const int W = TextureSide(w + 2 * kBorder, maxSize, caps.NonPowerOfTwo);
        const int H = TextureSide(h + 2 * kBorder, maxSize, caps.NonPowerOfTwo);
        if (longest + 2 * kBorder > maxSize && w > 0 && h > 0) {
            const TFloatSize fitted = FitSizeToBounds(
                {float(W - 2 * kBorder), float(H - 2 * kBorder)}, {float(w), float(h)}, 0);
            w = static_cast<int>(std::nearbyint(fitted.Width));
            h = static_cast<int>(std::nearbyint(fitted.Height));
        }
        if (Upload(Bitmap, w, h, W, H)) {
            mSize = {w, h};
            mOpaqueParts = FindOpaqueParts(Bitmap);
            mSolidParts = FindSolidParts(Bitmap);
            mRect = {float(kBorder) / W, float(kBorder) / H, float(w + kBorder) / W,
                     float(h + kBorder) / H};
            return true;
        }
        if (w <= kSmallestRetry || h <= kSmallestRetry)
            return false;
        w /= 2;
        h /= 2;
    }
}

bool TFgeSlideShowTexture::Upload(const TBitmap32& Bitmap, int Width, int Height, int ImageWidth,
                                  int ImageHeight) {
    GLBindTexture(mId);
    const TBitmapInfo size{ImageWidth, ImageHeight};
    const bool mipmaps = IsMipmapped(mFilters);
    if (Width <= 0 || Height <= 0 || Bitmap.Empty())
        return GLUploadTexture({}, size, {kBorder, kBorder}, mipmaps);
    // Drawn opaquely at its own size the picture is its own pixels, which GL takes straight from
    // its rows; a picture beyond the largest texture, or one that blends, is drawn into a copy
    // of the size it gets.
    if (Width == Bitmap.Width() && Height == Bitmap.Height() && Bitmap.DrawMode() == dmOpaque)
        return GLUploadTexture(Bitmap.View(), size, {kBorder, kBorder}, mipmaps);
    TBitmap32 drawn;
    if (!drawn.SetSize(Width, Height))
        return false;
    drawn.Draw(drawn.BoundsRect(), Bitmap.BoundsRect(), Bitmap);
    return GLUploadTexture(drawn.View(), size, {kBorder, kBorder}, mipmaps);
}

TFgeSlideShowTexture* TFgeSlideShowTextures::Add() {
    auto texture = std::make_unique<TFgeSlideShowTexture>();
    if (texture->Id() <= 0)
        return nullptr;
    mItems.push_back(std::move(texture));
    return mItems.back().get();
}

TFgeSlideShowTexture* TFgeSlideShowTextures::Add(TFgeSlideShowTextureFilter Mode) {
    TFgeSlideShowTexture* texture = Add();
    if (texture)
        texture->SetFilter(Mode);
    return texture;
}

bool TFgeSlideShowTextures::Add(int Count) {
    for (int i = 0; i < Count; ++i)
        if (!Add())
            return false;
    return true;
}

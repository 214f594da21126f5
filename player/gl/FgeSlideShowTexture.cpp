#include "player/gl/FgeSlideShowTexture.h"

#include <algorithm>
#include <cmath>

#include "core/util/FloatGeometry.h"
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
        TGLSampling::Nearest, TGLSampling::NearestMipmap, TGLSampling::Linear,
        TGLSampling::LinearMipmap, TGLSampling::Linear, TGLSampling::LinearMipmap,
    };
    if (Mode > tfAnisotropyMipmap)
        return;
    if (Mode == tfAnisotropy || Mode == tfAnisotropyMipmap)
        GLSetTextureMaxAnisotropy();
    GLSetTextureSampling(sampling[Mode]);
    mFilters = Mode;
}

bool TFgeSlideShowTexture::SetBitmap(const TBitmap32& Bitmap) {
    const int maxSize = std::min(GLMaxTextureSize(), kMaxTextureSide);
    int w = Bitmap.Width(), h = Bitmap.Height();
    const int longest = std::max(w, h);
    for (;;) {
        const int W = NextPowerOfTwo(w + 2 * kBorder, maxSize);
        const int H = NextPowerOfTwo(h + 2 * kBorder, maxSize);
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
    TBitmap32 image;
    if (!image.SetSize(ImageWidth, ImageHeight))
        return false;
    if (Width > 0 && Height > 0 && !Bitmap.Empty())
        image.Draw({kBorder, kBorder, Width + kBorder, Height + kBorder}, Bitmap.BoundsRect(),
                   Bitmap);
    GLBindTexture(mId);
    return GLUploadTexture(image.View(), IsMipmapped(mFilters));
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

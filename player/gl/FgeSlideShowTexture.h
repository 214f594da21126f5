#pragma once
// The layer animator's textures: one picture each, kept inside a power-of-two texture image with
// a fully transparent border of at least 8 pixels, so a quad drawn with the picture's texture
// coordinates has clean, anti-aliased edges even when turned.
//
// Ownership: a texture owns its GL name (the one it made or was given); the
// list owns its textures. Names belong to the animator's context.
// Threads: every member that touches GL needs the animator's context current on the calling
// thread (the GUI thread; TFgeSlideShow::MakeCurrent).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gr32/Geometry.h"

class TBitmap32;

enum TFgeSlideShowTextureFilter : uint8_t {
    tfNearest,
    tfNearestMipmap,
    tfLinear,
    tfLinearMipmap,
    tfAnisotropy,
    tfAnisotropyMipmap,
};

// The smallest power of two, from 2 on, that is at least Value, then limited to Max.
int NextPowerOfTwo(int Value, int Max);
// A side of a texture image holding Value pixels: Value itself where GL takes textures of any
// size (at least 2), the next power of two where it does not; never beyond Max.
int TextureSide(int Value, int Max, bool AnySize);

class TFgeSlideShowTexture {
  public:
    // Id < 0: a new GL name (0 when GL gives none); otherwise Id is taken as the name. The
    // texture is bound, clamped at its edges and filtered tfLinearMipmap; no picture yet.
    explicit TFgeSlideShowTexture(int Id = -1);
    // Deletes the name.
    ~TFgeSlideShowTexture();
    TFgeSlideShowTexture(const TFgeSlideShowTexture&) = delete;
    TFgeSlideShowTexture& operator=(const TFgeSlideShowTexture&) = delete;

    // Uploads Bitmap (drawn with its own draw settings) into a texture image of
    // TextureSide(side + 16, limit) on each axis, where the limit is the implementation's
    // largest texture, at most 4096; a picture too large for that is shrunk keeping its aspect.
    // The picture sits at (8, 8). When GL refuses the upload the picture is halved and tried
    // again, down to 256 pixels on a side; then the result is false and the texture keeps its
    // previous picture, Size and Rect. An empty bitmap gives a 16 x 16 transparent texture.
    // Textures of any size hold a 1080p picture in half the memory of a power of two.
    bool SetBitmap(const TBitmap32& Bitmap);
    // Filters of the bound texture (after construction or SetBitmap, this one); also chooses
    // whether the next SetBitmap builds mipmaps.
    void SetFilter(TFgeSlideShowTextureFilter Mode);

    int Id() const { return mId; }
    void SetId(int Value) { mId = Value; }
    // The picture's size inside the texture image and its texture coordinates there.
    TPoint Size() const { return mSize; }
    const TFloatRect& Rect() const { return mRect; }
    TFgeSlideShowTextureFilter Filters() const { return mFilters; }
    // The picture has no pixel with any opacity (also: no picture yet, or an empty one); a
    // layer drawing it changes nothing and is left out.
    bool Transparent() const { return mOpaqueParts.empty(); }
    // Where the picture has opacity, relative to the picture (FgeOpaqueParts.h).
    const std::vector<TFloatRect>& OpaqueParts() const { return mOpaqueParts; }
    // Where it is wholly opaque, in the same terms.
    const std::vector<TFloatRect>& SolidParts() const { return mSolidParts; }

  private:
    // Gives GL a transparent ImageWidth x ImageHeight texture with the picture drawn at
    // Width x Height at (8, 8); false when memory or GL refused.
    bool Upload(const TBitmap32& Bitmap, int Width, int Height, int ImageWidth, int ImageHeight);

    int mId = 0;
    TPoint mSize;
    TFloatRect mRect;
    TFgeSlideShowTextureFilter mFilters = tfLinearMipmap;
    std::vector<TFloatRect> mOpaqueParts;
    std::vector<TFloatRect> mSolidParts;
};

class TFgeSlideShowTextures {
  public:
    TFgeSlideShowTextures() = default;
    TFgeSlideShowTextures(const TFgeSlideShowTextures&) = delete;
    TFgeSlideShowTextures& operator=(const TFgeSlideShowTextures&) = delete;

    // A new texture with a new name, appended; none when GL gives no name.
    TFgeSlideShowTexture* Add();
    TFgeSlideShowTexture* Add(TFgeSlideShowTextureFilter Mode);
    // Appends Count textures; false as soon as one cannot be made.
    bool Add(int Count);
    // Frees every texture (deleting its name).
    void Clear() { mItems.clear(); }

    int Count() const { return static_cast<int>(mItems.size()); }
    TFgeSlideShowTexture* operator[](int Index) const { return mItems[Index].get(); }

  private:
    std::vector<std::unique_ptr<TFgeSlideShowTexture>> mItems;
};

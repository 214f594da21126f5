#pragma once
// A layer of the animator: one quad, textured or plain white, whose rectangle, rotation and
// opacity move from a start to an end state between two frame numbers, each along its own
// easing curve. Before FrameStart the layer shows its start state, from FrameEnd on its end
// state. Rectangles are in the pixels of the viewport (the picture control's place in the
// window), origin top left, y down.
//
// Ownership: a layer owns its three easing curves; it borrows its texture, which must outlive
// its use (the animator's texture list). The list owns its layers.
// Threads: Draw needs the animator's context current (the GUI thread); the properties are plain
// values.

#include <memory>
#include <vector>

#include "platform/gr32/Geometry.h"
#include "player/gl/FgeEasing.h"

class TFgeSlideShowTexture;

// Rotation angles in degrees about the x, y and z axes.
struct TFgeSlideShowVector3 {
    float X = 0;
    float Y = 0;
    float Z = 0;
    friend bool operator==(const TFgeSlideShowVector3&, const TFgeSlideShowVector3&) = default;
};

inline TFgeSlideShowVector3 FgeSlideShowVector3(float X, float Y, float Z) {
    return {X, Y, Z};
}

class TFgeSlideShowLayer {
  public:
    TFgeSlideShowLayer() = default;
    virtual ~TFgeSlideShowLayer() = default;
    TFgeSlideShowLayer(const TFgeSlideShowLayer&) = delete;
    TFgeSlideShowLayer& operator=(const TFgeSlideShowLayer&) = delete;

    // Draws the layer at Frame into the current viewport, blended over what is there.
    virtual void Draw(int Frame);

    // None draws a white quad.
    TFgeSlideShowTexture* Texture = nullptr;
    int FrameStart = 0;
    int FrameEnd = 100;
    TRect LocationStart{400, 0, 800, 300};
    TRect LocationEnd{800, 0, 1200, 300};
    TFgeSlideShowVector3 AngleStart;
    TFgeSlideShowVector3 AngleEnd;
    float OpacityStart = 1;
    float OpacityEnd = 1;
    // A textured layer is drawn with the least work that gives the same pixels: unturned, only
    // where its picture has opacity; at full opacity, without blending where its picture is
    // wholly opaque (FgeOpaqueParts.h); sampled as cheaply as its filters allow (from the
    // largest image when nowhere minified, the nearest texel when shown texel for pixel). The
    // software renderer pays for every pixel, more for blended and filtered ones. False draws the
    // one whole quad, blended, with the texture's own filters.
    bool Sparing = true;

    TFgeEasing& EasingLocation() { return mEasingLocation; }
    TFgeEasing& EasingAngle() { return mEasingAngle; }
    TFgeEasing& EasingOpacity() { return mEasingOpacity; }

  private:
    TFgeEasing mEasingLocation;
    TFgeEasing mEasingAngle;
    TFgeEasing mEasingOpacity;
};

// The animator's layers in drawing order: later layers lie on top.
class TFgeSlideShowLayers {
  public:
    TFgeSlideShowLayers() = default;
    TFgeSlideShowLayers(const TFgeSlideShowLayers&) = delete;
    TFgeSlideShowLayers& operator=(const TFgeSlideShowLayers&) = delete;

    // Sets the pixel projection of the current viewport and draws every layer at Frame.
    virtual void Draw(int Frame);
    virtual ~TFgeSlideShowLayers() = default;

    // A new layer with the defaults, appended.
    TFgeSlideShowLayer* Add();
    bool Add(int Count);
    void Clear() { mItems.clear(); }

    int Count() const { return static_cast<int>(mItems.size()); }
    TFgeSlideShowLayer* operator[](int Index) const { return mItems[Index].get(); }

  private:
    std::vector<std::unique_ptr<TFgeSlideShowLayer>> mItems;
};

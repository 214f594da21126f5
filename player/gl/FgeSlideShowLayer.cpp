#include "player/gl/FgeSlideShowLayer.h"

#include <cmath>

#include "platform/gl/GLDraw.h"
#include "player/gl/FgeOpaqueParts.h"
#include "player/gl/FgeSlideShowTexture.h"

namespace {

// Below this share of the quad, drawing it piecewise pays.
constexpr float kWorthClipping = 0.8f;
// A picture drawn into its texture at another size was resampled: a texel near the edge of a
// part may have taken a little of its neighbours.
constexpr float kResampleReach = 2;

// How far, in texels of the picture, a drawn pixel's sample may reach: bilinear filtering takes
// the neighbouring texel, and a texel of mipmap level L stands for 2^L texels of the picture.
// Minified by s texels a pixel, trilinear filtering reads levels up to ceil(log2 s) + 1 at most;
// one level more leaves room for the renderer's approximations.
float SampleReach(float TexelsPerPixel) {
    const float levels = TexelsPerPixel > 1 ? std::ceil(std::log2(TexelsPerPixel)) + 2 : 1;
    return std::exp2(levels + 1);
}

bool IsWhole(float Value) {
    return std::nearbyint(Value) == Value;
}

// The cheapest sampling that reads the same texels as the texture's own filters. Nowhere
// minified, a mipmapped texture is magnified everywhere, and magnification reads only its largest
// image, through its magnification filter. Shown texel for pixel, unturned and on whole pixels,
// each pixel's centre falls on a texel's centre, where bilinear filtering weighs that texel
// alone: the nearest texel is the same value.
TGLQuadSampling SparingSampling(const TGLQuad& Quad, const TFgeSlideShowTexture& Texture,
                                const TFloatRect& Where) {
    const TFgeSlideShowTextureFilter filter = Texture.Filters();
    if (Texture.Size().X <= 0 || Texture.Size().Y <= 0)
        return TGLQuadSampling::Texture;
    const float scaleX = std::fabs(Where.Width()) / float(Texture.Size().X);
    const float scaleY = std::fabs(Where.Height()) / float(Texture.Size().Y);
    // Turning about x or y foreshortens the quad, which may minify it after all.
    const bool magnified = Quad.AngleX == 0 && Quad.AngleY == 0 && scaleX >= 1 && scaleY >= 1;
    const bool texelForPixel = Quad.AngleX == 0 && Quad.AngleY == 0 && Quad.AngleZ == 0 &&
                               scaleX == 1 && scaleY == 1 && Where.Right > Where.Left &&
                               Where.Bottom > Where.Top && IsWhole(Where.Left) &&
                               IsWhole(Where.Top);
    switch (filter) {
    case tfNearestMipmap:
        return magnified ? TGLQuadSampling::Nearest : TGLQuadSampling::Texture;
    case tfLinear:
        return texelForPixel ? TGLQuadSampling::Nearest : TGLQuadSampling::Texture;
    case tfLinearMipmap:
        if (texelForPixel)
            return TGLQuadSampling::Nearest;
        return magnified ? TGLQuadSampling::Linear : TGLQuadSampling::Texture;
    default:
        return TGLQuadSampling::Texture;
    }
}

// Draws the quad only over the window rectangles where its picture has opacity, and without
// blending where its picture is wholly opaque and the layer at full opacity. False when the quad
// is better drawn whole: turned about x or y (its parts would not be rectangles), filtered
// anisotropically (its reach is not bounded as above), or with nothing to gain.
bool DrawSparingly(const TGLQuad& Quad, const TFgeSlideShowTexture& Texture,
                   const TFloatRect& Where, const TGLViewport& Viewport) {
    if (Quad.AngleX != 0 || Quad.AngleY != 0 || Texture.Filters() == tfAnisotropy ||
        Texture.Filters() == tfAnisotropyMipmap || Texture.Size().X <= 0 || Texture.Size().Y <= 0)
        return false;
    const float width = std::fabs(Where.Width());
    const float height = std::fabs(Where.Height());
    if (width < 1 || height < 1)
        return false;
    const float reach = SampleReach(std::max(Texture.Size().X / width, Texture.Size().Y / height));
    // The viewport, or the part of it a capture's scissor leaves, in its pixels with y down.
    // GL counts scissors in the framebuffer's pixels from its bottom left.
    const int32_t top = Viewport.Y + Viewport.Height;
    const auto toGL = [&](const TRect& r) {
        return TRect{Viewport.X + r.Left, top - r.Bottom, Viewport.X + r.Right, top - r.Top};
    };
    TRect bounds{0, 0, Viewport.Width, Viewport.Height};
    TRect scissor;
    if (GLGetScissor(scissor))
        bounds = IntersectRect(bounds, {scissor.Left - Viewport.X, top - scissor.Bottom,
                                        scissor.Right - Viewport.X, top - scissor.Top});
    const TQuadPlace place{Where, Quad.AngleZ};
    const TRect whole = QuadWindowBounds(place, bounds);
    std::vector<TRect> blended{whole};
    bool gain = false;
    if (Quad.AngleZ == 0) {
        std::vector<TRect> opaque =
            OpaqueWindowRects(Texture.OpaqueParts(), Where, reach / Texture.Size().X,
                              reach / Texture.Size().Y, bounds);
        float area = 0;
        for (const TRect& r : opaque)
            area += float(r.Width()) * float(r.Height());
        if (area < kWorthClipping * width * height) {
            blended = std::move(opaque);
            gain = true;
        }
    }
    std::vector<TRect> written;
    if (Quad.Opacity >= 1 && !Texture.SolidParts().empty()) {
        const float inset = reach + kResampleReach;
        written = SolidWindowRects(Texture.SolidParts(), place, inset / Texture.Size().X,
                                   inset / Texture.Size().Y, bounds);
        gain = gain || !written.empty();
    }
    if (!gain)
        return false;
    blended = SubtractRects(blended, written);
    for (std::vector<TRect>* pieces : {&written, &blended})
        for (TRect& r : *pieces)
            r = toGL(r);
    GLDrawQuadPieces(Quad, written, blended);
    return true;
}

} // namespace

void TFgeSlideShowLayer::Draw(int Frame) {
    // Blending nothing over the frame leaves it as it is; full-screen layers cost the software
    // renderer dearly, and many slides leave some of their five layers empty.
    if (Texture && Texture->Transparent())
        return;
    const TGLViewport viewport = GLGetViewport();
    const float t = float(Frame), t0 = float(FrameStart), t1 = float(FrameEnd);
    const auto location = [&](int32_t From, int32_t To) {
        return mEasingLocation.CallValue(t, t0, t1, float(From), float(To));
    };
    const auto angle = [&](float From, float To) {
        return mEasingAngle.CallValue(t, t0, t1, From, To);
    };
    const float left = location(LocationStart.Left, LocationEnd.Left);
    const float top = location(LocationStart.Top, LocationEnd.Top);
    const float right = location(LocationStart.Right, LocationEnd.Right);
    const float bottom = location(LocationStart.Bottom, LocationEnd.Bottom);

    TGLQuad quad;
    quad.AngleX = angle(AngleStart.X, AngleEnd.X);
    quad.AngleY = angle(AngleStart.Y, AngleEnd.Y);
    quad.AngleZ = angle(AngleStart.Z, AngleEnd.Z);
    quad.Opacity = mEasingOpacity.CallValue(t, t0, t1, OpacityStart, OpacityEnd);
    if (quad.Opacity <= 0)
        return;
    quad.HalfWidth = (right - left) / 2;
    quad.HalfHeight = (bottom - top) / 2;
    quad.CenterX = left + quad.HalfWidth;
    // The rectangle's y axis points down, the projection's up.
    quad.CenterY = float(viewport.Height) - (top + quad.HalfHeight);
    if (Texture) {
        quad.Texture = static_cast<unsigned>(Texture->Id());
        quad.TextureRect = Texture->Rect();
        if (Sparing) {
            const TFloatRect where{left, top, right, bottom};
            quad.Sampling = SparingSampling(quad, *Texture, where);
            if (DrawSparingly(quad, *Texture, where, viewport))
                return;
        }
    }
    GLDrawQuad(quad);
}

void TFgeSlideShowLayers::Draw(int Frame) {
    GLSetPixelProjection(GLGetViewport());
    for (const auto& layer : mItems)
        if (layer)
            layer->Draw(Frame);
}

TFgeSlideShowLayer* TFgeSlideShowLayers::Add() {
    mItems.push_back(std::make_unique<TFgeSlideShowLayer>());
    return mItems.back().get();
}

bool TFgeSlideShowLayers::Add(int Count) {
    for (int i = 0; i < Count; ++i)
        Add();
    return true;
}

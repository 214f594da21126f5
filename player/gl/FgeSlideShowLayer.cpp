#include "player/gl/FgeSlideShowLayer.h"

#include "platform/gl/GLDraw.h"
#include "player/gl/FgeSlideShowTexture.h"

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
    quad.CenterY = float(viewport.Height - viewport.Y) - (top + quad.HalfHeight);
    if (Texture) {
        quad.Texture = static_cast<unsigned>(Texture->Id());
        quad.TextureRect = Texture->Rect();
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

#pragma once
// What one slide of the OpenGL path hands the layer animator: five textures and five layers,
// layer i drawing texture i in list order, each moving from its start state to its end state
// over frames 0 .. the animation's frame count (set apart, once the textures are uploaded).

#include <array>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Geometry.h"

constexpr int KSlideLayerCount = 5;

// Rotation about the x, y and z axes in degrees.
struct TLayerAngles {
    float X = 0, Y = 0, Z = 0;
    friend bool operator==(const TLayerAngles&, const TLayerAngles&) = default;
};

struct TLayerPlan {
    TRect LocationStart, LocationEnd;
    TLayerAngles AngleStart, AngleEnd;
    float OpacityStart = 1, OpacityEnd = 1;
    friend bool operator==(const TLayerPlan&, const TLayerPlan&) = default;
};

struct TSlideLayerSetup {
    std::array<TBitmap32, KSlideLayerCount> Textures;
    std::array<TLayerPlan, KSlideLayerCount> Layers;
};

/*
 * Checks the layer geometry helpers with worked numbers: the pan-and-zoom target rectangle,
 * including clamping to KLayerFar, and the frame count of 60 per second.
 */
#include <gtest/gtest.h>

#include "core/model/EffectsObject.h"
#include "player/playback/LayerGeometry.h"

TEST(LayerGeometry, PanAndZoomTargets) {
    const TRect photo{100, 100, 500, 400}; // 400 x 300
    struct TCase {
        int Zoom, PanX, PanY;
        TRect Target;
    } cases[] = {
        {50, 0, 0, {0, 25, 600, 475}},     // 600 x 450, dx 100, dy 75
        {-50, 0, 0, {166, 150, 434, 350}}, // 267 x 200 halved toward zero: dx -66, dy -50
        {0, 10, 0, {140, 100, 540, 400}},  // 40 pixels to the right
        {0, 0, -10, {100, 70, 500, 370}},
        // Far beyond any screen: held there.
        {INT32_MAX, 0, 0, {-KLayerFar, -KLayerFar, KLayerFar, KLayerFar}},
        {0, INT32_MIN, 0, {-KLayerFar, 100, -KLayerFar, 400}},
    };
    for (const TCase& c : cases) {
        TEffectsObject effects;
        effects.PanZoomEnabled = true;
        effects.ZoomValue = c.Zoom;
        effects.PanValueX = c.PanX;
        effects.PanValueY = c.PanY;
        EXPECT_EQ(PanZoomTarget(photo, effects), c.Target) << c.Zoom << " " << c.PanX;
    }
    TEffectsObject off;
    off.ZoomValue = 50;
    // When PanZoomEnabled is off, the photo comes back unchanged even with a zoom set.
    EXPECT_EQ(PanZoomTarget(photo, off), photo);
}

TEST(LayerGeometry, FrameCountIsSixtyPerSecondTruncated) {
    EXPECT_EQ(SlideFrameCount(4000, 0), 240);
    // (4000 - 500) ms at 60 per second gives 210.
    EXPECT_EQ(SlideFrameCount(4000, 500), 210);
    // 1010 ms gives 60.6 frames, which is truncated to 60.
    EXPECT_EQ(SlideFrameCount(1010, 0), 60);
    // A subtracted time longer than the slide is not clamped: 100 - 500 = -400 ms gives -24.
    EXPECT_EQ(SlideFrameCount(100, 500), -24);
}

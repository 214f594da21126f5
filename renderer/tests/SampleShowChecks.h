#pragma once
// What the renderer hands over for the sample show (SampleShow.h), checked at a few sampled
// points given in canvas pixels and scaled to the picture. Photos pass through JPEG and
// resampling, so colours are compared within a tolerance.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

#include "renderer/protocol/RendererProtocol.h"
#include "renderer/tests/SampleShow.h"

namespace sampleshow {

inline bool Near(TColor32 a, TColor32 b, int tolerance = 12) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

// The pixel of a picture at canvas point (x, y), the picture taken as covering the canvas.
inline TColor32 At(const TBitmap32& picture, int x, int y) {
    return picture.Pixel(x * picture.Width() / KCanvasWidth, y * picture.Height() / KCanvasHeight);
}

inline TPoint SizeOf(const TBitmap32& picture) {
    return {picture.Width(), picture.Height()};
}

// The first and last column with ink (alpha above half) between two canvas rows; (-1, -1)
// without any.
inline std::pair<int, int> InkColumns(const TBitmap32& picture, int top, int bottom) {
    std::pair<int, int> columns{-1, -1};
    for (int y = top * picture.Height() / KCanvasHeight;
         y < bottom * picture.Height() / KCanvasHeight; ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (AlphaComponent(picture.Pixel(x, y)) > 128) {
                if (columns.first < 0 || x < columns.first)
                    columns.first = x;
                columns.second = std::max(columns.second, x);
            }
    return columns;
}

inline std::pair<int, int> PrivateFontText(const TBitmap32& layer) {
    return InkColumns(layer, KPrivateTextTop, KPrivateTextTop + 2 * KTextHeight);
}
inline std::pair<int, int> InstalledFontText(const TBitmap32& layer) {
    return InkColumns(layer, KInstalledTextTop, KInstalledTextTop + 2 * KTextHeight);
}

inline TPoint OutputSize(int width) {
    return {width, RenderHeight(width, KProportion)};
}

// A picture of width x height fitted into the box keeping its aspect, then each side cut to an
// even number: the size of a layer picture.
inline TPoint FittedEven(int width, int height, TPoint box) {
    TPoint fitted = box;
    if (int64_t(width) * box.Y > int64_t(box.X) * height)
        fitted.Y = int(std::nearbyint(double(box.X) * height / width));
    else
        fitted.X = int(std::nearbyint(double(box.Y) * width / height));
    return {fitted.X / 2 * 2, fitted.Y / 2 * 2};
}

// The picture shows about the colour at canvas point (x, y).
inline testing::AssertionResult ColorAt(const TBitmap32& picture, int x, int y, TColor32 color) {
    const TColor32 found = At(picture, x, y);
    if (Near(found, color))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << fmt::format("{:08X} instead of {:08X} at canvas ({}, {})", found, color, x, y);
}

// The one picture of a slide in flat mode, asked for at width.
inline void ExpectFlatPicture(const TBitmap32& picture, int slide, int width) {
    SCOPED_TRACE(testing::Message() << "flat picture of slide " << slide);
    ASSERT_EQ(SizeOf(picture), OutputSize(width));
    switch (slide) {
    case KFlatSlide:
        EXPECT_TRUE(ColorAt(picture, 800, 450, KJpegPhoto));
        EXPECT_TRUE(ColorAt(picture, 100, 450, KBackground[slide]));
        EXPECT_TRUE(ColorAt(picture, 1500, 450, KBackground[slide]));
        break;
    case KLayeredSlide:
        EXPECT_TRUE(ColorAt(picture, 800, 450, KGreyPhoto));
        EXPECT_TRUE(ColorAt(picture, 100, 450, KBackground[slide]));
        break;
    case KThemedSlide:
        // The slide shrunk into the frame's window, the frame around it.
        EXPECT_TRUE(ColorAt(picture, 100, 100, KFrameColor));
        EXPECT_TRUE(ColorAt(picture, 1500, 800, KFrameColor));
        EXPECT_TRUE(ColorAt(picture, 800, 450, KJpegPhoto));
        EXPECT_TRUE(ColorAt(picture, 450, 450, KBackground[slide]));
        break;
    default:
        FAIL() << "no such slide";
    }
}

// The five layer pictures of a slide in OpenGL mode, asked for at width: each scaled to fit
// the output.
inline void ExpectLayerPictures(std::span<const TBitmap32> layers, int slide, int width) {
    SCOPED_TRACE(testing::Message() << "layers of slide " << slide);
    ASSERT_EQ(layers.size(), std::size_t(KLayerPictureCount));
    const TPoint output = FittedEven(KCanvasWidth, KCanvasHeight, OutputSize(width));
    const TBitmap32& background = layers[0];
    ASSERT_EQ(SizeOf(background), output);
    const auto expectEmpty = [&](std::initializer_list<int> indices) {
        for (const int i : indices)
            EXPECT_TRUE(layers[std::size_t(i)].Empty()) << "layer " << i;
    };
    switch (slide) {
    case KFlatSlide:
        // Without effects the background layer is the whole slide.
        EXPECT_TRUE(ColorAt(background, 800, 450, KJpegPhoto));
        EXPECT_TRUE(ColorAt(background, 100, 450, KBackground[slide]));
        expectEmpty({1, 2, 3, 4});
        break;
    case KLayeredSlide: {
        EXPECT_TRUE(ColorAt(background, 800, 450, KBackground[slide]));
        // The photo fitted into the output, grey in both stages.
        const TPoint photo = FittedEven(KPhotoWidth, KPhotoHeight, OutputSize(width));
        for (const int i : {1, 2}) {
            ASSERT_EQ(SizeOf(layers[std::size_t(i)]), photo) << "layer " << i;
            EXPECT_TRUE(ColorAt(layers[std::size_t(i)], 800, 450, KGreyPhoto)) << "layer " << i;
        }
        const TBitmap32& texts = layers[3];
        ASSERT_EQ(SizeOf(texts), output);
        EXPECT_EQ(AlphaComponent(At(texts, 800, 450)), 0) << "transparent between the texts";
        EXPECT_GE(PrivateFontText(texts).first, 0) << "a text is drawn";
        expectEmpty({4});
        break;
    }
    case KThemedSlide: {
        // The slide without its theme, and the frame apart.
        EXPECT_TRUE(ColorAt(background, 800, 450, KJpegPhoto));
        EXPECT_TRUE(ColorAt(background, 100, 450, KBackground[slide]));
        expectEmpty({1, 2, 3});
        const TBitmap32& frame = layers[4];
        ASSERT_EQ(SizeOf(frame), output);
        EXPECT_TRUE(ColorAt(frame, 100, 100, KFrameColor));
        EXPECT_TRUE(ColorAt(frame, 1500, 800, KFrameColor));
        EXPECT_EQ(AlphaComponent(At(frame, 800, 450)), 0) << "transparent in its window";
        EXPECT_EQ(AlphaComponent(At(frame, 450, 250)), 0) << "transparent in its window";
        break;
    }
    default:
        FAIL() << "no such slide";
    }
}

} // namespace sampleshow

// Pixelate and blur: every frame against the plain formulas (block averages over the block's
// own pixels, box sums over the box's own pixels with white outside), frame counts and sizes,
// the fuse that stands in for them on paletted screens, and their settings.

#include <gtest/gtest.h>

#include <map>

#include "platform/gdi/ScreenDevice.h"
#include "transitions/effects/BlurTransition.h"
#include "transitions/effects/FuseTransition.h"
#include "transitions/effects/PixelateTransition.h"
#include "transitions/effects/tests/DirectPass.h"
#include "transitions/engine/tests/EngineTestSupport.h"

namespace {

// Reads byte C of pixel X in row Y assuming three bytes per pixel, so it only fits the 24-bit
// pictures these tests use.
uint8_t Channel(const TDib& Picture, int32_t X, int32_t Y, int32_t C) {
    return Picture.Row(Y)[3 * X + C];
}

// Adds a failure at the first pixel where Frame differs from Expected.
void ExpectSamePicture(const TDib& Frame, const TDib& Expected, const std::string& What) {
    // Walks Expected's size, so Frame must be at least as large. Returning after the first
    // mismatch keeps each call to one failure instead of thousands.
    for (int32_t y = 0; y < Expected.Height(); ++y)
        for (int32_t x = 0; x < Expected.Width(); ++x)
            for (int32_t c = 0; c < 3; ++c)
                if (Channel(Frame, x, y, c) != Channel(Expected, x, y, c)) {
                    ADD_FAILURE() << What << ": pixel " << x << "," << y << " channel " << c
                                  << " is " << int(Channel(Frame, x, y, c)) << ", not "
                                  << int(Channel(Expected, x, y, c));
                    return;
                }
}

// The picture in blocks of A, each pixel taking the average of the block drawn over it last.
// Rows are counted from the bottom here, as the blocks are laid.
TDib PlainPixelate(const TDib& Picture, int32_t A) {
    // A of 3 or more uses A × A blocks. A of 1 or 2 averages 2 × 2 pairs, unless the picture is
    // thinner than 2, in which case it is copied as it is.
    const int32_t width = Picture.Width();
    const int32_t height = Picture.Height();
    TDib out = Picture.Clone();
    const auto pixel = [&](int32_t X, int32_t T, int32_t C) {
        return uint32_t(Channel(Picture, X, height - 1 - T, C));
    };
    // Each block's average is computed once, when its origin is first seen; the flag from
    // try_emplace tells whether that happened now.
    std::map<std::pair<int32_t, int32_t>, std::array<uint32_t, 3>> blocks;
    for (int32_t t = 0; t < height; ++t)
        for (int32_t x = 0; x < width; ++x) {
            std::array<uint32_t, 3> colour{};
            if (A >= 3) {
                // Blocks start every A columns from the left, but any x in the last A columns uses
                // the block flush with the right edge, which overlaps the one before it. Width 70
                // at A = 50 gives block 0 for x 0 .. 19 and block 20 for x 20 .. 69; rows work the
                // same way from the bottom.
                const int32_t left = x >= width - A ? width - A : x / A * A;
                const int32_t bottom = t >= height - A ? height - A : t / A * A;
                auto [at, fresh] = blocks.try_emplace({left, bottom});
                if (fresh)
                    for (int32_t c = 0; c < 3; ++c) {
                        uint32_t sum = 0;
                        for (int32_t bt = bottom; bt < bottom + A; ++bt)
                            for (int32_t bx = left; bx < left + A; ++bx)
                                sum += pixel(bx, bt, c);
                        // Integer division floors the average: a sum of 2549 over 100 pixels gives
                        // 25.
                        at->second[size_t(c)] = sum / uint32_t(A * A);
                    }
                colour = at->second;
            } else if (width < 2 || height < 2) {
                for (int32_t c = 0; c < 3; ++c)
                    colour[size_t(c)] = pixel(x, t, c);
            } else {
                // The pair of columns and rows the pixel belongs to; an odd last column or top
                // row takes the pair before it.
                const int32_t left = x == width - 1 && width % 2 ? width - 3 : x - x % 2;
                // At width 37, x = 36 gives left 34, so the last column repeats the average of
                // columns 34 and 35; otherwise x pairs with x - x % 2.
                const int32_t bottom = t == height - 1 && height % 2 ? height - 3 : t - t % 2;
                // Shifting by 2 floors the mean of the four values.
                for (int32_t c = 0; c < 3; ++c)
                    colour[size_t(c)] =
                        (pixel(left, bottom, c) + pixel(left + 1, bottom, c) +
                         pixel(left, bottom + 1, c) + pixel(left + 1, bottom + 1, c)) >>
                        2;
            }
            // Row t, counted from the bottom, is stored at row height - 1 - t, matching the lambda
            // above.
            for (int32_t c = 0; c < 3; ++c)
                out.Row(height - 1 - t)[3 * x + c] = uint8_t(colour[size_t(c)]);
        }
    return out;
}

// The picture under a box blur of radius A, positions outside it counting as white.
TDib PlainBlur(const TDib& Picture, int32_t A) {
    // Every position of the (2A + 1)² box adds to the sum, off-picture ones as 255, so the divisor
    // is always the full area. A = 0 gives area 1 and returns the picture unchanged.
    TDib out = Picture.Clone();
    const int32_t width = Picture.Width();
    const int32_t height = Picture.Height();
    const uint32_t area = uint32_t((2 * A + 1) * (2 * A + 1));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t c = 0; c < 3; ++c) {
                uint32_t sum = 0;
                for (int32_t by = y - A; by <= y + A; ++by)
                    for (int32_t bx = x - A; bx <= x + A; ++bx)
                        sum += bx < 0 || by < 0 || bx >= width || by >= height
                                   ? 255
                                   : Channel(Picture, bx, by, c);
                // The quotient is floored, and with the sum at most 255 × area it fits a byte.
                out.Row(y)[3 * x + c] = uint8_t(sum / area);
            }
    return out;
}

// The block size follows frame f. Before frame b it is the old picture at f + 1; from frame b on,
// the new one at 2b - f. So 37 × 23 at box 10 (b = 10, 19 frames) shows the old picture at sizes 2
// .. 10 in frames 1 .. 9, then the new one at 10 down to 1 in frames 10 .. 19.
TEST(PixelateTransition, EveryFrameIsTheBlockPictureOfItsSizeAndPicture) {
    struct TCase {
        int32_t Width, Height;
        uint16_t BoxSize;
        int32_t Frames;
    };
    // 70 x 60 at 50: one full block and one overlapping it, one full band and one over the top;
    // odd sides repeat their last pair.
    const TCase cases[] = {{37, 23, 10, 19}, {70, 60, 50, 99}, {64, 48, 50, 95},
                           {40, 30, 50, 59}, {5, 2, 50, 3},    {1, 5, 50, 1}};
    // In these cases b is the smallest of the box size, width and height: 64 × 48 at 50 gives b =
    // 48 and 95 frames, and 1 × 5 gives b = 1 and one frame.
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " box " << c.BoxSize);
        const TDib from = RandomPicture(c.Width, c.Height, pf24bit, 1);
        const TDib to = RandomPicture(c.Width, c.Height, pf24bit, 2);
        TPixelateTransition pixelate;
        pixelate.SetBoxSize(c.BoxSize);
        TDirectPass pass(pixelate, from, to);
        ASSERT_EQ(pass.Frames, c.Frames);
        const int32_t b = pixelate.BoxSizeToUse();
        EXPECT_EQ(2 * b - 1, c.Frames);
        // Every frame of the small pictures; the coarsest and the last ones of the others.
        const bool every = c.Width * c.Height * c.Frames < 30000;
        // 37 × 23 × 19 = 16169 stays under 30000, so every frame is checked; 70 × 60 × 99 does
        // not.
        for (int32_t f = 1; f <= pass.Frames; ++f) {
            // Frame runs for every f, skipped checks included, so each frame drawn follows the one
            // before it.
            pass.Frame(f, f - 1);
            // Otherwise only frames 1 .. 3, those within 1 of b (where the pictures switch) and
            // the last three are compared.
            if (!every && f > 3 && std::abs(f - b) > 1 && f < pass.Frames - 2)
                continue;
            const bool old = f < b;
            const int32_t size = old ? f + 1 : 2 * b - f;
            ExpectSamePicture(pass.Work(), PlainPixelate(old ? from : to, size),
                              "frame " + std::to_string(f) + " block " + std::to_string(size));
        }
    }
}

// Multiplying by the float reciprocal and truncating must match integer division for every sum a
// box of 255s can reach; radius 1 checks sums 0 .. 2295 over area 9.
TEST(BlurTransition, TheReciprocalDividesEveryBoxSumExactly) {
    for (int32_t radius = 1; radius <= KMaxBlurRadius; ++radius) {
        const uint32_t area = uint32_t((2 * radius + 1) * (2 * radius + 1));
        const float reciprocal = BoxReciprocal(radius);
        for (uint32_t sum = 0; sum <= 255 * area; ++sum)
            if (uint32_t(float(int32_t(sum)) * reciprocal) != sum / area)
                FAIL() << "radius " << radius << " sum " << sum;
    }
}

TEST(BlurTransition, RunningBoxSumsGiveThePlainBoxBlur) {
    std::mt19937 random(3);
    // Radius 0 is the identity; radius 50 on pictures at most 20 × 12 puts nearly every box
    // position in the white margin.
    for (int32_t radius : {0, 1, 2, 5, 13, 50})
        for (int32_t trial = 0; trial < 3; ++trial) {
            const int32_t width = 1 + int32_t(random() % 20);
            const int32_t height = 1 + int32_t(random() % 12);
            SCOPED_TRACE(testing::Message() << width << "x" << height << " radius " << radius);
            const TDib picture = RandomPicture(width, height, pf24bit, random());
            // The output starts as unrelated noise, so any pixel the blur fails to write shows up
            // as a mismatch.
            TDib out = RandomPicture(width, height, pf24bit, random());
            TBlurScratch scratch;
            BlurWithWhiteMargin(out.View(), picture, radius, scratch);
            ExpectSamePicture(out, PlainBlur(picture, radius), "blur");
        }
    // Blurred edges lighten towards the white margin.
    const TDib black = SolidDib(30, 30, pf24bit, clBlack);
    TDib out = black.Clone();
    TBlurScratch scratch;
    BlurWithWhiteMargin(out.View(), black, 5, scratch);
    EXPECT_EQ(Channel(out, 15, 15, 1), 0);
    // At corner (0, 0) the 11 × 11 box holds 6 × 6 = 36 black pixels and 85 white positions, and
    // 85 × 255 / 121 floors to 179. At (15, 15) the box lies wholly inside the picture, so the
    // result is 0.
    EXPECT_EQ(Channel(out, 0, 0, 1), (121 - 36) * 255 / 121);
}

// There are 2R frames. Frame f ≤ R blurs the old picture at radius f, and later frames blur the
// new one at 2R - f, reaching radius 0 at frame 2R.
TEST(BlurTransition, EveryFrameIsTheBlurOfItsRadiusAndPicture) {
    struct TCase {
        int32_t Width, Height, Radius;
    };
    for (const TCase c : {TCase{37, 23, 3}, TCase{9, 7, 50}}) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " radius " << c.Radius);
        const TDib from = RandomPicture(c.Width, c.Height, pf24bit, 4);
        const TDib to = RandomPicture(c.Width, c.Height, pf24bit, 5);
        TBlurTransition blur;
        blur.SetRadius(c.Radius);
        TDirectPass pass(blur, from, to);
        ASSERT_EQ(pass.Frames, 2 * c.Radius);
        for (int32_t f = 1; f <= pass.Frames; ++f) {
            pass.Frame(f, f - 1);
            if (c.Radius == 50 && f != 1 && f != 50 && f != 51 && f != 100)
                continue;
            // Radius 50 at frame 50 on the old picture, 49 at frame 51 on the new one, the sharp
            // new picture at frame 100.
            const bool old = f <= c.Radius;
            const int32_t radius = old ? f : 2 * c.Radius - f;
            ExpectSamePicture(pass.Work(), PlainBlur(old ? from : to, radius),
                              "frame " + std::to_string(f) + " radius " + std::to_string(radius));
        }
        // Radius 0 leaves a picture as it is in PlainBlur, so after the loop the work must equal
        // the new picture exactly.
        ExpectSamePicture(pass.Work(), to, "the last frame");
    }
}

// On an 8-bit screen both effects hand over to a fuse of style 1 that carries their time, pass
// setting and pass-2 options. On deeper screens they run themselves in 24 bits.
TEST(PixelateAndBlur, OnAPalettedScreenAFuseOfStyleOneRunsWithTheSameTiming) {
    TPixelateTransition pixelate;
    TBlurTransition blur;
    for (TTransitionEffect* effect : std::initializer_list<TTransitionEffect*>{&pixelate, &blur}) {
        SCOPED_TRACE(effect->ClassName());
        effect->SetMilliseconds(1200);
        effect->SetPassSetting(teTwoPasses);
        effect->Pass2Options().DistributedTime = true;
        {
            TScreenDeviceScope screen(pf8bit);
            ScreenPixelFormat(true);
            TTEVCLControlTrDevice device;
            const auto delegate = effect->GetDelegate(&device, true);
            ScreenPixelFormat(true);
            ASSERT_EQ(delegate->ClassName(), "TFuseTransition");
            EXPECT_EQ(static_cast<const TFuseTransition&>(*delegate).Style(), 1);
            EXPECT_EQ(delegate->Milliseconds(), 1200);
            EXPECT_EQ(delegate->PassSetting(), teTwoPasses);
            EXPECT_TRUE(delegate->Pass2Options().DistributedTime);
        }
        for (TPixelFormat screen : {pf15bit, pf16bit, pf24bit, pf32bit}) {
            TScreenDeviceScope scope(screen);
            ScreenPixelFormat(true);
            TTEVCLControlTrDevice device;
            EXPECT_EQ(effect->GetDelegate(&device, true)->ClassName(), effect->ClassName());
            EXPECT_EQ(effect->GetPixelFormat(&device), pf24bit);
        }
        ScreenPixelFormat(true);
        // A whole run on the paletted screen: 63 dissolve frames, then the new picture.
        effect->SetPassSetting(teOnePass);
        effect->SetMilliseconds(0);
        const auto frames = RunFrames(*effect, Noise(16, 8, 1), Noise(16, 8, 2), pf8bit, KVectors);
        EXPECT_EQ(frames.size(), 64u);
    }
}

TEST(PixelateAndBlur, SettingsStringsAndCapabilities) {
    TPixelateTransition pixelate;
    // 0 does not stick as a box size; 50 is read back after it.
    pixelate.SetBoxSize(0);
    EXPECT_EQ(pixelate.BoxSize(), 50);
    pixelate.SetBoxSize(12);
    TTEStrings saved;
    pixelate.SaveToStrings(saved, true, "P.");
    EXPECT_EQ(saved, (TTEStrings{"P.Transition=TPixelateTransition", "P.BoxSize=12"}));
    TPixelateTransition pixelateLoaded;
    pixelateLoaded.LoadFromStrings(saved, "P.");
    EXPECT_EQ(pixelateLoaded.BoxSize(), 12);
    TPixelateTransition pixelateCopy;
    pixelateCopy.Assign(pixelate);
    EXPECT_EQ(pixelateCopy.BoxSize(), 12);
    EXPECT_EQ(pixelate.GetInfo(nullptr), 0x031F);
    EXPECT_EQ(pixelate.Description(), "Pixelate");

    TBlurTransition blur;
    for (int32_t ignored : {0, 51, -1, 300})
        blur.SetRadius(ignored);
    // Each of 0, 51, -1 and 300 is ignored, leaving 50; 51 is also refused when loaded from
    // strings below.
    EXPECT_EQ(blur.Radius(), 50);
    blur.SetRadius(7);
    saved.clear();
    blur.SaveToStrings(saved, true, "B.");
    EXPECT_EQ(saved, (TTEStrings{"B.Transition=TBlurTransition", "B.Radius=7"}));
    TBlurTransition blurLoaded;
    blurLoaded.LoadFromStrings({"B.Radius=51"}, "B.");
    EXPECT_EQ(blurLoaded.Radius(), 50);
    blurLoaded.LoadFromStrings(saved, "B.");
    EXPECT_EQ(blurLoaded.Radius(), 7);
    TBlurTransition blurCopy;
    blurCopy.Assign(blur);
    EXPECT_EQ(blurCopy.Radius(), 7);
    EXPECT_EQ(blur.GetInfo(nullptr), 0x031F);
    EXPECT_EQ(blur.Description(), "Blur");
}

} // namespace

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/imaging/pictures/TransitionMask.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "player/playback/MaskLoad.h"

namespace {

// Only a hang reaches it, in a sanitized build on a loaded machine.
constexpr std::chrono::minutes KHang{5};

// A picture with something of every level in it: a diagonal ramp crossed by soft bands, as a
// mask drawn in a paint program or made from a photo has.
TBitmap32 MaskPicture(int32_t Width, int32_t Height, bool Colour) {
    TBitmap32 picture;
    EXPECT_TRUE(picture.SetSize(Width, Height));
    for (int32_t y = 0; y < Height; ++y) {
        TColor32* row = picture.Row(y).data();
        for (int32_t x = 0; x < Width; ++x) {
            const uint8_t ramp =
                uint8_t((int64_t(x) * 255 / Width + int64_t(y) * 255 / Height) / 2);
            const uint8_t level = uint8_t(ramp * 3 / 4 + ((x / 64 + y / 48) % 2 ? 40 : 0));
            row[x] =
                Colour ? Color32(level, uint8_t(ramp * 3 / 4), uint8_t(255 - ramp)) : Gray32(level);
        }
    }
    return picture;
}

TFileBytes GreyPng(const TBitmap32& Picture) {
    TPngSpec spec;
    spec.Width = Picture.Width(), spec.Height = Picture.Height(), spec.ColorType = 0;
    for (int32_t y = 0; y < Picture.Height(); ++y)
        for (const TColor32 c : Picture.Row(y))
            spec.Pixels.push_back(uint8_t(c));
    return EncodePng(spec);
}

TFileBytes ColourPng(const TBitmap32& Picture) {
    TPngSpec spec;
    spec.Width = Picture.Width(), spec.Height = Picture.Height(), spec.ColorType = 2;
    for (int32_t y = 0; y < Picture.Height(); ++y)
        for (const TColor32 c : Picture.Row(y))
            spec.Pixels.insert(spec.Pixels.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    return EncodePng(spec);
}

struct TMaskFile {
    const char* Name;
    std::function<TFileBytes()> Make;
};

// The masks people make: from photos (JPEG, baseline or progressive, up to a camera's size) and
// in paint programs (PNG, JPEG 2000, TIFF), grey or colour.
const TMaskFile KMasks[] = {
    {"a colour JPEG 2000 of 1920 x 1080",
     [] { return EncodeJpeg2000(MaskPicture(1920, 1080, true), false, true, 6); }},
    {"a grey JPEG 2000 of 3840 x 2160",
     [] { return EncodeJpeg2000(MaskPicture(3840, 2160, false), false, true, 6); }},
    {"a progressive grey JPEG of 3264 x 2448",
     [] { return EncodeJpeg(MaskPicture(3264, 2448, false), 90, jcGrey, {}, true); }},
    {"a grey PNG of 4000 x 3000", [] { return GreyPng(MaskPicture(4000, 3000, false)); }},
    {"a colour PNG of 6000 x 4000", [] { return ColourPng(MaskPicture(6000, 4000, true)); }},
    {"a progressive grey JPEG of 6000 x 4000",
     [] { return EncodeJpeg(MaskPicture(6000, 4000, false), 90, jcGrey, {}, true); }},
    {"a progressive colour JPEG of 6000 x 4000",
     [] { return EncodeJpeg(MaskPicture(6000, 4000, true), 90, jcRgb, {}, true, js420); }},
    {"a baseline colour JPEG of 6000 x 4000",
     [] { return EncodeJpeg(MaskPicture(6000, 4000, true), 90, jcRgb, {}, false, js420); }},
    {"a colour TIFF of 6000 x 4000",
     [] { return EncodeTiff(MaskPicture(6000, 4000, true), false, 16); }},
    {"an interlaced grey PNG of 4000 x 3000",
     [] {
         const TBitmap32 picture = MaskPicture(4000, 3000, false);
         TPngSpec spec;
         spec.Width = 4000, spec.Height = 3000, spec.ColorType = 0, spec.Interlaced = true;
         for (int32_t y = 0; y < 3000; ++y)
             for (const TColor32 c : picture.Row(y))
                 spec.Pixels.push_back(uint8_t(c));
         return EncodePng(spec);
     }},
};

// Decodes through the player's mask load and waits for it.
TResult<TGrayBitmap> LoadAsThePlayerDoes(TFileBytes Bytes, TPoint Screen) {
    TMaskLoad load(std::move(Bytes), Screen);
    std::mutex lock;
    std::condition_variable ready;
    bool done = false;
    load.SetOnReady([&] {
        const std::lock_guard hold(lock);
        done = true;
        ready.notify_all();
    });
    std::unique_lock hold(lock);
    if (!ready.wait_for(hold, KHang, [&] { return done; }))
        return TResult<TGrayBitmap>::Fail("the decode never ended");
    hold.unlock();
    return load.Take();
}

} // namespace

// Every mask made from a photo or in a paint program plays on a full-HD and on a 4K screen,
// decoded at about the size it is drawn at: no side comes out below the screen's unless it was
// stored smaller, the whole within what a mask may have, and its levels are the picture's.
TEST(MaskLoad, EveryRealMaskPlaysOnEveryScreen) {
    for (const TMaskFile& file : KMasks) {
        SCOPED_TRACE(file.Name);
        const TFileBytes bytes = file.Make();
        for (const TPoint screen : {TPoint{1920, 1080}, TPoint{3840, 2160}}) {
            SCOPED_TRACE(testing::Message() << screen.X << " x " << screen.Y);
            const TResult<TGrayBitmap> mask = LoadAsThePlayerDoes(bytes, screen);
            if (!mask) {
                ADD_FAILURE() << mask.Error();
                continue;
            }
            const TGrayBitmap& grey = mask.Value();
            EXPECT_LE(int64_t(grey.Width) * grey.Height, TransitionMaskRequest(screen).PixelBudget);
            EXPECT_GE(grey.Width, 1920);
            EXPECT_GE(grey.Height, 1080);
            // The ramp runs from dark at the top left to light at the bottom right.
            const auto at = [&](double u, double v) {
                return int(grey.Pixels[size_t(int32_t(v * (grey.Height - 1))) * grey.Width +
                                       size_t(int32_t(u * (grey.Width - 1)))]);
            };
            EXPECT_LT(at(0.02, 0.02), 60);
            EXPECT_GT(at(0.97, 0.97), 150);
        }
    }
}

// The step that started a mask's decode may be long gone when the decode ends (a slide shown
// for less than the decode takes, a show ended): what the decode holds stays counted until it
// ends, so the same mask on the next slides cannot decode beside it past what masks may take.
TEST(MaskLoad, ADecodeLeftByItsStepIsCountedUntilItEnds) {
    // Its decoder keeps 133 MB of coefficients and walks them all in each of its 496 scans: the
    // decode takes seconds, and two of them do not fit in what masks may take.
    const TFileBytes scans = JpegOfManyScans(8160, 8160, 496);
    const TPoint screen{1920, 1080};
    const auto waitFor = [](const std::function<bool()>& Done) {
        const auto deadline = std::chrono::steady_clock::now() + KHang;
        while (!Done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Done();
    };
    ASSERT_EQ(TMaskLoad::HeldBytes(), 0);
    {
        TMaskLoad left(scans, screen);
        ASSERT_TRUE(waitFor([] { return TMaskLoad::HeldBytes() > KMaskBytes / 2; }));
    }
    const int64_t held = TMaskLoad::HeldBytes();
    EXPECT_GT(held, KMaskBytes / 2) << "still counted once its object is gone";
    const TResult<TGrayBitmap> beside = LoadAsThePlayerDoes(scans, screen);
    ASSERT_FALSE(beside);
    EXPECT_EQ(beside.Error(), "the masks being decoded already hold the memory masks may take");
    ASSERT_TRUE(waitFor([] { return TMaskLoad::HeldBytes() == 0; }));
    const TResult<TGrayBitmap> after = LoadAsThePlayerDoes(scans, screen);
    ASSERT_TRUE(after) << after.Error();
    EXPECT_EQ(after.Value().Width, 2040);
}

// A photo kept as a PNG is a file of about two bytes a pixel, far more than its decode at a
// screen's size takes: it plays, its file counted with its decode, and only a file over what
// masks may take is refused before a byte of it is read.
TEST(MaskLoad, AMaskKeptAsALargePngPlaysItsFileCountedWithItsDecode) {
    // A photo's grain: the ramp with noise in every sample, which deflate cannot squeeze.
    TBitmap32 picture = MaskPicture(8000, 6000, true);
    uint32_t seed = 12345;
    for (int32_t y = 0; y < picture.Height(); ++y)
        for (TColor32& c : picture.Row(y)) {
            seed = seed * 1664525u + 1013904223u;
            c ^= (seed >> 8) & 0x000F0F0Fu;
        }
    const TFileBytes png = ColourPng(picture);
    ASSERT_GT(int64_t(png.size()), int64_t(64) << 20);
    ASSERT_LE(int64_t(png.size()), KMaxMaskFileBytes);
    const TResult<TGrayBitmap> mask = LoadAsThePlayerDoes(png, {1920, 1080});
    ASSERT_TRUE(mask) << mask.Error();
    EXPECT_GE(mask.Value().Width, 1920);

    bool read = false;
    TMaskLoad tooLarge(KMaskBytes + 1,
                       [&read](std::vector<uint8_t>&) {
                           read = true;
                           return true;
                       },
                       {1920, 1080});
    ASSERT_TRUE(tooLarge.Ready());
    EXPECT_FALSE(read);
    EXPECT_EQ(tooLarge.Take().Error(),
              "the masks being decoded already hold the memory masks may take");
}

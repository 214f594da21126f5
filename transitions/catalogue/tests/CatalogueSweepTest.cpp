// Every item of the catalogue through the picture control, untimed, on the worker thread as the
// player runs it, at small sizes in every screen format (and full HD in optimised builds):
//   - the frame count is the one its effect computes for that size and screen;
//   - after every presented frame the control's surface shows exactly the run's work bitmap;
//   - the surface starts as the run's source picture and ends exactly as the control shows the
//     new picture (a repaint afterwards changes nothing);
//   - for the effects that reveal the new picture (fades, dissolves, masks, wipes) the number of
//     pixels that already show it never falls.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/gdi/Presenter.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/win/MessageLoop.h"
#include "transitions/catalogue/TransitionCatalogue.h"
#include "transitions/effects/BmpMaskTransition.h"
#include "transitions/engine/TEImage.h"
#include "transitions/engine/tests/EngineTestSupport.h"
#include "transitions/motion/PageArc.h"

namespace {

struct TSweepSize {
    int32_t Width, Height;
};

// What the frame count of a run depends on.
struct TRunShape {
    int32_t W, H;
    TPixelFormat Screen;
    bool TrueColour;
    // The direction the run used (the device draws one for the drip's "random").
    TTEEffectDirection Direction;

    int32_t Along() const { return Direction == tedLeft || Direction == tedRight ? W : H; }
};

int32_t RoundHalfEven(double Value) {
    return int32_t(std::nearbyint(Value));
}

// Extra frames of the grey-level masks: levels 5 and 2 fade over 85 and 15 levels.
int32_t Smooth5(const TRunShape& s) {
    return s.TrueColour ? 84 : 0;
}
int32_t Smooth2(const TRunShape& s) {
    return s.TrueColour ? 14 : 0;
}

int32_t CircleFrames(int32_t Dx, int32_t Dy) {
    return RoundHalfEven(std::sqrt(double(Dx) * Dx + double(Dy) * Dy)) + 1;
}

// The perimeter walked by the radial rays: sides made odd, one pixel outside all round.
int32_t Perimeter(const TRunShape& s) {
    return 2 * ((s.W | 1) + (s.H | 1) + 2);
}

int32_t BlockFrames(const TRunShape& s, bool Puzzle) {
    const auto count = [&](int32_t Side) {
        int32_t n = std::max(1, RoundHalfEven(Side / 50.0));
        if (Puzzle && Side / n < 15)
            n = int32_t(Side / 15.0);
        return std::clamp(n, 1, Side);
    };
    return count(s.W) * count(s.H) - 1;
}

int32_t PageFrames(const TRunShape& s) {
    const int32_t travel = s.Along();
    if (!s.TrueColour)
        return travel - 1;
    return travel + BuildPageArc(std::min(150, travel / 3)).ArcVisPixelCount - 1;
}

using TFrameRule = int32_t (*)(const TRunShape&);

// Frames of one pass of each item, in catalogue order.
const TFrameRule KFrameRules[KCatalogueCount] = {
    [](const TRunShape& s) {
        return !s.TrueColour ? 63 : s.Screen == pf15bit || s.Screen == pf16bit ? 31 : 254;
    },
    [](const TRunShape& s) { return BlockFrames(s, false); },
    [](const TRunShape& s) { return BlockFrames(s, true); },
    [](const TRunShape& s) { return s.TrueColour ? 100 : 63; },
    [](const TRunShape& s) { return CircleFrames(s.W / 2, s.H / 2); },
    [](const TRunShape& s) { return CircleFrames(s.W / 2, s.H / 2) + Smooth5(s); },
    [](const TRunShape& s) { return CircleFrames(s.W, s.H) + Smooth5(s); },
    [](const TRunShape& s) { return CircleFrames(s.W, s.H / 2) + Smooth5(s); },
    [](const TRunShape& s) { return s.W + s.H - 1 + Smooth5(s); },
    // The two sweeps of style 2 always run with the 1-bit mask.
    [](const TRunShape& s) { return s.W + s.H - 1; },
    [](const TRunShape& s) { return s.Along() - 1; },
    [](const TRunShape&) { return 63; },
    [](const TRunShape&) { return 7; },
    [](const TRunShape&) { return 7; },
    [](const TRunShape& s) { return s.H; },
    [](const TRunShape& s) {
        const int32_t m = std::min(s.W, s.H);
        return s.TrueColour ? (m + 3) / 4 + Smooth2(s) : (m + 1) / 2;
    },
    PageFrames,
    PageFrames,
    PageFrames,
    PageFrames,
    [](const TRunShape& s) {
        return s.TrueColour ? 2 * std::min({50, s.W, s.H}) - 1 : 63;
    },
    [](const TRunShape& s) { return s.Along() - 1; },
    [](const TRunShape& s) { return s.Along() - 1; },
    [](const TRunShape& s) { return s.Along() - 1; },
    [](const TRunShape& s) { return s.Along() - 1; },
    [](const TRunShape& s) { return Perimeter(s) + Smooth5(s); },
    [](const TRunShape& s) {
        return (s.TrueColour ? Perimeter(s) / 2 : Perimeter(s)) + Smooth5(s);
    },
    [](const TRunShape& s) { return Perimeter(s) / 4 + Smooth5(s); },
    [](const TRunShape& s) { return Perimeter(s) - (s.H | 1) + Smooth5(s); },
    [](const TRunShape& s) { return s.Along() - 1; },
    [](const TRunShape& s) { return s.Along() - 1; },
    [](const TRunShape& s) { return s.Along() - 1; },
    [](const TRunShape& s) { return s.Along() - 1; },
    [](const TRunShape& s) { return s.Along() - 1; },
    [](const TRunShape& s) { return s.Along() - 1; },
    [](const TRunShape& s) { return s.Along() - 1; },
    [](const TRunShape& s) { return s.Along() - 1; },
    [](const TRunShape& s) { return s.Along() * 80 / 100; },
    [](const TRunShape& s) { return s.Along() * 80 / 100; },
    [](const TRunShape& s) { return s.Along() * 80 / 100; },
    [](const TRunShape& s) { return s.Along() * 80 / 100; },
    [](const TRunShape& s) { return s.Along() + std::min(50, s.Along()) - 1; },
    [](const TRunShape& s) { return s.Along() + std::min(50, s.Along()) - 1; },
    [](const TRunShape& s) { return s.Along() + std::min(50, s.Along()) - 1; },
    [](const TRunShape& s) { return s.Along() + std::min(50, s.Along()) - 1; },
    [](const TRunShape&) { return 1; },
    [](const TRunShape& s) { return s.TrueColour ? 254 + 127 : 254; },
};

// The items whose pixels only ever move from the old picture towards the new one. (The wipes'
// dithered band is laid at a new random offset every frame, so pixels inside it may turn back.)
bool Reveals(int32_t Item) {
    return Item <= 2 || (Item >= 4 && Item <= 9) || (Item >= 11 && Item <= 15) ||
           (Item >= 25 && Item <= 28) || (Item >= 37 && Item <= 40) || Item >= 45;
}

bool SameSurface(const TBitmap32& A, const TBitmap32& B) {
    return A.Width() == B.Width() && A.Height() == B.Height() &&
           std::memcmp(A.Bits(), B.Bits(), A.ByteSize()) == 0;
}

// The run rectangle (Surface's size, at the top left) of a run's picture as the surface shows
// it; run pictures may be wider than the run, with room for whole groups of pixels.
const TBitmap32& AsSurface(const TDib& Picture, TBitmap32& Surface) {
    ConvertDibRect(Picture, Surface.BoundsRect(), {0, 0}, Surface.View());
    return Surface;
}

int64_t PixelsShowing(const TBitmap32& Surface, const TBitmap32& Target) {
    const TColor32* shown = Surface.Bits();
    const TColor32* target = Target.Bits();
    int64_t count = 0;
    for (size_t i = 0, n = size_t(Surface.Width()) * size_t(Surface.Height()); i < n; ++i)
        count += shown[i] == target[i];
    return count;
}

// What the presenter saw of one run; written on the worker, read after it has ended.
struct TSweepLog {
    int32_t Frames = -1;
    int32_t Presented = 0;
    TTEEffectDirection Direction = tedNone;
    int64_t Showing = 0;
    std::string Failure;

    void Fail(const std::string& What) {
        if (Failure.empty())
            Failure = What;
    }
};

void SweepRun(int32_t Item, TSweepSize Size, TPixelFormat Screen) {
    SCOPED_TRACE(testing::Message()
                 << "item " << Item << " " << Size.Width << "x" << Size.Height << " screen "
                 << BitsPerPixel(Screen) << (Screen == pf15bit ? " (5-5-5)" : ""));
    TScreenDeviceScope scope(Screen, KVectors);
    ScreenPixelFormat(true);
    auto effect = CreateCatalogueItem(Item);
    effect->SetMilliseconds(0);
    std::vector<uint8_t> levels(size_t(Size.Width) * size_t(Size.Height));
    uint32_t seed = uint32_t(Item) + 1;
    for (uint8_t& level : levels)
        level = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    const TDib mask = GreyMaskPicture(Size.Width, Size.Height, levels);
    if (auto* masked = dynamic_cast<TBmpMaskTransition*>(effect.get()))
        masked->SetMask(&mask);

    // Full-size runs compare a sample of their frames; the picture accumulates what every frame
    // drew, so a frame that left something out still shows in a later sample.
    const bool large = Size.Width * Size.Height > 100000;
    const int32_t every = large ? 61 : 1;

    TMessageLoop loop;
    const std::thread::id gui = std::this_thread::get_id();
    std::atomic<bool> recording{false};
    TSweepLog log;
    TBitmap32 target;
    TBitmap32 converted;
    ASSERT_TRUE(converted.SetSize(Size.Width, Size.Height));
    TTEImage* control = nullptr;
    auto presenter = std::make_unique<TRecordingPresenter>([&](const TBitmap32& surface,
                                                               const TRect&) {
        if (!recording || std::this_thread::get_id() == gui)
            return;
        const TTETransitionData* data = control->TransitionDevice()->Data();
        const int32_t number = ++log.Presented;
        if (!data)
            return;
        log.Frames = data->Frames;
        log.Direction = control->TransitionDevice()->DelegateTransition()->DirectionInUse();
        if (!data->Bitmap() || number > data->Frames)
            return; // the end of the pass, checked after the run
        if (number % every != 0 && number != data->Frames)
            return;
        if (!SameSurface(surface, AsSurface(*data->Bitmap(), converted)))
            log.Fail("the surface is not the work bitmap after frame " + std::to_string(number));
        if (Reveals(Item)) {
            const int64_t showing = PixelsShowing(surface, target);
            if (showing < log.Showing)
                log.Fail("fewer pixels show the new picture after frame " + std::to_string(number));
            log.Showing = showing;
        }
    });
    TRecordingPresenter& surfaces = *presenter;
    TTEImage image(loop, std::move(presenter));
    control = &image;
    image.SetSize(Size.Width, Size.Height);
    image.SetPictureMode(fcpmCenterStretch);
    const TBitmap32 from = Noise(Size.Width, Size.Height, 1);
    const TBitmap32 to = Noise(Size.Width, Size.Height, 2);
    ASSERT_TRUE(image.SetPicture(to));
    loop.ProcessMessages();
    target = surfaces.Snapshot();
    ASSERT_TRUE(image.SetPicture(from));
    loop.ProcessMessages();
    const TBitmap32 before = surfaces.Snapshot();
    bool started = false;
    effect->OnStartTransition = [&](TTETransitionDevice* device) {
        started = true;
        if (!SameSurface(before, AsSurface(*device->Data()->SrcBmp(), converted)))
            log.Fail("the run's source is not what the control showed");
        recording = true;
    };
    effect->OnAfterTransition = [&](TTETransitionDevice*) { recording = false; };
    ASSERT_TRUE(image.PrepareTransition(*effect, true));
    ASSERT_TRUE(image.SetPicture(to));
    image.ExecuteTransition(false);
    while (image.TransitionPrepared())
        loop.HandleMessage(std::chrono::milliseconds(10));
    const TBitmap32 after = surfaces.Snapshot();
    image.Invalidate();
    loop.ProcessMessages();
    ScreenPixelFormat(true);

    EXPECT_TRUE(started);
    EXPECT_EQ(log.Failure, "");
    EXPECT_TRUE(SameSurface(after, target)) << "the run does not end on the new picture";
    EXPECT_TRUE(SameSurface(surfaces.Snapshot(), target)) << "a repaint changes the last frame";
    const TRunShape shape{Size.Width, Size.Height, Screen, IsTrueColor(Screen),
                          log.Frames >= 0 ? log.Direction : effect->DirectionInUse()};
    const int32_t expected = KFrameRules[Item](shape);
    if (expected > 0)
        EXPECT_EQ(log.Frames, expected);
    // Every frame is presented, then the new picture once more; the cut draws no frame of its
    // own, only that last picture.
    EXPECT_EQ(log.Presented, (Item == KCatalogueCut ? 0 : expected) + 1);
}

std::vector<TSweepSize> SweepSizes() {
    std::vector<TSweepSize> sizes = {{64, 48}, {37, 23}};
#ifdef NDEBUG
    sizes.push_back({1920, 1080});
#endif
    return sizes;
}

class CatalogueSweep : public testing::TestWithParam<int32_t> {};

TEST_P(CatalogueSweep, RunsEveryScreenFormatFromTheOldPictureExactlyToTheNew) {
    for (const TSweepSize size : SweepSizes())
        for (TPixelFormat screen : {pf32bit, pf24bit, pf16bit, pf15bit, pf8bit})
            SweepRun(GetParam(), size, screen);
}

INSTANTIATE_TEST_SUITE_P(Items, CatalogueSweep, testing::Range(0, KCatalogueCount),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return "Item" + std::to_string(info.param);
                         });

} // namespace

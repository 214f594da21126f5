// Presenters: converting every format into the surface, and showing it on the GUI thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/gdi/PixelCodec.h"
#include "platform/gdi/Presenter.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/win/MessageLoop.h"

namespace {

using namespace std::chrono_literals;

// 6 x 4 pixels of one colour, in the given format.
TDib Filled(TPixelFormat Format, TColor Color, const TLogPalette* Palette = nullptr) {
    TDib dib;
    EXPECT_TRUE(dib.Setup({6, 4, Format}, Palette));
    dib.Canvas().FillRect(dib.BoundsRect(), Color);
    return dib;
}

TEST(Presenter, EveryFormatArrivesAsOpaqueColoursAtItsPlace) {
    const TColor colour = RGBColor(200, 100, 50);
    struct TCase {
        TPixelFormat Format;
        TColor32 Expected;
    };
    // The 16-bit and 15-bit rows first lose the low bits of each channel. The expected values then
    // match widening by repeating the top bits: red 200 >> 3 = 25 gives (25 << 3) | (25 >> 2) =
    // 206; green 100 >> 2 = 25 in 6 bits gives 100 | 1 = 101, but in 5 bits 12 gives 96 | 3 = 99.
    const TCase cases[] = {
        {pf32bit, Color32(200, 100, 50)},
        {pf24bit, Color32(200, 100, 50)},
        {pf16bit, Color32(206, 101, 49)},
        {pf15bit, Color32(206, 99, 49)},
        {pf8bit, ColorToColor32(SystemPalette().ColorOf(SystemPalette().NearestIndex(colour)))},
    };
    for (const TCase& c : cases) {
        TRecordingPresenter presenter;
        presenter.SetSize(10, 10);
        const TDib source = Filled(c.Format, colour);
        const TRect part{1, 1, 3, 3};
        // The part {1,1,3,3} shifted by {5,6} lands at x 6 to 7 and y 7 to 8. (8,8) and (5,6) lie
        // just outside it and keep the surface's black.
        presenter.Present(source, std::span<const TRect>(&part, 1), {5, 6});
        const TBitmap32 surface = presenter.Snapshot();
        EXPECT_EQ(surface.Pixel(6, 7), c.Expected) << BitsPerPixel(c.Format);
        EXPECT_EQ(surface.Pixel(7, 8), c.Expected);
        EXPECT_EQ(surface.Pixel(8, 8), Color32(0, 0, 0)); // outside the rectangle
        EXPECT_EQ(surface.Pixel(5, 6), Color32(0, 0, 0));
    }
}

TEST(Presenter, RectanglesAreClippedToTheSourceAndTheSurface) {
    TRecordingPresenter presenter([](const TBitmap32&, const TRect& changed) {
        // The rectangle is first cut to the 6 x 4 source, {0,0,6,4}. Shifted by {8,-2} it becomes
        // {8,-2,14,2}, and the 10 x 10 surface cuts that to {8,0,10,2}.
        EXPECT_EQ(changed, (TRect{8, 0, 10, 2}));
    });
    presenter.SetSize(10, 10);
    const TDib source = Filled(pf32bit, clWhite);
    const TRect beyond{-5, -5, 50, 50};
    presenter.Present(source, std::span<const TRect>(&beyond, 1), {8, -2});
    // The rectangle is shown once, and only rows 0 and 1 of column 9 turn white.
    EXPECT_EQ(presenter.PresentCount(), 1);
    const TBitmap32 surface = presenter.Snapshot();
    EXPECT_EQ(surface.Pixel(9, 1), Color32(255, 255, 255));
    EXPECT_EQ(surface.Pixel(9, 2), Color32(0, 0, 0));
}

TEST(Presenter, AFifteenOrSixteenBitScreenShowsDeepPixelsWithItsOwnChannels) {
    // With a 16-bit screen, a 32-bit source shows the same 206, 101, 49 as the 16-bit source in
    // the first test.
    TScreenDeviceScope screen(pf16bit);
    TRecordingPresenter presenter;
    presenter.SetSize(6, 4);
    const TDib source = Filled(pf32bit, RGBColor(200, 100, 50));
    const TRect whole = source.BoundsRect();
    presenter.Present(source, std::span<const TRect>(&whole, 1), {0, 0});
    EXPECT_EQ(presenter.Snapshot().Pixel(2, 2), Color32(206, 101, 49));
}

TEST(Presenter, TheLoopPresenterShowsOnItsThreadOnceForABurstOfPresents) {
    TMessageLoop loop;
    std::atomic<int> shows{0};
    TRect shown;
    const auto gui = std::this_thread::get_id();
    TLoopPresenter presenter(loop, [&](const TBitmap32& surface, const TRect& changed) {
        EXPECT_EQ(std::this_thread::get_id(), gui);
        EXPECT_EQ(surface.Width(), 6);
        shown = changed;
        ++shows;
    });
    presenter.SetSize(6, 4);
    const TDib source = Filled(pf24bit, clWhite);
    // The three one-column presents come from another thread. They only queue work on the loop.
    std::thread worker([&] {
        for (int32_t x = 0; x < 3; ++x) {
            const TRect column{x, 0, x + 1, 4};
            presenter.Present(source, std::span<const TRect>(&column, 1), {0, 0});
        }
    });
    worker.join();
    EXPECT_EQ(shows, 0); // nothing is shown until the GUI thread gets to it
    loop.ProcessMessages();
    // The three queued presents become one show whose changed rectangle is their union, columns 0
    // to 2.
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(shown, (TRect{0, 0, 3, 4}));
    // On the GUI thread a present is shown at once.
    const TRect last{5, 0, 6, 4};
    // On the loop's own thread Present shows at once, without waiting for ProcessMessages.
    presenter.Present(source, std::span<const TRect>(&last, 1), {0, 0});
    EXPECT_EQ(shows, 2);
}

TEST(Presenter, AShowQueuedForAPresenterThatWentAwayIsDropped) {
    TMessageLoop loop;
    int shows = 0;
    {
        TLoopPresenter presenter(loop, [&](const TBitmap32&, const TRect&) { ++shows; });
        presenter.SetSize(6, 4);
        const TDib source = Filled(pf32bit, clWhite);
        std::thread worker([&] {
            const TRect whole = source.BoundsRect();
            presenter.Present(source, std::span<const TRect>(&whole, 1), {0, 0});
        });
        // The presenter is destroyed here while its show is still queued on the loop. Running the
        // loop afterwards must not call the destroyed presenter's callback.
        worker.join();
    }
    loop.ProcessMessages();
    EXPECT_EQ(shows, 0);
}

} // namespace

/*
 * Test helpers that build pictures, run an effect through a TTEImage control under a given screen
 * format while recording each presented frame, and check those frames. RunFrames drives the run
 * through the message loop until the control drops its prepared transition. ExpectMonotonicRun
 * then checks every colour channel of every pixel against the two end pictures.
 */
#include "transitions/engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/gdi/PixelCodec.h"
#include "platform/gdi/Presenter.h"
#include "platform/win/MessageLoop.h"
#include "transitions/engine/TEImage.h"
#include "transitions/pixels/BitmapSetup.h"

TDib SolidDib(int32_t Width, int32_t Height, TPixelFormat Format, TColor Color) {
    TDib dib;
    // On failure the caller gets an empty TDib, not a partly filled one.
    if (!FillBitmap(dib, Width, Height, Format, nullptr, Color))
        return {};
    return dib;
}

bool SurfaceShows(const TSurfacePresenter& Presenter, TColor Color) {
    const TBitmap32 surface = Presenter.Snapshot();
    for (int32_t y = 0; y < surface.Height(); ++y)
        for (int32_t x = 0; x < surface.Width(); ++x)
            if (surface.Pixel(x, y) != ColorToColor32(Color))
                return false;
    return true;
}

TBitmap32 Noise(int32_t Width, int32_t Height, uint32_t Seed) {
    TBitmap32 picture;
    EXPECT_TRUE(picture.SetSize(Width, Height));
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            // One linear congruential step per pixel, so the same seed always gives the same
            // picture; OR-ing in 0xFF000000 makes every pixel opaque whatever the seed.
            Seed = Seed * 1664525u + 1013904223u;
            picture.Pixel(x, y) = Seed | 0xFF000000u;
        }
    return picture;
}

TBitmap32 Solid(int32_t Width, int32_t Height, TColor32 Color) {
    TBitmap32 picture;
    EXPECT_TRUE(picture.SetSize(Width, Height));
    picture.Clear(Color);
    return picture;
}

TBitmap32 AsRunSees(const TBitmap32& Picture, TPixelFormat Format, TPixelFormat Screen) {
    TScreenDeviceScope scope(Screen);
    TDib original;
    // The picture goes through a 24-bit DIB, is blitted into a DIB of Format and is converted back
    // to 32 bits, so the result carries whatever that format loses.
    EXPECT_TRUE(original.Setup({Picture.Width(), Picture.Height(), pf24bit}));
    for (int32_t y = 0; y < Picture.Height(); ++y)
        WriteColors(original.View(), y, 0, Picture.Width(), Picture.Row(y).data());
    TDib run;
    EXPECT_TRUE(AdjustBitmap(run, nullptr, Picture.Width(), Format, Picture.Height()));
    run.Canvas().BitBlt(0, 0, Picture.Width(), Picture.Height(), original, 0, 0);
    TBitmap32 seen;
    EXPECT_TRUE(seen.SetSize(Picture.Width(), Picture.Height()));
    ConvertDibRect(run, run.BoundsRect(), {0, 0}, seen.View());
    return seen;
}

std::vector<TBitmap32> RunFrames(TTransitionEffect& Effect, const TBitmap32& From,
                                 const TBitmap32& To, TPixelFormat Screen,
                                 TProcessorFeatures Features, bool Threaded) {
    std::vector<TBitmap32> frames;
    {
        TScreenDeviceScope scope(Screen, Features);
        ScreenPixelFormat(true);
        // Frames are kept only while this is set, so the presents of From before the run and the
        // repaint after it stay out of the result.
        bool recording = false;
        TMessageLoop loop;
        TTEImage image(loop, std::make_unique<TRecordingPresenter>(
                                 [&](const TBitmap32& surface, const TRect&) {
                                     if (recording)
                                         frames.push_back(surface.Clone());
                                 }));
        image.SetSize(From.Width(), From.Height());
        EXPECT_TRUE(image.SetPicture(From));
        loop.ProcessMessages();
        EXPECT_TRUE(image.PrepareTransition(Effect, true));
        EXPECT_TRUE(image.SetPicture(To));
        // The control's repaint after the run is not one of its frames.
        Effect.OnAfterTransition = [&](TTETransitionDevice*) { recording = false; };
        recording = true;
        image.ExecuteTransition(!Threaded);
        // Pumps messages in 10 ms slices until the control no longer has the transition prepared,
        // which covers both the waiting run and the threaded one.
        while (image.TransitionPrepared())
            loop.HandleMessage(std::chrono::milliseconds(10));
        recording = false;
    }
    // The cached screen format follows the screen the scope gave back, or the tests that run after
    // this one in the same program would compose for the screen of this run.
    ScreenPixelFormat(true);
    return frames;
}

void ExpectMonotonicRun(const std::vector<TBitmap32>& Frames, const TBitmap32& From,
                        const TBitmap32& To) {
    ASSERT_FALSE(Frames.empty());
    for (int32_t y = 0; y < From.Height(); ++y)
        for (int32_t x = 0; x < From.Width(); ++x)
            for (int shift : {0, 8, 16}) {
                const auto channel = [&](const TBitmap32& b) {
                    return (b.Pixel(x, y) >> shift) & 255;
                };
                const uint32_t from = channel(From);
                const uint32_t to = channel(To);
                uint32_t previous = from;
                for (size_t f = 0; f < Frames.size(); ++f) {
                    const uint32_t now = channel(Frames[f]);
                    const bool ok =
                        to >= from ? previous <= now && now <= to : previous >= now && now >= to;
                    if (!ok) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << shift / 8
                                      << " frame " << f << ": " << previous << " -> " << now
                                      << " on the way from " << from << " to " << to;
                        // Only the first bad channel is reported, because the return leaves the
                        // whole check.
                        return;
                    }
                    previous = now;
                }
                if (channel(Frames.back()) != to) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " ends at "
                                  << channel(Frames.back()) << ", not " << to;
                    return;
                }
            }
}

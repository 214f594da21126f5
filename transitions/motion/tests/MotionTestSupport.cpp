/*
 * Builds the pictures and checks that the motion tests share, and gives two ways to run an effect.
 * Noise pictures come from a seeded generator, so one seed gives one picture every time. Pixels
 * are compared through ReadPixel, so row padding never counts. TDirectRun calls the effect's
 * frames by hand and copies each frame's update rectangle onto Screen. RunThroughControl drives a
 * TTEImage through a message loop and records what its presenter receives while the run is going.
 */
#include "transitions/motion/tests/MotionTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fmt/format.h>

#include "platform/gdi/PixelCodec.h"
#include "platform/gdi/Presenter.h"
#include "platform/win/MessageLoop.h"
#include "transitions/engine/TEImage.h"

TDib NoiseDib(int32_t Width, int32_t Height, TPixelFormat Format, uint32_t Seed) {
    TDib picture;
    EXPECT_TRUE(AdjustBitmap(picture, nullptr, Width, Format, Height));
    // Whole bytes per pixel. The 15-bit mask below treats each pixel as two bytes and clears the
    // top bit of the second.
    const int32_t bytes = BitsPerPixel(Format) / 8;
    for (int32_t y = 0; y < Height; ++y) {
        uint8_t* row = picture.Row(y);
        for (int32_t i = 0; i < Width * bytes; ++i) {
            // The state carries on across bytes and rows, so rows differ and two seeds give
            // unrelated pictures. Each byte is the state's top eight bits, and bytes past Width *
            // bytes are never written.
            Seed = Seed * 1664525u + 1013904223u;
            row[i] = uint8_t(Seed >> 24);
        }
        // Clears bit 7 of each pixel's second byte, the top bit of the 16-bit value, so every
        // 15-bit pixel has that bit clear.
        if (Format == pf15bit)
            for (int32_t x = 0; x < Width; ++x)
                row[2 * x + 1] &= 0x7F;
    }
    return picture;
}

uint32_t PixelAt(const TDib& Bitmap, int32_t X, int32_t Y) {
    return ReadPixel(Bitmap.Row(Y), X, Bitmap.Format());
}

bool SamePixels(const TDib& A, const TDib& B, std::string* Where) {
    // A size or format mismatch returns before any pixel is read, so PixelAt is never asked for a
    // row or column that one bitmap lacks.
    if (A.Width() != B.Width() || A.Height() != B.Height() || A.Format() != B.Format()) {
        if (Where)
            *Where = "sizes or formats differ";
        return false;
    }
    // Scans row by row, so Where names the first difference in reading order, with both stored
    // values in hex.
    for (int32_t y = 0; y < A.Height(); ++y)
        for (int32_t x = 0; x < A.Width(); ++x)
            if (PixelAt(A, x, y) != PixelAt(B, x, y)) {
                if (Where)
                    *Where = fmt::format("pixel {},{}: {:x} against {:x}", x, y, PixelAt(A, x, y),
                                         PixelAt(B, x, y));
                return false;
            }
    return true;
}

void ExpectFrame(const TDib& Frame, int32_t Number,
                 const std::function<uint32_t(int32_t X, int32_t Y)>& Expected) {
    // Stops at the first wrong pixel, so a bad frame adds one failure, not one per pixel. Expected
    // is called again to print the wanted value, so it must return the same value for the same
    // point.
    for (int32_t y = 0; y < Frame.Height(); ++y)
        for (int32_t x = 0; x < Frame.Width(); ++x)
            if (PixelAt(Frame, x, y) != Expected(x, y)) {
                ADD_FAILURE() << "frame " << Number << " pixel " << x << "," << y << ": "
                              << std::hex << PixelAt(Frame, x, y) << " against " << Expected(x, y);
                return;
            }
}

TDib Mirrored(const TDib& Bitmap, bool Horizontal) {
    TDib mirror;
    EXPECT_TRUE(
        AdjustBitmap(mirror, Bitmap.Palette(), Bitmap.Width(), Bitmap.Format(), Bitmap.Height()));
    for (int32_t y = 0; y < Bitmap.Height(); ++y)
        for (int32_t x = 0; x < Bitmap.Width(); ++x) {
            // Horizontal flips columns only; otherwise rows only are flipped. In an 8-wide
            // picture, x = 0 reads column 7.
            const int32_t fromX = Horizontal ? Bitmap.Width() - 1 - x : x;
            const int32_t fromY = Horizontal ? y : Bitmap.Height() - 1 - y;
            WritePixel(mirror.Row(y), x, Bitmap.Format(), PixelAt(Bitmap, fromX, fromY));
        }
    return mirror;
}

TDirectRun::TDirectRun(TTransitionEffect& Effect, const TDib& Source, const TDib& Destination,
                       bool WorkBitmap, TPixelFormat DeviceFormat)
    : Device(DeviceFormat == pfDevice ? Source.Format() : DeviceFormat), Data(Device),
      FEffect(Effect) {
    Data.SetSrcBmp(const_cast<TDib*>(&Source));
    Data.DstBmp = const_cast<TDib*>(&Destination);
    Data.Width = Source.Width();
    Data.Height = Source.Height();
    Data.PixelFormat = Source.Format();
    if (WorkBitmap) {
        // A work bitmap starts as a copy of the source, so the run begins on the old picture.
        auto work = std::make_unique<TDib>(Source.Clone());
        Data.SetOwnedBitmap(std::move(work));
    }
    // Screen starts as the source and then changes only through update rectangles in Frame.
    // Comparing it with Work shows whether each frame reported everything it changed.
    Screen = Source.Clone();
    // Runs after the bitmaps and sizes are set, and writes the frame count into Frames, which the
    // data then receives.
    Effect.Initialize(Data, Frames);
    Data.Frames = Frames;
}

void TDirectRun::Frame(int32_t Current, int32_t Previous) {
    // The last argument is the number of frames stepped: frame 5 after frame 2 gives 3.
    FEffect.ExecuteFrame(Data, Current, Previous, Current - Previous);
    // Clipped to Screen, so a rectangle reaching past the picture copies only the part that
    // exists; an empty result copies nothing.
    const TRect update = IntersectRect(Data.UpdateRect, Screen.BoundsRect());
    if (!update.IsEmpty())
        Screen.Canvas().BitBlt(update.Left, update.Top, update.Width(), update.Height(),
                               Work().View(), update.Left, update.Top, SRCCOPY);
    // Cleared so the next frame copies only what that frame reports.
    Data.UpdateRect = {};
}

void TDirectRun::RunAll(std::span<const int32_t> Steps,
                        const std::function<void(int32_t Current)>& After) {
    int32_t previous = 0;
    for (size_t i = 0; previous < Frames; ++i) {
        // Steps cycle, and the last one is cut at Frames, so the run always ends exactly on
        // Frames. With Frames = 7 and KUnevenSteps the frames are 1, 5, 7. Steps must be non-empty
        // and positive; with Frames = 0 nothing runs.
        const int32_t current = std::min(Frames, previous + Steps[i % Steps.size()]);
        Frame(current, previous);
        if (After)
            After(current);
        previous = current;
    }
}

TBitmap32 AsSurface(const TDib& Picture) {
    TBitmap32 surface;
    EXPECT_TRUE(surface.SetSize(Picture.Width(), Picture.Height()));
    ConvertDibRect(Picture.View(), Picture.BoundsRect(), {0, 0}, surface.View());
    return surface;
}

bool SameSurface(const TBitmap32& A, const TBitmap32& B, std::string* Where) {
    if (A.Width() != B.Width() || A.Height() != B.Height()) {
        if (Where)
            *Where = "sizes differ";
        return false;
    }
    for (int32_t y = 0; y < A.Height(); ++y)
        for (int32_t x = 0; x < A.Width(); ++x)
            if ((A.Pixel(x, y) & 0xFFFFFF) != (B.Pixel(x, y) & 0xFFFFFF)) {
                if (Where)
                    *Where = fmt::format("pixel {},{}: {:06x} against {:06x}", x, y,
                                         A.Pixel(x, y) & 0xFFFFFF, B.Pixel(x, y) & 0xFFFFFF);
                return false;
            }
    return true;
}

TControlRun RunThroughControl(TTransitionEffect& Effect, const TDib& From, const TDib& To,
                              bool Threaded,
                              const std::function<void(const TBitmap32&, const TDib&)>& Compare) {
    TControlRun run;
    bool recording = false;
    TMessageLoop loop;
    TTEImage* control = nullptr;
    // The presenter exists before the control, so the callback reaches the control through the
    // pointer set just after. It returns before touching it while recording is false, which covers
    // any present made in between.
    TTEImage image(
        loop, std::make_unique<TRecordingPresenter>([&](const TBitmap32& surface, const TRect&) {
            if (!recording)
                return;
            run.Surfaces.push_back(surface.Clone());
            // Frames is read from the run's data on each present. Compare also needs the work
            // bitmap, so it is skipped while either is missing.
            const TTETransitionDevice* device = control->TransitionDevice();
            const TTETransitionData* data = device ? device->Data() : nullptr;
            if (data)
                run.Frames = data->Frames;
            // The run's final copy shows the destination, not a frame.
            if (Compare && data && data->Bitmap() && int32_t(run.Surfaces.size()) <= data->Frames)
                Compare(surface, *data->Bitmap());
        }));
    control = &image;
    // The first picture is sized, set and presented before the transition is prepared. It is
    // presented by processing messages, while recording is still off.
    image.SetSize(From.Width(), From.Height());
    image.SetPicture(From.Clone());
    loop.ProcessMessages();
    run.Before = AsSurface(From);
    // The run's copy of the effect takes its events when the run is prepared.
    Effect.OnAfterTransition = [&](TTETransitionDevice*) { recording = false; };
    // Prepared while From is still the picture; To is set only afterwards, as the run's
    // destination.
    EXPECT_TRUE(image.PrepareTransition(Effect, true));
    image.SetPicture(To.Clone());
    recording = true;
    image.ExecuteTransition(!Threaded);
    // Pumps messages in 10 ms waits until the control no longer reports a prepared transition,
    // which marks the end of the run here.
    while (image.TransitionPrepared())
        loop.HandleMessage(std::chrono::milliseconds(10));
    recording = false;
    return run;
}

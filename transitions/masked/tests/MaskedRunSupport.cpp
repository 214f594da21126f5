/*
 * Runs a transition effect on a TTEImage whose presenter, while recording is on, keeps each
 * presented surface along with a copy of the transition data's work bitmap, the frame index the
 * data had reached, and one FrameCost step of a fake clock. After the run, every frame but the
 * last is compared with its work copy to find the first stale one. The Expect helpers then check
 * such a record: old-or-new pixels and a non-falling count for revealing effects, per-channel
 * movement for smooth ones. CountEqual and ExpectNear look only at the low 24 bits of each pixel.
 */
#include "transitions/masked/tests/MaskedRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/Presenter.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/win/MessageLoop.h"
#include "transitions/engine/TEImage.h"

namespace {

// Sizes are checked first, so memcmp only runs on equal-sized bitmaps; every byte counts here,
// including the top byte the other helpers mask off.
bool SameBits(const TBitmap32& a, const TBitmap32& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Bits(), b.Bits(), a.ByteSize()) == 0;
}

} // namespace

TRunRecord RunEffect(TTransitionEffect& Effect, const TBitmap32& From, const TBitmap32& To,
                     const TRunOptions& Options) {
    const TProcessorFeatures features{Options.Vectors, Options.Vectors, false};
    TScreenDeviceScope scope(Options.Screen, features);
    ScreenPixelFormat(true);
    TRunRecord record;
    bool recording = false;
    TMessageLoop loop;
    // Set only once the image exists; the presenter dereferences it only while recording is true,
    // which happens after that.
    TTEImage* control = nullptr;
    TFakeRunClock clock;
    int32_t lastFrame = 0;
    // The work bitmap as each present found it.
    std::vector<TBitmap32> works;
    auto presenter =
        std::make_unique<TRecordingPresenter>([&](const TBitmap32& surface, const TRect&) {
            if (!recording)
                return;
            record.Frames.push_back(surface.Clone());
            // Sized like the surface and pushed even when there is no data or bitmap, so works
            // stays index-aligned with Frames.
            TBitmap32 work;
            EXPECT_TRUE(work.SetSize(surface.Width(), surface.Height()));
            const TTETransitionData* data =
                control->TransitionDevice() ? control->TransitionDevice()->Data() : nullptr;
            record.FrameIndices.push_back(data ? data->TotalFrameIndex : 0);
            if (data) {
                record.FrameCount = data->Frames;
                // Each present adds its step from the previous index: indices 3, 7, 8 give steps
                // 3, 4, 1 and LargestStep 4.
                record.LargestStep =
                    std::max(record.LargestStep, data->TotalFrameIndex - lastFrame);
                lastFrame = data->TotalFrameIndex;
            }
            clock.Advance(Options.FrameCost);
            if (data && data->Bitmap())
                ConvertDibRect(data->Bitmap()->View(), {0, 0, data->Width, data->Height}, {0, 0},
                               work.View());
            works.push_back(std::move(work));
        });
    // Taken before the presenter is moved into the image, which then owns it; used for the Before
    // snapshot.
    TRecordingPresenter* recorder = presenter.get();
    TTEImage image(loop, std::move(presenter));
    control = &image;
    image.SetRunClock(clock);
    Effect.SetMilliseconds(Options.Milliseconds);
    image.SetSize(From.Width(), From.Height());
    EXPECT_TRUE(image.SetPicture(From));
    // Pending messages are handled before Before is taken; recording is still off, so nothing here
    // enters Frames.
    loop.ProcessMessages();
    record.Before = recorder->Snapshot();
    EXPECT_TRUE(image.PrepareTransition(Effect, true));
    EXPECT_TRUE(image.SetPicture(To));
    // The control's repaint after the run is not one of its frames.
    Effect.OnAfterTransition = [&](TTETransitionDevice*) { recording = false; };
    recording = true;
    image.ExecuteTransition(!Options.Threaded);
    while (image.TransitionPrepared())
        loop.HandleMessage(std::chrono::milliseconds(10));
    // Also cleared here, so recording stops even if OnAfterTransition was not called.
    recording = false;
    // The end copy shows the new picture, not the work bitmap: only the frames are compared.
    for (size_t f = 0; f + 1 < record.Frames.size() && record.StaleFrame < 0; ++f)
        if (!SameBits(record.Frames[f], works[f]))
            record.StaleFrame = int32_t(f);
    Effect.OnAfterTransition = nullptr;
    ScreenPixelFormat(true);
    return record;
}

// Walks Frame's size, so Picture must be at least as large; the top byte is masked off, so
// 0xFF123456 and 0x00123456 count as equal.
int64_t CountEqual(const TBitmap32& Frame, const TBitmap32& Picture) {
    int64_t count = 0;
    for (int32_t y = 0; y < Frame.Height(); ++y)
        for (int32_t x = 0; x < Frame.Width(); ++x)
            count += (Frame.Pixel(x, y) & 0xFFFFFF) == (Picture.Pixel(x, y) & 0xFFFFFF);
    return count;
}

void ExpectRevealRun(const TRunRecord& Run, const TBitmap32& From, const TBitmap32& To,
                     bool CountNeverFalls) {
    ASSERT_FALSE(Run.Frames.empty());
    EXPECT_TRUE(SameBits(Run.Before, From)) << "the run does not start from the old picture";
    EXPECT_TRUE(SameBits(Run.Frames.back(), To)) << "the run does not end on the new picture";
    EXPECT_EQ(Run.StaleFrame, -1) << "a changed area was not presented";
    // Starts from how many pixels of Before already match To, so a first frame showing fewer new
    // pixels also fails.
    int64_t revealed = CountEqual(Run.Before, To);
    for (size_t f = 0; f < Run.Frames.size(); ++f) {
        const TBitmap32& frame = Run.Frames[f];
        for (int32_t y = 0; y < frame.Height(); ++y)
            for (int32_t x = 0; x < frame.Width(); ++x) {
                const TColor32 p = frame.Pixel(x, y) & 0xFFFFFF;
                // A pixel equal in From and To passes either way; the first bad pixel ends the
                // check with a single failure.
                if (p != (From.Pixel(x, y) & 0xFFFFFF) && p != (To.Pixel(x, y) & 0xFFFFFF)) {
                    ADD_FAILURE() << "frame " << f << " pixel " << x << "," << y
                                  << " is neither old nor new";
                    return;
                }
            }
        const int64_t now = CountEqual(frame, To);
        // With CountNeverFalls false, the count is still updated each frame but never compared.
        if (CountNeverFalls && now < revealed) {
            ADD_FAILURE() << "frame " << f << " shows " << now << " new pixels after " << revealed;
            return;
        }
        revealed = now;
    }
}

void ExpectMonotonicRun(const TRunRecord& Run, const TBitmap32& From, const TBitmap32& To) {
    ASSERT_FALSE(Run.Frames.empty());
    EXPECT_TRUE(SameBits(Run.Before, From)) << "the run does not start from the old picture";
    EXPECT_TRUE(SameBits(Run.Frames.back(), To)) << "the run does not end on the new picture";
    EXPECT_EQ(Run.StaleFrame, -1) << "a changed area was not presented";
    ExpectMonotonicRun(Run.Frames, From, To);
}

void ExpectRun(const TRunRecord& Run, const TBitmap32& From, const TBitmap32& To, bool Smooth) {
    if (Smooth)
        ExpectMonotonicRun(Run, From, To);
    else
        ExpectRevealRun(Run, From, To);
}

// Shifts 0, 8 and 16 pick the three low bytes, reported as channels 0 to 2; the first channel off
// by more than Tolerance ends the check.
void ExpectNear(const TBitmap32& Frame, const TBitmap32& Picture, int32_t Tolerance) {
    for (int32_t y = 0; y < Frame.Height(); ++y)
        for (int32_t x = 0; x < Frame.Width(); ++x)
            for (int shift : {0, 8, 16}) {
                const int32_t a = int32_t((Frame.Pixel(x, y) >> shift) & 255);
                const int32_t b = int32_t((Picture.Pixel(x, y) >> shift) & 255);
                if (std::abs(a - b) > Tolerance) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << shift / 8 << " is "
                                  << a << ", not " << b;
                    return;
                }
            }
}

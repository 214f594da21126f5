// A radial run that falls behind draws, in one late frame, the wedge each ray swept since the
// frame before. Whatever the step and wherever it ends, the late frame shows the new picture
// wherever a run that kept up shows it by then: no old pixel is left inside the revealed part,
// neither in a wedge nor where two wedges meet.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/Dib.h"
#include "transitions/engine/DirtyRects.h"
#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionDevice.h"
#include "transitions/masked/RadialTransition.h"

namespace {

// A device that runs nothing: it answers the pixel format the effect asks for.
class TBareDevice : public TTETransitionDevice {
  public:
    bool HasPalette() const override { return false; }
    TPixelFormat PixelFormat() const override { return pf32bit; }
    bool TwoPassesCapable() const override { return true; }

  protected:
    void RunPasses() override {}
};

TDib Filled(int32_t Width, int32_t Height, TColor Color) {
    TDib picture;
    EXPECT_TRUE(picture.Setup({Width, Height, pf32bit}));
    picture.Canvas().FillRect(picture.BoundsRect(), Color);
    return picture;
}

// One pass of a radial effect driven frame by hand from black to white, with the run data the
// device gives an effect that lists dirty rectangles.
class TRadialStepRun {
  public:
    TRadialStepRun(uint16_t Style, int32_t Width, int32_t Height)
        : FOld(Filled(Width, Height, clBlack)), FNew(Filled(Width, Height, clWhite)),
          FData(FDevice) {
        FEffect.SetStyle(Style);
        FData.SetSrcBmp(&FOld);
        FData.DstBmp = &FNew;
        FData.Width = Width;
        FData.Height = Height;
        FData.PixelFormat = pf32bit;
        FData.SetOwnedBitmap(std::make_unique<TDib>(FOld.Clone()));
        FData.DirtyRects = std::make_unique<TTEDirtyRects>();
        FEffect.Initialize(FData, Frames);
        FData.Frames = Frames;
    }
    ~TRadialStepRun() { FEffect.Finalize(FData); }

    void Frame(int32_t Current, int32_t Previous) {
        FEffect.ExecuteFrame(FData, Current, Previous, Current - Previous);
        FData.DirtyRects->Clear();
    }
    // The work bitmap, which holds all a run without smoothing keeps between frames (the mask is
    // made white again after each).
    TDib& Work() { return *FData.Bitmap(); }
    // Whether pixel (X, Y) shows the new picture.
    bool Revealed(int32_t X, int32_t Y) const {
        uint32_t pixel = 0;
        std::memcpy(&pixel, FData.Bitmap()->Row(Y) + 4 * X, 4);
        return (pixel & 0xFFFFFF) == 0xFFFFFF;
    }

    int32_t Frames = 0;

  private:
    TRadialTransition FEffect;
    TDib FOld, FNew;
    TBareDevice FDevice;
    TTETransitionData FData;
};

} // namespace

// The player's radial items (one, two and four rays from the centre, one from an edge), each as a
// run without smoothing: their level 5 smooths only on a true-colour screen with the vector
// loops. Every step size ending at every frame, each drawn after what a run that kept up shows
// by the frame before it: any run shows at least that much then, so a step that reveals all a
// run that kept up reveals over the frames it stands for does so after any steps before it,
// late ones included.
TEST(RadialTransition, LateStepsLeaveNoOldPixelInsideTheRevealedPart) {
    struct TCase {
        int32_t Item;
        uint16_t Style;
    };
    const TCase items[] = {{25, 1}, {26, 2}, {27, 3}, {28, 4}};
    // Even sides, as 640 x 360 has: the rim lies two pixels past the right and bottom edges. The
    // rays are long enough for the seams between wedges to pass pixel centres.
    const int32_t width = 32, height = 18;
    for (const TCase& item : items) {
        SCOPED_TRACE(testing::Message() << "item " << item.Item);
        TRadialStepRun run(item.Style, width, height);
        // What a run that keeps up shows after each frame, and the pixels each frame reveals.
        std::vector<TDib> kept;
        std::vector<std::vector<TPoint>> revealedIn{{}};
        kept.push_back(run.Work().Clone());
        for (int32_t frame = 1; frame <= run.Frames; ++frame) {
            run.Frame(frame, frame - 1);
            revealedIn.emplace_back();
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    if (run.Revealed(x, y) &&
                        std::memcmp(kept.back().Row(y) + 4 * x, run.Work().Row(y) + 4 * x, 4) != 0)
                        revealedIn.back().push_back({x, y});
            kept.push_back(run.Work().Clone());
        }
        for (int32_t step = 2; step <= run.Frames; ++step)
            for (int32_t frame = step; frame <= run.Frames; ++frame) {
                const TDib& before = kept[size_t(frame - step)];
                std::memcpy(run.Work().Bits(), before.Bits(), before.ByteSize());
                run.Frame(frame, frame - step);
                for (int32_t f = frame - step + 1; f <= frame; ++f)
                    for (const TPoint& p : revealedIn[size_t(f)])
                        if (!run.Revealed(p.X, p.Y)) {
                            ADD_FAILURE() << "a step of " << step << " to frame " << frame
                                          << " leaves pixel " << p.X << "," << p.Y << " old";
                            return;
                        }
            }
    }
}

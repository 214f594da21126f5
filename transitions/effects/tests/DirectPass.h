#pragma once
// One pass of an effect driven by hand on this thread, frame by frame, with the work bitmap in
// view: the effect draws exactly as a threaded run has it draw (a work bitmap that starts as the
// source), without a control or a presenter in between.

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

#include "platform/gdi/Dib.h"
#include "transitions/engine/ControlTrDevice.h"
#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionEffect.h"

// A picture of random bytes in a format (any format; 15-bit pixels may have the top bit set).
inline TDib RandomPicture(int32_t Width, int32_t Height, TPixelFormat Format, uint32_t Seed) {
    TDib picture;
    if (!picture.Setup({Width, Height, Format}))
        return picture;
    std::mt19937 random(Seed);
    for (size_t i = 0; i < picture.ByteSize(); ++i)
        picture.Bits()[i] = uint8_t(random());
    return picture;
}

class TDirectPass {
  public:
    TDirectPass(TTransitionEffect& Effect, const TDib& Source, const TDib& Destination,
                int32_t PassCount = 1, int32_t Pass = 1)
        : Data(Device), FEffect(Effect), FSource(Source.Clone()),
          FDestination(Destination.Clone()) {
        Data.Width = Source.Width();
        Data.Height = Source.Height();
        Data.PixelFormat = Source.Format();
        Data.PassCount = PassCount;
        Data.Pass = Pass;
        Data.SetSrcBmp(&FSource);
        Data.DstBmp = &FDestination;
        Data.SetOwnedBitmap(std::make_unique<TDib>(Source.Clone()));
        Effect.Initialize(Data, Frames);
        Data.Frames = Frames;
    }
    ~TDirectPass() { FEffect.Finalize(Data); }

    void Frame(int32_t Current, int32_t Previous) {
        FEffect.ExecuteFrame(Data, Current, Previous, Current - Previous);
    }
    const TDib& Work() const { return *Data.Bitmap(); }

    int32_t Frames = 0;
    TTEVCLControlTrDevice Device;
    TTETransitionData Data;

  private:
    TTransitionEffect& FEffect;
    TDib FSource;
    TDib FDestination;
};

// Whether two pictures of one size and format hold the same pixels (padding aside).
inline bool SamePixels(const TDib& A, const TDib& B) {
    if (A.Info() != B.Info())
        return false;
    const size_t bytes = size_t(A.Width()) * size_t(BitsPerPixel(A.Format())) / 8;
    for (int32_t y = 0; y < A.Height(); ++y)
        if (std::memcmp(A.Row(y), B.Row(y), bytes) != 0)
            return false;
    return true;
}

#pragma once
// Fixtures of the mask-effect tests: runs an effect through a picture control over the whole of
// a control the pictures' size, on a screen of a given format, and keeps what was presented
// with what a run must hold to it. Pictures come from the engine tests' fixtures.

#include <cstdint>
#include <vector>

#include "platform/gdi/PixelFormat.h"
#include "platform/gr32/Bitmap32.h"
#include "transitions/engine/TransitionEffect.h"
#include "transitions/engine/tests/EngineTestSupport.h"

struct TRunOptions {
    TPixelFormat Screen = pf32bit;
    // The vector loops exist (smoothing needs them).
    bool Vectors = true;
    // On the worker, as the player runs; otherwise on this thread.
    bool Threaded = false;
    // A timed run: the effect's time, and what each presented frame costs on a clock that
    // moves only by those costs and by the run's sleeps. A run that falls behind skips frames.
    int32_t Milliseconds = 0;
    double FrameCost = 0;
};

struct TRunRecord {
    // The control's look just before the run, and each presented surface, the end copy last.
    TBitmap32 Before;
    std::vector<TBitmap32> Frames;
    // Frames of the pass as the effect counted them, and the largest step between two frames.
    int32_t FrameCount = 0;
    int32_t LargestStep = 0;
    // The frame each presented surface reached (0 where the run had no data).
    std::vector<int32_t> FrameIndices;
    // The first presented frame after which the surface differed from the work bitmap (an
    // area changed but not presented), or -1.
    int32_t StaleFrame = -1;
};

TRunRecord RunEffect(TTransitionEffect& Effect, const TBitmap32& From, const TBitmap32& To,
                     const TRunOptions& Options = {});

// A run of a revealing effect: it starts from the old picture (From as the run sees it), every
// pixel of every frame is its old or its new value, the count of new pixels never falls (unless
// the effect dithers), and the last frame is the new picture; the surface always shows the work
// bitmap.
void ExpectRevealRun(const TRunRecord& Run, const TBitmap32& From, const TBitmap32& To,
                     bool CountNeverFalls = true);
// A smooth run: every channel moves from its old value toward its new one without turning back
// and ends on it; the surface always shows the work bitmap.
void ExpectMonotonicRun(const TRunRecord& Run, const TBitmap32& From, const TBitmap32& To);
// A smooth run is checked as ExpectMonotonicRun, any other as ExpectRevealRun.
void ExpectRun(const TRunRecord& Run, const TBitmap32& From, const TBitmap32& To, bool Smooth);
// Every channel of Frame lies within Tolerance of Picture's.
void ExpectNear(const TBitmap32& Frame, const TBitmap32& Picture, int32_t Tolerance);
// Pixels of a frame equal to the same pixel of Picture.
int64_t CountEqual(const TBitmap32& Frame, const TBitmap32& Picture);

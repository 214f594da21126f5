#pragma once
// Fixtures of the engine's tests: a scripted effect that logs its frames, a clock the tests move
// by hand, and pictures in every format.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/gdi/Dib.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/gr32/Bitmap32.h"
#include "transitions/engine/RunClock.h"
#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionEffect.h"

class TSurfacePresenter;

// A clock whose time moves only when a frame "costs" something or the loop sleeps; every sleep
// oversleeps by Oversleep milliseconds.
class TFakeRunClock : public TTERunClock {
  public:
    const TTEClock& Clock() const override { return FClock; }
    void Wait(TTEWaitEvent& Wake, double Milliseconds) override {
        if (!Wake.IsSet())
            FClock.Advance(Milliseconds + Oversleep);
    }
    void Advance(double Milliseconds) { FClock.Advance(Milliseconds); }
    double Now() const { return FClock.Milliseconds(); }

    double Oversleep = 0;

  private:
    TTEManualClock FClock;
};

struct TFrameRecord {
    int32_t Pass;
    int32_t Current;
    int32_t Previous;
    int32_t Step;
    double Time;          // the fake clock when the frame began
    int32_t Milliseconds; // the running effect's time for the pass
    std::thread::id Thread;
    bool Reversed;
    TRect Area; // the run's rectangle on the control
    TTEEffectDirection Direction;
};

// What a run of TScriptedEffect did; shared by the configured effect and the device's copy.
struct TEffectLog {
    std::mutex Lock;
    std::vector<TFrameRecord> Frames;
    int32_t Initialized = 0;
    int32_t Finalized = 0;
};

// An effect with a set frame count and capability word. Each frame fills the whole work bitmap
// with grey (frame x 255 / frames) and costs FrameCost fake milliseconds.
class TScriptedEffect : public TTimedTransitionEffect {
  public:
    std::string_view ClassName() const override { return "TScriptedEffect"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override {
        return std::make_unique<TScriptedEffect>();
    }
    void Assign(const TTransitionEffect& Source) override {
        TTimedTransitionEffect::Assign(Source);
        if (const auto* s = dynamic_cast<const TScriptedEffect*>(&Source)) {
            FrameCount = s->FrameCount;
            Info = s->Info;
            FrameCost = s->FrameCost;
            Clock = s->Clock;
            Log = s->Log;
            ThrowInInitialize = s->ThrowInInitialize;
            OnFrame = s->OnFrame;
        }
    }
    void Initialize(TTETransitionData&, int32_t& Frames) override {
        {
            std::lock_guard lock(Log->Lock);
            ++Log->Initialized;
        }
        if (ThrowInInitialize)
            throw std::bad_alloc();
        Frames = FrameCount;
    }
    void Finalize(TTETransitionData& Data) override {
        {
            std::lock_guard lock(Log->Lock);
            ++Log->Finalized;
        }
        TTimedTransitionEffect::Finalize(Data);
    }
    void ExecuteFrame(TTETransitionData& Data, int32_t Current, int32_t Previous,
                      int32_t Step) override {
        {
            std::lock_guard lock(Log->Lock);
            Log->Frames.push_back({Data.Pass, Current, Previous, Step, Clock ? Clock->Now() : 0,
                                   Milliseconds(), std::this_thread::get_id(), Reversed(),
                                   TRect{Data.DeviceCanvasOrgOff.X, Data.DeviceCanvasOrgOff.Y,
                                         Data.DeviceCanvasOrgOff.X + Data.Width,
                                         Data.DeviceCanvasOrgOff.Y + Data.Height},
                                   Direction()});
        }
        if (Clock)
            Clock->Advance(FrameCost);
        if (OnFrame)
            OnFrame(Current);
        if (TDib* work = Data.Bitmap()) {
            const uint8_t grey = uint8_t(Current * 255 / std::max(FrameCount, 1));
            work->Canvas().FillRect(work->BoundsRect(), RGBColor(grey, grey, grey));
        }
        Data.UpdateRect = {0, 0, Data.Width, Data.Height};
    }
    TTEInfo GetInfo(const TTETransitionDevice*) const override { return Info; }

    int32_t FrameCount = 10;
    TTEInfo Info = 0x033F;
    double FrameCost = 0;
    TFakeRunClock* Clock = nullptr;
    std::shared_ptr<TEffectLog> Log = std::make_shared<TEffectLog>();
    // Initialize fails as an allocation that could not be made.
    bool ThrowInInitialize = false;
    // Called in every frame on the thread that draws it.
    std::function<void(int32_t Current)> OnFrame;
};

// A picture of the format filled with one colour (palette formats get the system palette).
TDib SolidDib(int32_t Width, int32_t Height, TPixelFormat Format, TColor Color);
// Every pixel the presenter shows is Color.
bool SurfaceShows(const TSurfacePresenter& Presenter, TColor Color);

inline constexpr TProcessorFeatures KVectors{true, true, false};
inline constexpr TProcessorFeatures KNoVectors{false, false, false};

// 32-bit pictures: noise from a seed, one colour.
TBitmap32 Noise(int32_t Width, int32_t Height, uint32_t Seed);
TBitmap32 Solid(int32_t Width, int32_t Height, TColor32 Color);
// The picture as a run in Format holds it, seen through the presenter on a Screen.
TBitmap32 AsRunSees(const TBitmap32& Picture, TPixelFormat Format, TPixelFormat Screen);
// Runs an effect over the whole of a control of the pictures' size on a screen of Format
// (waiting, or on the worker) and returns every frame the run presents.
std::vector<TBitmap32> RunFrames(TTransitionEffect& Effect, const TBitmap32& From,
                                 const TBitmap32& To, TPixelFormat Screen,
                                 TProcessorFeatures Features, bool Threaded = false);
// Every channel of every pixel moves from its value in From to its value in To without turning
// back, and the last frame is To exactly.
void ExpectMonotonicRun(const std::vector<TBitmap32>& Frames, const TBitmap32& From,
                        const TBitmap32& To);

/*
 * Fakes for the playback engine's ports that record what it does and let a test control time.
 * TControl, TStorage and TClock tie the fakes together: when a fake holds a pointer to the clock,
 * each upload or picture request moves the shared Now forward by its cost, so loading takes show
 * time. TControl keeps the end callback of a running transition until the test calls EndRun, so
 * the test decides when a transition is over. Log vectors record calls as strings in call order.
 * MakeSlide builds slides; the animated ones carry one rotated image.
 */
#pragma once
// Stand-ins for the window's controls, the music component and the renderer, recording what the
// playback engine does to them, and a clock the test moves by hand.

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "core/model/FileArchive.h"
#include "core/model/ImageObject.h"
#include "core/model/SlideShow.h"
#include "player/playback/IMusicComponent.h"
#include "player/playback/IPictureControl.h"
#include "player/playback/IPicturePane.h"
#include "player/playback/IStorageImages.h"
#include "player/playback/ITransitionCatalogue.h"

namespace playtest {

// Shared by pointer between a test and the fakes; only the engine's TickCount reads it, and it
// moves only when the test or a fake adds to Now.
struct TClock {
    std::uint32_t Now = 1000;
};

struct TControl : IPictureControl {
    std::vector<std::string> Log;
    TBitmap32 Picture;
    std::vector<TSlideLayerSetup> Layers;
    std::vector<int> FrameCounts;
    TClock* Clock = nullptr;
    std::uint32_t UploadTime = 0; // ms each slide's textures take
    // Holds the callback from ExecuteTransition until EndRun runs it or AbortTransition drops it,
    // so an aborted transition never reports its end.
    std::function<void()> PendingEnd;
    TPoint Size{800, 450};
    // Stays -1 until PrepareTransition is called.
    int Prepared = -1;

    TPoint ClientSize() const override { return Size; }
    void SetVisible(bool) override {}
    void BringToFront() override {}
    void SetPicture(const TBitmap32& p) override {
        Picture = p.Clone();
        Log.push_back("picture");
    }
    void ClearPicture() override {
        Picture.SetSize(0, 0);
        Log.push_back("clear");
    }
    void PrepareTransition(int index) override {
        Prepared = index;
        Log.push_back("prepare " + std::to_string(index));
    }
    void ExecuteTransition(std::function<void()> onEnd) override {
        PendingEnd = std::move(onEnd);
        Log.push_back("execute");
    }
    void UnPrepareTransition() override { Log.push_back("unprepare"); }
    void AbortTransition() override {
        PendingEnd = nullptr;
        Log.push_back("abort");
    }
    bool OpenGL = true; // whether GL starts
    bool InitOpenGL() override { return OpenGL; }
    void SetLayers(TSlideLayerSetup setup) override {
        Layers.push_back(std::move(setup));
        Log.push_back("layers");
        // With a clock attached, each call costs UploadTime. For example, an UploadTime of 300
        // moves Now 300 ms forward for every slide's layers.
        if (Clock)
            Clock->Now += UploadTime;
    }
    void SetFrameCount(int count) override { FrameCounts.push_back(count); }
    void StartAnimation() override { Log.push_back("start"); }
    void StopAnimation() override { Log.push_back("stop"); }
    void SetCurrentFrame(int) override {}
    void DrawCurrentFrame() override {}
    void ClearFinishEvent() override {}
    void BeginDraw() override {}
    // Frame 0 is filled with one colour and every other frame with another, so a captured picture
    // shows whether frame 0 was drawn.
    void Draw(TBitmap32& target, int frame) override {
        (void)target.SetSize(Size.X, Size.Y);
        target.Clear(frame == 0 ? 0xFF00FF00 : 0xFFFF0000);
    }
    void EndDraw() override {}
    // Ends the running transition as the control's thread would.
    void EndRun() {
        // The callback is moved out and cleared before it runs, so it can start the next
        // transition without that one being wiped. A second EndRun with no new ExecuteTransition
        // does nothing.
        auto end = std::move(PendingEnd);
        PendingEnd = nullptr;
        if (end)
            end();
    }
};

struct TPane : IPicturePane {
    TBitmap32 Shown;
    TPoint ClientSize() const override { return {800, 450}; }
    void SetVisible(bool) override {}
    TBitmap32& Bitmap() override { return Shown; }
    void Changed() override {}
};

struct TCatalogue : ITransitionCatalogue {
    struct TTiming {
        int Index, Milliseconds;
        bool TwoPasses;
    };
    std::vector<TTiming> Timings;
    // These stay -2 and -1 until SetMask runs, so a test can reset them and tell whether a mask
    // was set.
    int MaskTag = -2, MaskSmoothing = -1;
    TGrayBitmap Mask;
    // One entry is added per call, in call order; nothing is deduplicated.
    void SetTiming(int index, int ms, bool two) override { Timings.push_back({index, ms, two}); }
    void FitToControl(int, int) override {}
    void SetMask(int tag, int smoothing, const TGrayBitmap& mask) override {
        MaskTag = tag;
        MaskSmoothing = smoothing;
        Mask = mask;
    }
};

struct TMusic : IMusicComponent {
    std::vector<std::string> Log;
    std::string File;
    std::int64_t Min = 0, Max = 0, Position = 0;
    std::vector<std::string> Files; // every file it was given
    bool Opened = false;
    bool Fails = false;   // no engine: Open throws
    bool Refuses = false; // the file cannot be played: Open leaves it closed
    void SetFaders(int, int) override {}
    std::string FileName() const override { return File; }
    // An empty name clears File but is never added to Files.
    void SetFileName(const std::string& f) override {
        File = f;
        if (!f.empty())
            Files.push_back(f);
    }
    void SetRange(std::int64_t min, std::int64_t max) override {
        Min = min;
        Max = max;
    }
    // With Fails set, Open throws before it logs anything. With Refuses set, it logs "refused" and
    // IsOpen stays false.
    void Open() override {
        if (Fails)
            throw std::runtime_error("no audio");
        Opened = !Refuses;
        Log.push_back(Refuses ? "refused" : "open");
    }
    bool IsOpen() const override { return Opened; }
    void SetPosition(std::int64_t ms) override { Position = ms; }
    void SetVolume(int) override {}
    void Play() override { Log.push_back("play"); }
    void Pause() override { Log.push_back("pause"); }
    void Close() override {
        Opened = false;
        Log.push_back("close");
    }
};

// Hands out pictures of one colour a slide; a scripted request fails.
struct TStorage : IStorageImages {
    TClock* Clock = nullptr;
    std::uint32_t LoadTime = 0; // ms each picture takes
    int Requests = 0;
    int FailAt = -1;  // from this request on, the renderer is missing
    int ErrorAt = -1; // from this request on, the renderer reports an error
    bool Error = false, Missing = false;
    std::vector<int> Order;
    int FromIndex = -1;
    bool EmptyPrePhoto = false;
    std::vector<int> InvisibleLayers; // these pictures of a slide come without any opacity
    std::vector<int> PreparedOrder;
    TStorageSetup PreparedSetup, Setup;

    void Prepare(const TStorageSetup& setup, const std::vector<std::int32_t>& order, int) override {
        PreparedSetup = setup;
        PreparedOrder.assign(order.begin(), order.end());
    }

    void CreateStorage(const TStorageSetup& setup, const std::vector<std::int32_t>& order,
                       int from) override {
        Setup = setup;
        Order.assign(order.begin(), order.end());
        FromIndex = from;
    }
    // The request number n counts from 0 and rises even for failed requests. ErrorAt is checked
    // before FailAt, and both flags stay set, so every request from that number on fails, with the
    // error taking precedence.
    TResult<TBitmap32> NextImage() override {
        const int n = Requests++;
        if (Clock)
            Clock->Now += LoadTime;
        if (n == ErrorAt)
            Error = true;
        if (Error)
            return TResult<TBitmap32>::Fail("EBoom: broken");
        if (n == FailAt)
            Missing = true;
        if (Missing)
            return TResult<TBitmap32>::Fail("Frame Feeder module not found. (00000000)");
        TBitmap32 picture;
        // Both InvisibleLayers and EmptyPrePhoto match n % 5, which is the request's place within
        // each run of five requests.
        const bool invisible = std::find(InvisibleLayers.begin(), InvisibleLayers.end(), n % 5) !=
                               InvisibleLayers.end();
        // The colour is the request number with an alpha of 0xFF, or 0x00 when invisible. For
        // example, request 3 gives 0xFF000003. Position 2 with EmptyPrePhoto set, or a failed
        // SetSize, returns an empty picture.
        if (!(EmptyPrePhoto && n % 5 == 2) && picture.SetSize(40, 30))
            picture.Clear((invisible ? 0x00000000u : 0xFF000000u) | TColor32(n));
        return picture;
    }
    // Both flags make IsError true, but only Error makes ErrorReported true, so a missing renderer
    // and a reported error differ only there.
    bool IsError() const override { return Error || Missing; }
    bool ErrorReported() const override { return Error; }
};

// Times are in milliseconds. An animated slide gets one image with non-default effects and a
// rotation of 10.
inline std::unique_ptr<TSlide> MakeSlide(TSlideShow& show, int time, int effect, int effectTime,
                                         bool animated = false) {
    auto slide = std::make_unique<TSlide>(&show);
    slide->TimeDelay = time;
    slide->SetEffectIndex(effect);
    slide->EffectDelay = effectTime;
    if (animated) {
        auto image = std::make_unique<TImageObject>();
        image->FileName = "photo.jpg";
        image->EffectsObject().IsDefault = false;
        image->EffectsObject().RotateEnabled = true;
        image->EffectsObject().RotateValue = 10;
        slide->AddObject(std::move(image));
    }
    return slide;
}

} // namespace playtest

#pragma once
// TPlayerSlideShow: the playback engine. It plays the project model: builds the play order and
// the music's track list, starts the renderer client, keeps the show clock on a 50 ms tick,
// decides when each slide's time is over, and steps from slide to slide through the leaving
// slide's transition, taking each slide's pictures from the renderer.
//
// The engine drives the window's controls through ports (IPictureControl, IPicturePane,
// ITransitionCatalogue, IMusicComponent) and takes its pictures from an IStorageImages; the
// window wires the real ones, tests their own. It owns the tick timer, the renderer client and the
// music's track list.
//
// GUI thread only: ticks come as posted messages, transition ends and track ends on the GUI
// thread too. While a step waits for the renderer, or for the leaving slide's transition mask
// (decoded on a thread of its own, MaskLoad.h), the loop serves messages; the timer's lock drops
// ticks meanwhile and a second step is refused.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "player/playback/IStorageImages.h"
#include "player/playback/MaskLoad.h"
#include "player/playback/PlayerMusic.h"
#include "player/playback/SystemTimer.h"

class IMusicComponent;
class IPictureControl;
class IPicturePane;
class IStorageImages;
class ITransitionCatalogue;
class TFileArchive;
class TMessageLoop;
class TSlide;
class TSlideShow;

// The mask of a slide that leaves by the mask transition: its number, its name in the archive,
// and its decode or why there is none (neither: the run goes without a mask).
struct TPendingMask {
    int Tag = -1;
    std::string Name;
    std::unique_ptr<TMaskLoad> Load;
    std::string Refusal;
};

class TPlayerSlideShow {
  public:
    struct TPorts {
        IPictureControl* OpenGLPlayer = nullptr; // FOpenGLPlayer
        IPicturePane* Image32 = nullptr;         // FImage32
        ITransitionCatalogue* TransitionList = nullptr;
        IMusicComponent* BassPlayer = nullptr;
        std::unique_ptr<IStorageImages> Storage;        // owned; the renderer client (required)
        std::function<void(bool Visible)> LoadingPanel; // none: the window has no loading panel
    };
    struct TEnvironment {
        std::string ContainerPath;
        std::function<std::uint32_t()> TickCount; // none: GetTickCount
        std::function<void()> KeepAwake;          // called on every tick of automatic play
    };

    TPlayerSlideShow(TMessageLoop& Loop, TSlideShow& Show, const TFileArchive& Archive,
                     TPorts Ports, TEnvironment Environment);
    ~TPlayerSlideShow();
    TPlayerSlideShow(const TPlayerSlideShow&) = delete;
    TPlayerSlideShow& operator=(const TPlayerSlideShow&) = delete;

    // Starts, resumes (Paused and FromSlide -1) or restarts at FromSlide; a plain start while
    // the show plays does nothing. Nothing for a show without slides.
    void Start(bool PreviewMode, int FromSlide, bool Play);
    // Ahead of the first Start (PreviewMode, -1, ...): draws the play order that start will play
    // and hands the renderer client the show it will send, so that the renderer composes the
    // first slides while the window comes up. Shows nothing. Call it once the picture controls
    // have their size and the project its settings for playing.
    void PrepareStart(bool PreviewMode);
    void Stop();
    void Pause();
    void MouseClick();
    // The music component's end of a track (FromComponent) or the engine's stop of the music.
    void OnEndTrack(bool FromComponent);

    bool IsPlaying() const { return Playing; }
    bool IsPaused() const { return Paused; }
    std::int64_t TimePosition() const { return Position; }
    int CurrentSlidePosition() const { return IndexSlide; }
    const std::vector<std::int32_t>& SlideOrder() const { return SlideIndexs; }
    TSystemTimer& DurationTimer() { return FDurationTimer; }
    const TPlayerMusic& Music() const { return FMusic; }

    std::function<void()> OnProgress;
    std::function<void()> OnEndShow;

    // The tick: one step of the show clock (the timer calls it; tests may too).
    void DurationTimerTick();

  private:
    // Start.
    bool Resume();
    bool LayerAnimation();
    void ShowLoading();
    void PrepareControls();
    void BuildSlidesOrder();
    void BuildSlidesList();
    TStorageSetup StorageSetup(bool PreviewMode, bool OpenGLMode) const;
    void StartStorage();
    void StartPlaying(bool Play);
    void FinishStart(bool Loaded);
    // Timing.
    // The timing and transition of the slide at IndexSlide, wrapping to the first where the show
    // replays; false when the show ran out.
    bool PrepareSlide();
    // Starts decoding the mask of a slide that leaves by the mask transition.
    void StartMaskLoad(const TSlide& Slide);
    // Hands the leaving slide's mask to its transition once decoded; false when the show stopped
    // or the window closed meanwhile.
    bool SetMaskTransition();
    // The tick's steps.
    void AdvanceClock();
    void StepWhenSlideIsOver();
    void KeepDisplayAwake();
    // The slide step.
    // The pictures of the slide at IndexSlide; true at once past the end.
    bool LoadSlideImages(bool First);
    bool LoadLayers(const TSlide& Slide, std::uint32_t T0);
    bool LoadFlatPicture(bool First);
    bool FetchPicture(TBitmap32& Picture);
    void NextSlide();
    void HandPictureToControl();
    void CaptureFrame(int Frame);
    void EndTransition();
    std::uint32_t Now() const;

    TMessageLoop& FLoop;
    TSlideShow& FShow;
    const TFileArchive& FArchive;
    IPictureControl& FOpenGLPlayer;
    IPicturePane& FImage32;
    ITransitionCatalogue& FTransitionList;
    IMusicComponent& FBassPlayer;
    std::function<void(bool)> FLoadingPanel;
    TEnvironment FEnvironment;
    TSystemTimer FDurationTimer;
    std::unique_ptr<IStorageImages> Storage;
    TPlayerMusic FMusic;

    bool FIsModeSlide = false;
    bool Starting = false, Playing = false, Paused = false;
    std::uint32_t Time = 0;
    std::int64_t OldPosition = 0;
    std::int64_t Position = 0;
    std::int64_t LengthShow = 0;
    int CurrentInterval = 0;
    int CurrentEffectInterval = 0;
    int IndexSlide = 0;
    int OldIndexSlide = 0;
    int IndexEffect = 0;
    std::vector<std::int32_t> SlideIndexs;
    std::vector<const TSlide*> ListSlides;
    TBitmap32 OpenGLFrame;
    TRect FEffectRect;
    bool FPreviewMode = true;
    bool FOpenGLMode = false;
    bool IsBeginingTransition = false;
    // PrepareStart drew the order the next start from the beginning plays.
    bool FOrderPrepared = false;
    // The mask of the slide on screen when it leaves by the mask transition.
    std::optional<TPendingMask> FPendingMask;
    // Masks refused so far, each told once.
    std::set<std::string> FRefusedMasks;
};

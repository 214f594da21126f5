#pragma once
// The project in memory: the show-wide settings, the slides, the music tracks, the theme frame,
// the show-wide photo-effect settings and the template of the auto-text object.
//
// Both programs hold one process-wide show (SlideShow()); the renderer's window owns a second
// one. Loading replaces a show's contents, never the object. A show is used on the GUI thread
// only and has no lock.
//
// Failures: index arguments outside the lists give null, -1 or false and never throw. Adding a
// missing slide, picture or track tells the user through ShowMessageBox (the renderer installs a
// silent sink) and gives -1. Loading throws EProjectFormatError; see the loading operations.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/model/EffectsObject.h"
#include "core/model/ModelTypes.h"
#include "core/model/Slide.h"
#include "core/model/SoundObject.h"
#include "core/model/TextObject.h"
#include "core/model/ThemeObject.h"
#include "core/util/basics/Result.h"

class ISlideShowObserver;
class TBitmap32;
class TProgressForm;
class TStream;

// A project text that cannot be read; the message is the one the user sees. For a value that
// does not convert, Detail names the element and the value and the message ends with it.
class EProjectFormatError : public std::runtime_error {
  public:
    explicit EProjectFormatError(const std::string& message, std::string detail = "")
        : std::runtime_error(detail.empty() ? message : message + " " + detail),
          FDetail(std::move(detail)) {}
    const std::string& Detail() const { return FDetail; }

  private:
    std::string FDetail;
};

// A project is bounded by what reading it and handing it over cost, not by the bytes a show
// stores: a real show stores a few kilobytes a slide, a forged one can make a few bytes cost
// hundreds. Each bound holds for every shape a text can take; bench/projectload.cpp measures the
// real shows and the forged shapes at them: the forged shapes filled to the bounds peak below
// 370 MB while read, the largest real show at 390 MB from its load through its hand-over.
//
// The most bytes a stored project may take, judged before any of them is read, and the most its
// text may take once decoded, judged as it is: the text is held whole while the project is read.
// A show stores its text as UTF-16, two bytes a character, so the largest real show (20,000
// slides, each with a caption and two overlay layers on a panned photo, 200 MB) is well within.
inline constexpr int64_t KMaxProjectBytes = int64_t{512} << 20;
inline constexpr int64_t KMaxProjectTextBytes = int64_t{256} << 20;

// The most elements the reader holds at once while it reads one part of a project (the settings,
// a slide, a track): a part is read whole before it is taken in, so elements never closed, deep
// nesting and a slide of a great many objects are bounded here, at some 7 MiB of elements and
// 50,000 objects on one slide. A real slide holds a few hundred.
inline constexpr size_t KMostProjectElementsHeld = 100000;

// The most bytes the project may take once handed to the renderer: saved back to text, with every
// value of every item however few of them were stored, as UTF-16 in one message. Counted as the
// project is read, so an item stored in a few bytes (an empty slide is saved as 632 characters)
// cannot make the player build a text its renderer cannot take, nor hold the items that make
// it: the model holds less than the text its items are saved as.
inline constexpr int64_t KMaxProjectHandOverBytes = int64_t{256} << 20;

// A project beyond one of the bounds above. The message says which, in English, with the bytes
// the project takes (stored, or as a text for LoadFromText) and the bound.
class EProjectSizeError : public std::runtime_error {
  public:
    static EProjectSizeError Stored(int64_t size);
    static EProjectSizeError Text(int64_t size);
    static EProjectSizeError Elements(int64_t size);
    static EProjectSizeError HandOver(int64_t size);

  private:
    explicit EProjectSizeError(const std::string& message) : std::runtime_error(message) {}
};

// A load started while the same show is loading (from a progress dialog's call). The show is
// left as it was.
class EProjectBusyError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

using TEventEndShowValue = TStoredEnum<TEventEndShow, 3, eesExit>;
using TScreenProportionValue = TStoredEnum<TScreenProportion, 6, sp4_3>;
using TShowGradient = TStoredEnum<TGradientStyle, KGradientStyleCount, gsCustom>;
using TResamplerValue = TStoredEnum<TResamplerType, 4, rtDraft>;

// The settings of a show that have no rule of their own, under their property names, with the
// values a new show starts with. Colours are signed 32-bit values, $00BBGGRR.
struct TShowSettings {
    bool AutoMode = true; // slides advance by themselves
    bool RandomSlides = false;
    bool ShowPlayer = false; // player buttons
    int32_t CursorMode = 3000;
    TEventEndShowValue EventEndShow;
    int32_t DefaultEffectInterval = 2000; // ms, for slides without their own transition time
    int32_t DefaultInterval = 3000;       // ms, for slides without their own display time
    bool FullScreen = true;
    uint16_t WindowWidth = 800;
    uint16_t WindowHeight = 600;
    uint16_t BorderWidth = 0;
    uint16_t BorderHeight = 0;
    std::string WindowTitle;
    std::string IconName;
    bool ImageBorder = false;
    int32_t ImageBorderColor = 0xFFFFFF;
    int32_t ImageBorderWidth = 10;
    TFillStyleValue FillStyle;
    int32_t FillColor1 = 0;
    int32_t FillColor2 = 0x808080;
    TShowGradient GradientStyle{gsButterfly};
    std::string PictureName;
    TPictureStyleValue PictureStyle;
    bool RandomMusic = false;
    bool RepeatMusic = false;
    bool BeginPlayMusic = false;
    bool FaderEnabled = false;
    int32_t FaderIn = 0; // ms
    int32_t FaderOut = 0;
    std::string Password; // stored with the project, not used
    bool AutoTextEnabled = false;
    int32_t AutoTextPosition = 0; // 0 .. 8, see PlaceAutoTextObject
    TResamplerValue OpenGLResampler{rtDraft};
};

// Composes one slide flat into a bitmap of w x h; installed by the slide composition.
using TSlideDrawer =
    std::function<bool(TBitmap32& bitmap, const TSlideShow& show, const TSlide* slide, int w, int h,
                       bool preview, bool drawTheme)>;
void SetSlideDrawer(TSlideDrawer drawer);

class TSlideShow : public TShowSettings {
  public:
    // The constructor's settings (above), the screen proportion closest to the screen and the
    // auto-text template's defaults.
    TSlideShow();
    ~TSlideShow();
    TSlideShow(const TSlideShow&) = delete;
    TSlideShow& operator=(const TSlideShow&) = delete;

    // Set by edits, cleared after a file is loaded or saved.
    bool Modified = false;

    // Empties the project: no slides, tracks or theme, the NewProject settings (DefaultInterval
    // 3000, DefaultEffectInterval 2000, GradientStyle 17, fades of 3000 ms, ...), the auto-text
    // template and the effect settings reset. OpenGLResampler stays.
    void NewProject();

    // Slides ---------------------------------------------------------------------------------
    int CountSlides() const { return static_cast<int>(FSlides.size()); }
    TSlide* GetSlide(int index) const;
    int IndexOf(const TSlide* slide) const;
    // Appends a slide built by the caller; applies the theme transition rule when the show has a
    // theme, gives a picture marked default the show's effect settings and, with checkAutoText,
    // places the auto-text object. A null slide is reported to the user; -1.
    int AddSlide(std::unique_ptr<TSlide> slide, bool checkAutoText);
    // Appends a new slide showing the picture file; a missing file is reported to the user; -1.
    int AddSlideImage(const std::string& fileName);
    // Inserts a new slide of the picture at index (0 .. count - 1); -1 for another index or a
    // missing file, without a message.
    int InsertSlide(int index, const std::string& fileName);
    // Inserts a slide built by the caller at index (0 .. count); -1 for none or another index
    // (the slide is then dropped).
    int InsertSlide(int index, std::unique_ptr<TSlide> slide);
    bool DeleteSlide(int index);
    // Nothing when the indices are equal or either lies outside the list.
    void MoveSlide(int oldIndex, int newIndex);
    void ClearSlides();

    // Music tracks ---------------------------------------------------------------------------
    int CountTracks() const { return static_cast<int>(FTracks.size()); }
    TSoundObject* GetTrack(int index) const;
    // Appends a copy of the track when its file exists; otherwise tells the user and gives -1.
    int AddTrack(const TSoundParams* track);
    // Inserts a copy at index (a negative index counts as 0; from the end on, appends). False
    // for no track or a missing file.
    bool InsertTrack(int index, const TSoundParams* track);
    bool DeleteTrack(int index);
    // Inserts a copy of the track ahead of it; Modified is not touched.
    bool DuplicateTrack(int index);
    // False when either index lies outside the list.
    bool MoveTrack(int oldIndex, int newIndex);
    void ClearMusic();

    // Queries --------------------------------------------------------------------------------
    // Display and transition time of slides 0 .. toSlide - 1 (all for a negative toSlide), each
    // slide's own when positive, else the show's default; in ms.
    int64_t GetDurationShow(int toSlide) const;
    // The theme's file name, empty without a theme.
    const std::string& ThemeName() const { return FTheme.FileName; }
    // A name that differs (ignoring letter case) becomes the theme's and loads its frame.
    void SetThemeName(const std::string& name);
    // Some slide's picture animates (rotation, pan and zoom, or an animated filter).
    bool IsOpenGLMode() const;
    // "Проект1" without a project file, else the file's name without folder and last extension.
    std::string ProjectName() const;
    // 0 fades off; 1 manual mode; else 2 when the show ends by exit or music starts with the
    // show, otherwise 1.
    int FadersEnabled() const;
    // Some slide's picture has this file name (ignoring letter case).
    bool FoundImageInSlideShow(const std::string& fileName) const;
    // Composes the slide flat through the installed drawer; false without one. The overload by
    // index passes drawTheme on and a null slide for an index outside the list.
    bool DrawSlide(TBitmap32& bitmap, const TSlide* slide, int w, int h, bool preview,
                   bool drawTheme) const;
    bool DrawSlide(TBitmap32& bitmap, int index, int w, int h, bool preview) const;

    TScreenProportionValue ScreenProportion() const { return FScreenProportion; }
    // Rescales the auto-text template and every slide's texts and placed pictures to the new
    // canvas height; an equal value changes nothing. Modified is not touched.
    void SetScreenProportion(TScreenProportion value);
    bool IsStretchMode() const { return FStretchMode; }
    const std::string& FileProject() const { return FFileProject; }
    // Per slide, the lower-cased file name of its picture, or "".
    const std::vector<std::string>& ImageFiles() const { return FImageFiles; }
    TThemeObject& Theme() { return FTheme; }
    const TThemeObject& Theme() const { return FTheme; }
    TEffectsObject& EffectsObject() { return FEffectsObject; }
    const TEffectsObject& EffectsObject() const { return FEffectsObject; }
    TTextObject& AutoText() { return FAutoText; }
    const TTextObject& AutoText() const { return FAutoText; }

    // Optional links, not owned, never set by the players.
    ISlideShowObserver* TimeLine() const { return FTimeLine; }
    void SetTimeLine(ISlideShowObserver* observer) { FTimeLine = observer; }
    TProgressForm* ProgressForm() const { return FProgressForm; }
    void SetProgressForm(TProgressForm* form) { FProgressForm = form; }

    // Auto text ------------------------------------------------------------------------------
    // For an index outside the list: every slide's auto-text object is placed (feature on) or
    // deleted (off), and slides without one get one when ignoreAutoText and the feature are on.
    // For an index of a slide: that slide alone, adding a missing object whenever the feature
    // is on.
    void UpdateAutoText(int slideIndex, bool ignoreAutoText);

    // Project text ---------------------------------------------------------------------------
    // Folder: stored paths are resolved against it when reading; template copies go there
    // when writing. The players pass "" and smxFileProject.
    std::string SaveToText(const std::string& folder, TShowModeXML mode) const;
    // The text as UTF-16LE with a byte-order mark, every line ended by CR LF.
    [[nodiscard]] TStatus SaveToStream(TStream& stream, const std::string& folder,
                                       TShowModeXML mode) const;
    // Replaces the file (through a sibling temporary file, so a failed write keeps the old one).
    // A symbolic link is saved through: the file it leads to is replaced and keeps its mode, the
    // link stays. A new file gets the mode the umask allows. On failure the user is told and the
    // result is false.
    bool SaveToFile(const std::string& fileName);
    // Replaces the project by the document in text. A text that does not start with "<?xml",
    // has no root named LumivoProject or a root without children, or holds a value that does
    // not convert throws EProjectFormatError("Файл проекта имеет неверный формат.", with the
    // element and value that do not convert as its Detail) and leaves the project as it was, as
    // does EProjectSizeError, thrown as the text is read once it goes beyond a bound (above). A
    // load cancelled through the progress dialog, or stopped by a termination signal
    // (TerminationSignals.h), leaves a new empty project. Throws EProjectBusyError when called
    // while this show is loading.
    void LoadFromText(std::string text, const std::string& folder, TShowModeXML mode);
    // The rest of the stream as text: a byte-order mark chooses UTF-16LE, UTF-16BE or UTF-8,
    // else the system ANSI code page. A rest of more than KMaxProjectBytes throws
    // EProjectSizeError before anything is read, a text of more than KMaxProjectTextBytes as it
    // is decoded, the project as it was. Otherwise as LoadFromText, which the text is given to;
    // a text that does not start with "<?xml" throws once its first characters are read, and a
    // termination signal stops the reading too.
    void LoadFromStream(TStream& stream, const std::string& folder, TShowModeXML mode);
    // Loads a file; errorText is empty on success and the user's message otherwise, in which
    // case the project is as it was.
    void LoadFromFile(const std::string& fileName, std::string& errorText);

    // Edits of every slide ------------------------------------------------------------------
    // Gives the slide at index the mask, the two-pass flag and the transition; Modified.
    void SetEffect(int index, int32_t effect, int32_t mask, bool twoPasses);
    // Every slide gets them; nothing for a negative effect.
    void ApplyEffectOnAllSlides(int32_t effect, bool twoPasses, int32_t mask);
    // Reseeds the process-wide generator and draws every slide a new transition.
    void ApplyRandomTransitions();
    // The theme transition rule on every slide, with or without a theme.
    void ReplaceThemeEffects();
    // Removes every slide's theme marker and enables the theme on every slide.
    void ApplyThemeOnAllSlides();
    // Pictures cover the canvas; with ignoreUserPositions also those the user placed.
    void StretchAllSlides(bool ignoreUserPositions);
    // Pictures fit inside the canvas.
    void FitAllSlides();
    void SetDefaultTimeOnAllSlides();
    void SetDefaultEffectTimeOnAllSlides();
    // Spreads the music's length over the slides: three quarters display, one quarter
    // transition. Nothing without slides.
    void SyncMusic();
    // Storyboard refreshes; without a link they change nothing but Modified where noted.
    void RepaintSlideVideoLine(int index, bool repaintEffect);
    void UpdatePictureInSlides(const std::string& pictureName);
    // Sets Modified.
    void UpdateFromTimeLine();

  private:
    friend class TSlide;

    void ThemeTransitionRule(TSlide& slide);
    void ApplyDefaultEffects(TSlide& slide) const;
    std::string ImageFileEntry(const TSlide& slide) const;
    void Renumber(int from);
    std::unique_ptr<TSlide> NewPictureSlide(const std::string& fileName);
    void InitAutoTextObject();
    void PlaceAutoTextObject(TTextObject* object) const;
    void UpdateSlideAutoText(TSlide& slide, bool addMissing);
    // Tells the link that the slide's transition or times changed.
    void NotifySlideChanged(const TSlide& slide) const;

    // Loading into a fresh show, which then trades its contents with this one.
    enum class TDocumentRead { Complete, Stopped, NotAProject };
    // storedBytes: what the project takes as stored, for the messages of EProjectSizeError.
    void LoadText(std::string text, const std::string& folder, TShowModeXML mode,
                  int64_t storedBytes);
    // Each child of the root is read as it comes and then forgotten; the progress dialog, when
    // given, follows how far into the text the reading has come. Stopped when the dialog or a
    // termination signal stopped the reading.
    TDocumentRead ReadDocument(std::string text, const std::string& folder, TShowModeXML mode,
                               TProgressForm* progress, int64_t storedBytes);
    // What a project read so far takes once handed over: the text around the root's children,
    // the settings as the last read left them, and every slide and track.
    struct THandedBytes {
        int64_t Frame = 0, Settings = 0, Items = 0;
    };
    // Adds what the child takes once handed over to Handed, and throws EProjectSizeError once
    // the whole is more than KMaxProjectHandOverBytes.
    void ReadChild(const TElementDocXML& child, const std::string& folder, TShowModeXML mode,
                   THandedBytes& Handed, int64_t storedBytes);
    void LoadSettingsFromXML(const TElementDocXML& element, const std::string& folder);
    int LoadSlideFromXML(const TElementDocXML& element, const std::string& folder,
                         TShowModeXML mode);
    void LoadTrackFromXML(const TElementDocXML& element, const std::string& folder,
                          TShowModeXML mode);
    void SaveSettingsToXML(TElementDocXML& element, const std::string& folder,
                           TShowModeXML mode) const;
    void SwapProject(TSlideShow& other);

    // The project; SwapProject trades all of it, the settings base and Modified included.
    std::vector<std::unique_ptr<TSlide>> FSlides;
    std::vector<std::unique_ptr<TSoundObject>> FTracks;
    std::vector<std::string> FImageFiles;
    std::string FFileProject;
    TScreenProportionValue FScreenProportion;
    bool FStretchMode = false;
    TThemeObject FTheme;
    TEffectsObject FEffectsObject;
    TTextObject FAutoText;

    // Links and state of this object, never traded.
    ISlideShowObserver* FTimeLine = nullptr;
    TProgressForm* FProgressForm = nullptr;
    bool FLoading = false;
};

// The process-wide show, created on first use and freed at exit.
TSlideShow& SlideShow();

/*
 * Keeps a show's slides and music tracks in ordered lists of owned objects, next to a list of
 * lower-cased picture file names kept one entry per slide, in the same order. Each slide edit here
 * changes both lists together, renumbers the slides whose position moved and then reports the
 * change to the optional storyboard link. Most edits set Modified. Drawing goes through one
 * process-wide drawer function that SetSlideDrawer installs and DrawSlide calls.
 */
#include "core/model/SlideShow.h"

#include <algorithm>
#include <utility>

#include "core/model/ImageObject.h"
#include "core/model/ScreenProportion.h"
#include "core/model/SlideShowObserver.h"
#include "core/model/TransitionTables.h"
#include "core/util/basics/MoveItem.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/PathUtils.h"
#include "core/util/language/BuiltinTexts.h"
#include "core/util/language/MessageBox.h"
#include "core/util/text/Strings.h"

namespace {

// A function-local static, so the drawer exists before any SetSlideDrawer or DrawSlide call,
// whatever the order of static initialisation; it stays empty until a drawer is installed.
TSlideDrawer& SlideDrawer() {
    static TSlideDrawer drawer;
    return drawer;
}

} // namespace

void SetSlideDrawer(TSlideDrawer drawer) {
    SlideDrawer() = std::move(drawer);
}

// FScreenProportion is set in the initialiser list, before the body fills in the auto-text
// template.
TSlideShow::TSlideShow() : FScreenProportion(DetectScreenProportion()) {
    InitAutoTextObject();
}

TSlideShow::~TSlideShow() = default;

TSlideShow& SlideShow() {
    static TSlideShow show;
    return show;
}

// The slide and track clears run first; each of them reports to the link and sets Modified.
void TSlideShow::NewProject() {
    ClearSlides();
    ClearMusic();
    FImageFiles.clear();
    Modified = false;
    // The settings base is reset by assigning a fresh TShowSettings to it, which would also reset
    // the resampler, so its value is saved here and restored afterwards.
    const TResamplerValue resampler = OpenGLResampler;
    static_cast<TShowSettings&>(*this) = TShowSettings();
    OpenGLResampler = resampler;
    GradientStyle = gsDiagonalRB;
    FaderIn = FaderOut = 3000;
    FFileProject.clear();
    FStretchMode = false;
    FScreenProportion = DetectScreenProportion();
    SetThemeName("");
    // SetThemeName creates the frame bitmap whenever the name changes, so the bitmap is freed
    // after it.
    FTheme.FreeBitmap();
    AutoTextEnabled = false;
    InitAutoTextObject();
    FEffectsObject.Assign(nullptr);
}

// Slides -----------------------------------------------------------------------------------

TSlide* TSlideShow::GetSlide(int index) const {
    return index >= 0 && index < CountSlides() ? FSlides[index].get() : nullptr;
}

// A null slide gives -1 without scanning; otherwise the search is by pointer, in list order.
int TSlideShow::IndexOf(const TSlide* slide) const {
    for (int i = 0; slide && i < CountSlides(); ++i)
        if (FSlides[i].get() == slide)
            return i;
    return -1;
}

// A slide that already has the mask transition keeps it and its mask. Any other slide loses its
// mask and two-pass flag, its index goes through CheckTransitionIndex, and it gets a random mask
// if the result is the mask transition.
void TSlideShow::ThemeTransitionRule(TSlide& slide) {
    if (slide.EffectIndex() == KMaskTransition)
        return;
    slide.EffectMask = -1;
    slide.Effect2Passes = false;
    slide.SetEffectIndex(CheckTransitionIndex(slide.EffectIndex()));
    if (slide.EffectIndex() == KMaskTransition)
        slide.EffectMask = RandomMaskChoice();
}

// Only a picture whose effects are still marked default takes the show's settings, so effects the
// user set by hand are kept.
void TSlideShow::ApplyDefaultEffects(TSlide& slide) const {
    if (TImageObject* image = slide.ImageObject(); image && image->EffectsObject().IsDefault)
        image->EffectsObject().Assign(&FEffectsObject);
}

// A slide without a picture gets "", so the file list keeps one entry for each slide.
std::string TSlideShow::ImageFileEntry(const TSlide& slide) const {
    const TImageObject* image = slide.ImageObject();
    return image ? LowerCase(image->FileName) : std::string();
}

// A negative start counts as 0; each slide from there on gets its list position as FIndexSlide.
void TSlideShow::Renumber(int from) {
    for (int i = std::max(from, 0); i < CountSlides(); ++i)
        FSlides[i]->FIndexSlide = i;
}

// Slides whose parent is another show are not reported, because their index means nothing to this
// show's link.
void TSlideShow::NotifySlideChanged(const TSlide& slide) const {
    if (FTimeLine && slide.FParent == this)
        FTimeLine->SlideDetailsChanged(slide.IndexSlide());
}

int TSlideShow::AddSlide(std::unique_ptr<TSlide> slide, bool checkAutoText) {
    if (!slide) {
        ShowMessageBox(std::string(BuiltinText(kTextFileNotFound)), mbIconError);
        return -1;
    }
    // The slide is moved into the list on the next lines; this reference still reaches it, because
    // the list owns it by pointer.
    TSlide& added = *slide;
    added.FParent = this;
    added.FIndexSlide = CountSlides();
    FSlides.push_back(std::move(slide));
    if (!ThemeName().empty())
        ThemeTransitionRule(added);
    ApplyDefaultEffects(added);
    // The entry is taken after ApplyDefaultEffects and before the link hears of the slide, so
    // FImageFiles already holds an entry for the new slide.
    FImageFiles.push_back(ImageFileEntry(added));
    if (checkAutoText)
        UpdateAutoText(added.FIndexSlide, true);
    if (FTimeLine)
        FTimeLine->SlideAdded(added.FIndexSlide);
    Modified = true;
    return added.FIndexSlide;
}

// The slide is built but not yet in the list, so callers set its index and file entry themselves.
std::unique_ptr<TSlide> TSlideShow::NewPictureSlide(const std::string& fileName) {
    auto slide = std::make_unique<TSlide>(this);
    auto image = std::make_unique<TImageObject>();
    image->FileName = fileName;
    // Pictures cover the canvas when the show has a theme or stretch mode is on, as
    // StretchAllSlides leaves it.
    image->Stretch = !ThemeName().empty() || FStretchMode;
    image->EffectsObject().Assign(&FEffectsObject);
    image->EffectsObject().IsDefault = true;
    slide->Name = FileNameOf(fileName);
    slide->AddObject(std::move(image));
    return slide;
}

int TSlideShow::AddSlideImage(const std::string& fileName) {
    if (!FileExists(fileName)) {
        ShowMessageBox(std::string(BuiltinText(kTextFileNotFound)), mbIconError);
        return -1;
    }
    const int index = CountSlides();
    // The slide's index is its position before the append, for example 4 when the show held 4
    // slides.
    TSlide& added = *FSlides.emplace_back(NewPictureSlide(fileName));
    added.FIndexSlide = index;
    FImageFiles.push_back(LowerCase(fileName));
    UpdateAutoText(index, true);
    if (!ThemeName().empty())
        ThemeTransitionRule(added);
    if (FTimeLine)
        FTimeLine->SlideAdded(index);
    Modified = true;
    return index;
}

int TSlideShow::InsertSlide(int index, const std::string& fileName) {
    if (index < 0 || index >= CountSlides() || !FileExists(fileName))
        return -1;
    // Only an existing position is accepted, so this overload never appends; Renumber then moves
    // every slide from index onwards up by one.
    TSlide& added = **FSlides.insert(FSlides.begin() + index, NewPictureSlide(fileName));
    FImageFiles.insert(FImageFiles.begin() + index, LowerCase(fileName));
    Renumber(index);
    UpdateAutoText(index, true);
    if (!ThemeName().empty())
        ThemeTransitionRule(added);
    if (FTimeLine)
        FTimeLine->SlideAdded(index);
    Modified = true;
    return index;
}

int TSlideShow::InsertSlide(int index, std::unique_ptr<TSlide> slide) {
    if (!slide || index < 0 || index > CountSlides())
        return -1;
    // Here index may equal the count, which appends. A rejected slide is dropped when the
    // unique_ptr goes out of scope.
    TSlide& added = **FSlides.insert(FSlides.begin() + index, std::move(slide));
    added.FParent = this;
    Renumber(index);
    UpdateAutoText(index, true);
    if (!ThemeName().empty())
        ThemeTransitionRule(added);
    ApplyDefaultEffects(added);
    FImageFiles.insert(FImageFiles.begin() + index, ImageFileEntry(added));
    if (FTimeLine)
        FTimeLine->SlideAdded(index);
    Modified = true;
    return index;
}

bool TSlideShow::DeleteSlide(int index) {
    if (index < 0 || index >= CountSlides())
        return false;
    // The file entry and the slide are removed at the same index, so the two lists stay aligned;
    // Renumber closes the gap.
    FImageFiles.erase(FImageFiles.begin() + index);
    FSlides.erase(FSlides.begin() + index);
    Renumber(index);
    if (FTimeLine)
        FTimeLine->SlideDeleted(index);
    Modified = true;
    return true;
}

void TSlideShow::MoveSlide(int oldIndex, int newIndex) {
    if (oldIndex == newIndex || !GetSlide(oldIndex) || !GetSlide(newIndex))
        return;
    MoveItem(FImageFiles, oldIndex, newIndex);
    MoveItem(FSlides, oldIndex, newIndex);
    // All slides are renumbered, because every slide between the two positions has shifted.
    Renumber(0);
    if (FTimeLine)
        FTimeLine->SlideMoved(oldIndex, newIndex);
    Modified = true;
}

void TSlideShow::ClearSlides() {
    FSlides.clear();
    FImageFiles.clear();
    if (FTimeLine)
        FTimeLine->SlidesCleared();
    Modified = true;
}

// Music tracks -----------------------------------------------------------------------------

TSoundObject* TSlideShow::GetTrack(int index) const {
    return index >= 0 && index < CountTracks() ? FTracks[index].get() : nullptr;
}

int TSlideShow::AddTrack(const TSoundParams* track) {
    if (!track || !FileExists(track->FileName)) {
        // The message names the file when a track was given.
        ShowMessageBox(std::string(BuiltinText(kTextFileNotFound)) + "\r\n" +
                           (track ? track->FileName : ""),
                       mbIconError);
        return -1;
    }
    FTracks.push_back(std::make_unique<TSoundObject>(*track));
    const int index = CountTracks() - 1;
    if (FTimeLine)
        FTimeLine->TrackAdded(index);
    Modified = true;
    return index;
}

bool TSlideShow::InsertTrack(int index, const TSoundParams* track) {
    if (!track || !FileExists(track->FileName))
        return false;
    index = std::max(index, 0);
    // From the end on, AddTrack appends; it checks the file again and returns -1 on failure, which
    // becomes false here.
    if (index >= CountTracks())
        return AddTrack(track) != -1;
    FTracks.insert(FTracks.begin() + index, std::make_unique<TSoundObject>(*track));
    if (FTimeLine)
        FTimeLine->TrackAdded(index);
    Modified = true;
    return true;
}

bool TSlideShow::DeleteTrack(int index) {
    if (!GetTrack(index))
        return false;
    FTracks.erase(FTracks.begin() + index);
    if (FTimeLine)
        FTimeLine->TrackDeleted(index);
    Modified = true;
    return true;
}

bool TSlideShow::DuplicateTrack(int index) {
    if (!GetTrack(index))
        return false;
    // The copy is built from the params before the insert, so it is placed at index and the
    // original moves to index + 1.
    FTracks.insert(FTracks.begin() + index, std::make_unique<TSoundObject>(FTracks[index]->Params));
    if (FTimeLine)
        FTimeLine->TrackAdded(index);
    return true;
}

bool TSlideShow::MoveTrack(int oldIndex, int newIndex) {
    if (!GetTrack(oldIndex) || !GetTrack(newIndex))
        return false;
    MoveItem(FTracks, oldIndex, newIndex);
    if (FTimeLine)
        FTimeLine->TrackMoved(oldIndex, newIndex);
    return true;
}

void TSlideShow::ClearMusic() {
    FTracks.clear();
    if (FTimeLine)
        FTimeLine->TracksCleared();
    Modified = true;
}

// Queries ----------------------------------------------------------------------------------

int64_t TSlideShow::GetDurationShow(int toSlide) const {
    // With DefaultInterval 3000 and DefaultEffectInterval 2000, a slide with TimeDelay 5000 and
    // EffectDelay -1 plus a slide with both at 0 give 5000 + 2000 + 3000 + 2000 = 12000. A toSlide
    // of 0 gives 0.
    const int count = toSlide < 0 ? CountSlides() : std::min(toSlide, CountSlides());
    int64_t total = 0;
    for (int i = 0; i < count; ++i) {
        const TSlide& slide = *FSlides[i];
        total += slide.TimeDelay > 0 ? slide.TimeDelay : DefaultInterval;
        total += slide.EffectDelay > 0 ? slide.EffectDelay : DefaultEffectInterval;
    }
    return total;
}

void TSlideShow::SetThemeName(const std::string& name) {
    // A name equal to the current one apart from letter case changes nothing: it does not rebuild
    // the bitmap and does not set Modified.
    if (SameText(name, FTheme.FileName))
        return;
    FTheme.FileName = name;
    FTheme.CreateBitmap();
    Modified = true;
}

bool TSlideShow::IsOpenGLMode() const {
    return std::any_of(FSlides.begin(), FSlides.end(), [](const auto& slide) {
        const TImageObject* image = slide->ImageObject();
        return image && image->EffectsObject().IsOpenGLMode();
    });
}

std::string TSlideShow::ProjectName() const {
    return FFileProject.empty() ? std::string(BuiltinText(kTextDefaultProjectName))
                                : ExtractFileTitle(FFileProject);
}

int TSlideShow::FadersEnabled() const {
    if (!FaderEnabled)
        return 0;
    if (!AutoMode)
        return 1;
    // In auto mode, a show that ends by exit or starts its music with the show gives 2; any other
    // auto-mode show gives 1.
    return EventEndShow == eesExit || BeginPlayMusic ? 2 : 1;
}

// Both sides are lower-cased, because FImageFiles stores lower-cased names.
bool TSlideShow::FoundImageInSlideShow(const std::string& fileName) const {
    const std::string lower = LowerCase(fileName);
    return std::find(FImageFiles.begin(), FImageFiles.end(), lower) != FImageFiles.end();
}

bool TSlideShow::DrawSlide(TBitmap32& bitmap, const TSlide* slide, int w, int h, bool preview,
                           bool drawTheme) const {
    // An empty drawer gives false without calling anything; otherwise the result is whatever the
    // drawer returns.
    return SlideDrawer() && SlideDrawer()(bitmap, *this, slide, w, h, preview, drawTheme);
}

bool TSlideShow::DrawSlide(TBitmap32& bitmap, int index, int w, int h, bool preview) const {
    return DrawSlide(bitmap, GetSlide(index), w, h, preview, true);
}

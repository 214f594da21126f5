// Edits that change every slide, the screen proportion and the auto-text object of a show.

#include "core/model/ImageObject.h"
#include "core/model/ProjectXmlValues.h"
#include "core/model/ScreenProportion.h"
#include "core/model/SlideShow.h"
#include "core/model/SlideShowObserver.h"
#include "core/model/TransitionTables.h"
#include "core/util/basics/Numbers.h"
#include "core/util/basics/Random.h"
#include "core/util/language/AutoText.h"
#include "core/util/language/BuiltinTexts.h"
#include "core/util/text/Strings.h"

// Screen proportion and auto text ----------------------------------------------------------

void TSlideShow::SetScreenProportion(TScreenProportion value) {
    // An equal proportion returns before any rescaling, so repeated calls cost nothing.
    if (FScreenProportion.Raw() == value)
        return;
    // k is the ratio of the new canvas height to the old one. With heights of 1080 and 720, k is
    // 0.667 and the auto-text template's height goes from 72 to 48; each slide then rescales its
    // objects by the same k.
    const double k =
        static_cast<double>(SlideCanvasSize(value).Y) / SlideCanvasSize(FScreenProportion).Y;
    FScreenProportion = value;
    FAutoText.Height = RoundInt(FAutoText.Height * k);
    for (const auto& slide : FSlides)
        slide->CalcPositions(k);
}

void TSlideShow::InitAutoTextObject() {
    AutoTextPosition = 0;
    FAutoText.FontName = "Arial";
    FAutoText.Height = 72;
    FAutoText.FontBold = FAutoText.FontItalic = FAutoText.FontUnderline = false;
    FAutoText.Angle = 0;
    FAutoText.Shadow = true;
    // Without any macros the template's text is left as it was.
    if (!AutoTextMacros.empty())
        FAutoText.Text =
            std::string(BuiltinText(kTextSlideNumber)) + "[&" + AutoTextMacros[0] + "]";
    FAutoText.BkgndStyle = bgColor;
    FAutoText.Color1 = 0xFFFFFF00;
    FAutoText.Color2 = 0xFFFFFFFF;
    FAutoText.TextureName.clear();
    FAutoText.DrawContur = true;
    FAutoText.ConturWidth = 2.0f;
    FAutoText.ColorContur = 0xFF7F7F7F;
    FAutoText.AlignHorz = aCenter;
}

void TSlideShow::PlaceAutoTextObject(TTextObject* object) const {
    if (!object)
        return;
    // Outside 0 .. 8 the object keeps its Top and alignment but still takes the template's style
    // below.
    if (AutoTextPosition >= 0 && AutoTextPosition <= 8) {
        // In 64 bits: the template's height comes from the project and may be any 32-bit value.
        const int64_t canvasHeight = SlideCanvasSize(FScreenProportion).Y;
        const int64_t fontHeight = FAutoText.Height;
        // Positions run in rows of three: position / 3 chooses the top (96 from the top, 96 above
        // the bottom, or centred) and position % 3 chooses centre, left or right. Position 5 gives
        // the bottom row aligned right, with Top = canvas height - font height - 96.
        const int32_t tops[] = {96, ClampToInt32(canvasHeight - fontHeight - 96),
                                ClampToInt32((canvasHeight - fontHeight) / 2)};
        const TAlignH aligns[] = {aCenter, aLeft, aRight};
        object->Top = tops[AutoTextPosition / 3];
        object->AlignHorz = aligns[AutoTextPosition % 3];
    }
    object->AutoText = true;
    object->FontName = FAutoText.FontName;
    object->Height = FAutoText.Height;
    object->FontBold = FAutoText.FontBold;
    object->FontItalic = FAutoText.FontItalic;
    object->FontUnderline = FAutoText.FontUnderline;
    object->Angle = FAutoText.Angle;
    object->Shadow = FAutoText.Shadow;
    object->Text = FAutoText.Text;
    object->BkgndStyle = FAutoText.BkgndStyle;
    object->Color1 = FAutoText.Color1;
    object->Color2 = FAutoText.Color2;
    object->TextureName = FAutoText.TextureName;
    object->IndexGradient = FAutoText.IndexGradient;
    object->DrawContur = FAutoText.DrawContur;
    object->ConturWidth = FAutoText.ConturWidth;
    object->ColorContur = FAutoText.ColorContur;
}

void TSlideShow::UpdateSlideAutoText(TSlide& slide, bool addMissing) {
    const int found = slide.FoundAutoText();
    // An existing auto-text object is restyled while the feature is on and deleted when it is off.
    // A missing one is added only when the caller allows it and the feature is on.
    if (found >= 0) {
        if (AutoTextEnabled)
            PlaceAutoTextObject(slide.TextAt(found));
        else
            slide.DeleteObject(found);
    } else if (addMissing && AutoTextEnabled) {
        auto text = std::make_unique<TTextObject>();
        PlaceAutoTextObject(text.get());
        slide.AddObject(std::move(text));
    }
}

void TSlideShow::UpdateAutoText(int slideIndex, bool ignoreAutoText) {
    // For a valid index, addMissing is true whatever ignoreAutoText says. Any other index, such as
    // -1, walks every slide and passes ignoreAutoText on as addMissing.
    if (TSlide* slide = GetSlide(slideIndex)) {
        UpdateSlideAutoText(*slide, true);
        return;
    }
    for (const auto& each : FSlides)
        UpdateSlideAutoText(*each, ignoreAutoText);
}

// Transitions and times ----------------------------------------------------------------------

namespace {

void SetTransition(TSlide& slide, int32_t effect, int32_t mask, bool twoPasses) {
    slide.EffectMask = mask;
    slide.Effect2Passes = twoPasses;
    slide.SetEffectIndex(effect);
}

} // namespace

void TSlideShow::SetEffect(int index, int32_t effect, int32_t mask, bool twoPasses) {
    TSlide* slide = GetSlide(index);
    if (!slide)
        return;
    SetTransition(*slide, effect, mask, twoPasses);
    NotifySlideChanged(*slide);
    Modified = true;
}

// A negative effect leaves every slide unchanged; this bulk edit does not set Modified.
void TSlideShow::ApplyEffectOnAllSlides(int32_t effect, bool twoPasses, int32_t mask) {
    if (effect < 0)
        return;
    for (const auto& slide : FSlides) {
        SetTransition(*slide, effect, mask, twoPasses);
        NotifySlideChanged(*slide);
    }
}

void TSlideShow::ApplyRandomTransitions() {
    GlobalRandom().Randomize();
    for (const auto& slide : FSlides) {
        int32_t effect, mask = -1;
        // With a theme, CheckTransitionIndex(-1) chooses the transition. Without one, Random(2)
        // sends a slide either to a random index from Random(KCutTransition) or to the mask
        // transition with a mask from Random(44).
        if (!ThemeName().empty()) {
            effect = CheckTransitionIndex(-1);
            if (effect == KMaskTransition)
                mask = RandomMaskChoice();
        } else if (GlobalRandom().Random(2) == 0) {
            effect = GlobalRandom().Random(KCutTransition);
        } else {
            effect = KMaskTransition;
            mask = GlobalRandom().Random(44);
        }
        SetTransition(*slide, effect, mask, false);
        NotifySlideChanged(*slide);
    }
}

// It sends nothing to the link and does not set Modified.
void TSlideShow::ReplaceThemeEffects() {
    for (const auto& slide : FSlides)
        ThemeTransitionRule(*slide);
}

void TSlideShow::SetDefaultTimeOnAllSlides() {
    for (const auto& slide : FSlides) {
        // -1 is not positive, so GetDurationShow uses DefaultInterval for these slides.
        slide->TimeDelay = -1;
        NotifySlideChanged(*slide);
    }
}

void TSlideShow::SetDefaultEffectTimeOnAllSlides() {
    for (const auto& slide : FSlides) {
        // Cut transitions get their fixed time; every other slide goes back to
        // DefaultEffectInterval.
        slide->EffectDelay = slide->EffectIndex() == KCutTransition ? KCutTransitionTime : -1;
        NotifySlideChanged(*slide);
    }
}

void TSlideShow::SyncMusic() {
    if (FSlides.empty())
        return;
    // Summed as doubles: the cut points come from the project and may be any 64-bit values,
    // whose differences and sums no integer holds; the intervals are held to the longest time a
    // project holds, as when read.
    double total = 0;
    for (const auto& track : FTracks)
        total +=
            static_cast<double>(track->Params.CutEnd) - static_cast<double>(track->Params.CutBegin);
    // Two tracks cut to 60000 and 30000 ms over 3 slides give 30000 per slide, that is 22500
    // display and 7500 transition. Without tracks both defaults become 0.
    const double perSlide = total / CountSlides();
    const auto toInterval = [](double ms) {
        return int32_t(std::clamp<int64_t>(Round(ms), -KMaxTimeInterval, KMaxTimeInterval));
    };
    DefaultInterval = toInterval(perSlide * 0.75);
    DefaultEffectInterval = toInterval(perSlide * 0.25);
    // The slides go back to the defaults, so their total duration follows the new values.
    SetDefaultTimeOnAllSlides();
    SetDefaultEffectTimeOnAllSlides();
}

// Theme and picture placement ----------------------------------------------------------------

void TSlideShow::ApplyThemeOnAllSlides() {
    for (const auto& slide : FSlides) {
        slide->DeleteObject(slide->FindObject(sotTheme));
        slide->ThemeEnabled = true;
    }
}

void TSlideShow::StretchAllSlides(bool ignoreUserPositions) {
    Modified = true;
    // Stretch mode also makes pictures added later cover the canvas (see NewPictureSlide).
    FStretchMode = true;
    for (const auto& slide : FSlides) {
        TImageObject* image = slide->ImageObject();
        // A picture the user placed keeps its place unless ignoreUserPositions is set; a stretched
        // picture loses its user position.
        if (image && (!image->UserPosition || ignoreUserPositions)) {
            image->Stretch = true;
            image->UserPosition = false;
        }
    }
}

// Unlike StretchAllSlides, every picture is changed, and every user position is dropped.
void TSlideShow::FitAllSlides() {
    Modified = true;
    FStretchMode = false;
    for (const auto& slide : FSlides) {
        if (TImageObject* image = slide->ImageObject()) {
            image->Stretch = false;
            image->UserPosition = false;
        }
    }
}

// Storyboard refreshes -----------------------------------------------------------------------

void TSlideShow::RepaintSlideVideoLine(int index, bool /*repaintEffect*/) {
    if (FTimeLine && GetSlide(index))
        FTimeLine->SlideChanged(index);
}

void TSlideShow::UpdatePictureInSlides(const std::string& pictureName) {
    if (!FTimeLine)
        return;
    // The names are matched against the lower-cased entries of FImageFiles.
    const std::string lower = LowerCase(pictureName);
    for (int i = 0; i < CountSlides(); ++i)
        if (FImageFiles[i] == lower)
            RepaintSlideVideoLine(i, false);
    FTimeLine->PicturesUpdated();
}

void TSlideShow::UpdateFromTimeLine() {
    // Modified is set even when there is no link or the link's order is rejected.
    Modified = true;
    if (!FTimeLine)
        return;
    // The order is taken only if it is a permutation of this show's slides. For example, the order
    // C, A, B over slides A, B, C gives from = 2, 0, 1.
    const std::vector<const TSlide*> order = FTimeLine->SlideOrder();
    if (int(order.size()) != CountSlides())
        return;
    // Only a true reordering of this show's slides is taken; anything else leaves them as they are.
    std::vector<int> from;
    std::vector<bool> taken(FSlides.size(), false);
    for (const TSlide* slide : order) {
        const int index = IndexOf(slide);
        if (index < 0 || taken[index])
            return;
        taken[index] = true;
        from.push_back(index);
    }
    std::vector<std::unique_ptr<TSlide>> slides;
    std::vector<std::string> files;
    // Slides and file entries are moved in the same order, so the two lists stay aligned; Renumber
    // then gives each slide its new position.
    for (const int index : from) {
        slides.push_back(std::move(FSlides[index]));
        files.push_back(std::move(FImageFiles[index]));
    }
    FSlides = std::move(slides);
    FImageFiles = std::move(files);
    Renumber(0);
}

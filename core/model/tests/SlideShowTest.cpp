/*
 * Tests for TSlideShow's core behaviour: constructor and NewProject defaults, the theme transition
 * rule seeded through GlobalRandom, the slide and track lists, missing-file messages, show
 * duration, names, faders, drawing and observer calls. The slide and track tests trace one list
 * through a sequence of index-checked calls, so each step's result depends on the ones before it.
 * Global hooks (the theme frame loader, slide drawer and message sink) are installed for a test
 * and reset at its end so later tests see the default behaviour.
 */
#include "core/model/SlideShow.h"

#include <gtest/gtest.h>

#include "core/model/ImageObject.h"
#include "core/model/ScreenProportion.h"
#include "core/model/SlideShowObserver.h"
#include "core/model/TransitionTables.h"
#include "core/util/basics/Random.h"
#include "core/util/language/AutoText.h"
#include "core/util/language/MessageBox.h"
#include "core/util/text/Strings.h"
#include "platform/gr32/Bitmap32.h"
#include "tests/TestSupport.h"

namespace {

// Builds a slide with the given effect, mask and two-pass flag plus an image object, so the tests
// can feed AddSlide chosen transitions.
std::unique_ptr<TSlide> SlideWith(int32_t effect, int32_t mask = -1, bool twoPasses = false) {
    auto slide = std::make_unique<TSlide>();
    slide->SetEffectIndex(effect);
    slide->EffectMask = mask;
    slide->Effect2Passes = twoPasses;
    slide->AddObject(std::make_unique<TImageObject>());
    return slide;
}

// Builds an effect-3 slide with explicit slide and effect times; -1 means the show's default is
// used.
std::unique_ptr<TSlide> SlideTimed(int32_t time, int32_t effectTime) {
    auto slide = SlideWith(3);
    slide->TimeDelay = time;
    slide->EffectDelay = effectTime;
    return slide;
}

TEST(SlideShow, ConstructorAndNewProjectDefaults) {
    InitAutoTextMacros();
    TSlideShow show;
    EXPECT_EQ(show.DefaultInterval, 3000);
    EXPECT_EQ(show.DefaultEffectInterval, 2000);
    EXPECT_EQ(show.GradientStyle.Value(), gsButterfly);
    EXPECT_EQ(show.FaderIn, 0);
    EXPECT_EQ(show.ImageBorderWidth, 10);
    EXPECT_EQ(show.OpenGLResampler.Value(), rtDraft);
    EXPECT_EQ(show.ScreenProportion().Value(), sp4_3) << "no screen is known here";
    EXPECT_EQ(show.Theme().FrameLocation, MakeFloatRect(0, 0, 1, 1));
    EXPECT_TRUE(show.EffectsObject().IsDefault);
    const TTextObject& templ = show.AutoText();
    EXPECT_EQ(templ.Text, "Слайд №[&SlideNum]");
    EXPECT_EQ(templ.Height, 72);
    EXPECT_EQ(templ.AlignHorz.Value(), aCenter);
    EXPECT_EQ(templ.Color2, 0xFFFFFFFFu);
    EXPECT_TRUE(templ.DrawContur);
    EXPECT_FLOAT_EQ(templ.ConturWidth, 2.0f);
    EXPECT_EQ(templ.ColorContur, 0xFF7F7F7Fu);

    // Changes made before NewProject show which settings it resets: the theme name, the position
    // code and the template height. The resampler and the template's Left survive.
    show.OpenGLResampler = rtKernel;
    show.AutoTextPosition = 5;
    show.AutoText().Left = 33;
    show.AutoText().Height = 10;
    show.SetThemeName("frame.png");
    show.AddSlide(SlideWith(3), false);
    show.NewProject();
    EXPECT_EQ(show.CountSlides(), 0);
    EXPECT_EQ(show.ThemeName(), "");
    EXPECT_TRUE(show.Modified) << "clearing the theme counts as a change";
    EXPECT_EQ(show.GradientStyle.Value(), gsDiagonalRB);
    EXPECT_EQ(show.FaderIn, 3000);
    EXPECT_EQ(show.FaderOut, 3000);
    EXPECT_EQ(show.OpenGLResampler.Value(), rtKernel) << "kept";
    EXPECT_EQ(show.AutoTextPosition, 0);
    EXPECT_EQ(show.AutoText().Left, 33) << "the template keeps its place";
    EXPECT_EQ(show.AutoText().Height, 72);
}

TEST(SlideShow, ThemeTransitionRule) {
    const struct {
        const char* name;
        int32_t effect, mask;
        bool twoPasses;
        uint32_t seed;
        int32_t wantEffect, wantMask;
        bool wantTwoPasses;
        int32_t wantDelay;
    } cases[] = {
        {"the mask transition is kept whole", KMaskTransition, 7, true, 5, KMaskTransition, 7, true,
         -1},
        {"a listed transition stays", 12, 4, true, 5, 12, -1, false, -1},
        {"the cut stays with its time", KCutTransition, -1, true, 5, KCutTransition, -1, false,
         300},
        {"an unlisted one is drawn", 3, -1, false, 20, 28, -1, false, -1},
        {"drawn as the cut", 10, -1, false, 30, KCutTransition, -1, false, 300},
        {"drawn as the mask transition", 10, -1, false, 31, KMaskTransition, 34, false, -1},
    };
    // Each case reseeds GlobalRandom before AddSlide, so the drawn effects repeat from run to run.
    // The mask transition keeps its mask and two passes. A listed effect stays but loses its mask
    // and two passes. The cut keeps its 300 time.
    for (const auto& c : cases) {
        TSlideShow show;
        show.SetThemeName("frame.png");
        auto slide = SlideWith(c.effect, c.mask, c.twoPasses);
        GlobalRandom().SetSeed(c.seed);
        const int index = show.AddSlide(std::move(slide), false);
        const TSlide& added = *show.GetSlide(index);
        EXPECT_EQ(added.EffectIndex(), c.wantEffect) << c.name;
        EXPECT_EQ(added.EffectMask, c.wantMask) << c.name;
        EXPECT_EQ(added.Effect2Passes, c.wantTwoPasses) << c.name;
        EXPECT_EQ(added.EffectDelay, c.wantDelay) << c.name;
    }

    // Without a theme, AddSlide keeps the slide's effect and mask and does not draw a number, so
    // the seed is unchanged.
    TSlideShow plain; // no theme: no rule, no draws
    auto slide = SlideWith(3, 2, true);
    GlobalRandom().SetSeed(5);
    plain.AddSlide(std::move(slide), false);
    EXPECT_EQ(plain.GetSlide(0)->EffectIndex(), 3);
    EXPECT_EQ(plain.GetSlide(0)->EffectMask, 2);
    EXPECT_EQ(GlobalRandom().Seed(), 5u);
}

TEST(SlideShow, AddedSlidesTakeTheDefaultEffects) {
    TSlideShow show;
    show.EffectsObject().RotateEnabled = true;
    show.EffectsObject().RotateValue = 30;

    // A slide whose image effects are not marked default keeps them, while a default one takes a
    // copy of the show's effects and stays marked default.
    auto own = SlideWith(3);
    own->ImageObject()->EffectsObject().IsDefault = false;
    own->ImageObject()->FileName = "Photos/A.JPG";
    show.AddSlide(std::move(own), false);
    show.AddSlide(SlideWith(3), false);

    EXPECT_FALSE(show.GetSlide(0)->ImageObject()->EffectsObject().RotateEnabled);
    EXPECT_EQ(show.GetSlide(1)->ImageObject()->EffectsObject().RotateValue, 30);
    EXPECT_TRUE(show.GetSlide(1)->ImageObject()->EffectsObject().IsDefault);
    // ImageFiles lists lower-cased paths, with an empty entry for an image without a file. The
    // lookup ignores case but needs the whole path.
    EXPECT_EQ(show.ImageFiles(), (std::vector<std::string>{"photos/a.jpg", ""}));
    EXPECT_TRUE(show.FoundImageInSlideShow("PHOTOS/a.jpg"));
    EXPECT_FALSE(show.FoundImageInSlideShow("a.jpg"));
    EXPECT_TRUE(show.IsOpenGLMode());
    EXPECT_FALSE(TSlideShow().IsOpenGLMode());
}

TEST(SlideShow, SlideListKeepsPositionsAndFileNames) {
    TTestFolder folder;
    const std::string a = folder.Write("A.jpg", "x");
    const std::string b = folder.Write("b.jpg", "x");
    TSlideShow show;
    ASSERT_EQ(show.AddSlideImage(a), 0);
    ASSERT_EQ(show.AddSlideImage(b), 1);
    EXPECT_EQ(show.GetSlide(0)->Name, "A.jpg");
    EXPECT_TRUE(show.GetSlide(0)->ImageObject()->EffectsObject().IsDefault);
    // A file path cannot be inserted at the end index, while a built slide can. Trace: a,b → a,b,b
    // → a,b,b,X → move 0 to 3: b,b,X,a → delete 1: b,X,a.
    EXPECT_EQ(show.InsertSlide(2, a), -1) << "use AddSlide to append";
    EXPECT_EQ(show.InsertSlide(0, folder.Path() + "missing.jpg"), -1);
    EXPECT_EQ(show.InsertSlide(1, b), 1);
    EXPECT_EQ(show.InsertSlide(3, SlideWith(3)), 3) << "a built slide may go at the end";
    EXPECT_EQ(show.InsertSlide(9, SlideWith(3)), -1);
    EXPECT_EQ(show.InsertSlide(0, std::unique_ptr<TSlide>()), -1);
    show.MoveSlide(0, 3);
    show.MoveSlide(0, 7); // ignored
    EXPECT_TRUE(show.DeleteSlide(1));
    EXPECT_FALSE(show.DeleteSlide(3));

    const std::string lowerA = LowerCase(a), lowerB = LowerCase(b);
    EXPECT_EQ(show.ImageFiles(), (std::vector<std::string>{lowerB, "", lowerA}));
    // After the moves and deletions every slide still knows its own index and its parent show.
    for (int i = 0; i < show.CountSlides(); ++i) {
        EXPECT_EQ(show.GetSlide(i)->IndexSlide(), i);
        EXPECT_EQ(show.GetSlide(i)->Parent(), &show);
        EXPECT_EQ(show.IndexOf(show.GetSlide(i)), i);
    }
    EXPECT_EQ(show.IndexOf(nullptr), -1);
    EXPECT_EQ(show.GetSlide(3), nullptr);
}

TEST(SlideShow, MissingFilesAreReported) {
    TRecordingSink sink;
    TScopedMessageSink scope(sink);
    TSlideShow show;
    const TSoundParams gone{"/nowhere/song.mp3", 1, 0, 1};
    // Four of the five calls post an error: the null slide, the missing image and both track
    // calls. The track messages append the file name after CRLF, empty for the null track.
    // InsertTrack fails silently.
    EXPECT_EQ(show.AddSlide(nullptr, true), -1);
    EXPECT_EQ(show.AddSlideImage("/nowhere/p.jpg"), -1);
    EXPECT_EQ(show.AddTrack(&gone), -1);
    EXPECT_EQ(show.AddTrack(nullptr), -1);
    EXPECT_FALSE(show.InsertTrack(0, &gone)) << "without a message";
    ASSERT_EQ(sink.Messages.size(), 4u);
    EXPECT_EQ(sink.Messages[0].Text, "Файл не найден или не может быть открыт!");
    EXPECT_EQ(sink.Messages[0].Flags, mbIconError);
    EXPECT_EQ(sink.Messages[2].Text,
              "Файл не найден или не может быть открыт!\r\n/nowhere/song.mp3");
    EXPECT_EQ(sink.Messages[3].Text, "Файл не найден или не может быть открыт!\r\n");
    EXPECT_EQ(show.CountSlides() + show.CountTracks(), 0);
}

TEST(SlideShow, TrackList) {
    TTestFolder folder;
    const TSoundParams a{folder.Write("a.mp3", "x"), 1000, 0, 1000};
    const TSoundParams b{folder.Write("b.mp3", "x"), 2000, 100, 1900};
    TSlideShow show;
    // Trace: [a] → [a,b] → index -3 clamps to the front: [b,a,b] → duplicate 1: [b,a,a,b] → move 0
    // to 3: [a,a,b,b] → delete 0: [a,b,b].
    EXPECT_EQ(show.AddTrack(&a), 0);
    EXPECT_TRUE(show.InsertTrack(1, &b)) << "at the end: appended";
    EXPECT_TRUE(show.InsertTrack(-3, &b)) << "before the start: first";
    show.Modified = false;
    // Duplicating a track does not set Modified.
    EXPECT_TRUE(show.DuplicateTrack(1));
    EXPECT_FALSE(show.Modified);
    EXPECT_FALSE(show.DuplicateTrack(4));
    EXPECT_TRUE(show.MoveTrack(0, 3));
    EXPECT_FALSE(show.MoveTrack(0, 4));
    EXPECT_TRUE(show.DeleteTrack(0));
    EXPECT_FALSE(show.DeleteTrack(-1));
    std::vector<std::string> names;
    for (int i = 0; i < show.CountTracks(); ++i)
        names.push_back(show.GetTrack(i)->Params.FileName);
    EXPECT_EQ(names, (std::vector<std::string>{a.FileName, b.FileName, b.FileName}));
    EXPECT_EQ(show.GetTrack(1)->Params.CutBegin, 100);
    EXPECT_EQ(show.GetTrack(3), nullptr);
    show.ClearMusic();
    EXPECT_EQ(show.CountTracks(), 0);
}

TEST(SlideShow, DurationOfTheShow) {
    TSlideShow show;
    show.DefaultInterval = 3000;
    show.DefaultEffectInterval = 2000;
    // Slide 0's -1 time and 0 effect time both take the defaults, so slide 1 starts at 3000+2000 =
    // 5000, and the whole show is 5000+5000+700 = 10700. An index of -1 or past the end gives the
    // whole show.
    show.AddSlide(SlideTimed(-1, 0), false);
    show.AddSlide(SlideTimed(5000, 700), false);
    EXPECT_EQ(show.GetDurationShow(0), 0);
    EXPECT_EQ(show.GetDurationShow(1), 5000);
    EXPECT_EQ(show.GetDurationShow(-1), 10700);
    EXPECT_EQ(show.GetDurationShow(9), 10700);

    // Three 2,000,000,000 ms slides sum to 6,000,000,000, past the range of a 32-bit int, so the
    // total must be computed in a wider type.
    TSlideShow big; // beyond 32 bits
    big.DefaultEffectInterval = 0;
    for (int i = 0; i < 3; ++i)
        big.AddSlide(SlideTimed(2'000'000'000, 0), false);
    EXPECT_EQ(big.GetDurationShow(-1), 6'000'000'000);
}

TEST(SlideShow, NamesAndTheme) {
    TSlideShow show;
    EXPECT_EQ(show.ProjectName(), "Проект1");

    int loads = 0;
    // The loader counts frame loads: the first name loads once, a name equal but for letter case
    // is ignored, and an empty name loads nothing.
    SetThemeFrameLoader([&loads](TThemeObject&) { ++loads; });
    show.Modified = false;
    show.SetThemeName("Frames/Gold.png");
    EXPECT_TRUE(show.Modified);
    show.SetThemeName("FRAMES/gold.PNG");
    EXPECT_EQ(show.ThemeName(), "Frames/Gold.png")
        << "the same name in other letters changes nothing";
    EXPECT_EQ(loads, 1);
    show.SetThemeName("");
    EXPECT_EQ(loads, 1) << "an empty name frees the frame";
    SetThemeFrameLoader(nullptr);
}

TEST(SlideShow, FadersEnabled) {
    const struct {
        bool fader, autoMode;
        TEventEndShow end;
        bool beginPlay;
        int want;
    } cases[] = {
        {false, true, eesExit, true, 0},   {true, false, eesExit, true, 1},
        {true, true, eesExit, false, 2},   {true, true, eesReplay, true, 2},
        {true, true, eesReplay, false, 1}, {true, true, eesConfirmUser, false, 1},
    };
    // The streamed index of each case is printed so a failure names its row.
    for (const auto& c : cases) {
        TSlideShow show;
        show.FaderEnabled = c.fader;
        show.AutoMode = c.autoMode;
        show.EventEndShow = c.end;
        show.BeginPlayMusic = c.beginPlay;
        EXPECT_EQ(show.FadersEnabled(), c.want) << &c - cases;
    }
    TSlideShow odd;
    odd.FaderEnabled = true;
    // A stored end-of-show value outside the known ones gives the same result as eesExit.
    odd.EventEndShow = TEventEndShowValue::FromStored(7);
    EXPECT_EQ(odd.FadersEnabled(), 2) << "an unknown end acts as exit";
}

TEST(SlideShow, DrawingGoesThroughTheInstalledDrawer) {
    TSlideShow show;
    show.AddSlide(SlideWith(3), false);
    TBitmap32 target;
    TBitmap32* bitmap = &target;
    // With no drawer installed, DrawSlide returns false. An index past the end passes a null slide
    // to the drawer, and the slide-pointer form forwards its drawTheme flag, which this drawer
    // returns.
    EXPECT_FALSE(show.DrawSlide(*bitmap, 0, 10, 10, true));
    std::vector<const TSlide*> drawn;
    SetSlideDrawer(
        [&](TBitmap32&, const TSlideShow&, const TSlide* slide, int, int, bool, bool drawTheme) {
            drawn.push_back(slide);
            return drawTheme;
        });
    EXPECT_TRUE(show.DrawSlide(*bitmap, 0, 10, 10, true));
    EXPECT_TRUE(show.DrawSlide(*bitmap, 5, 10, 10, true));
    EXPECT_FALSE(show.DrawSlide(*bitmap, show.GetSlide(0), 10, 10, true, false));
    EXPECT_EQ(drawn, (std::vector<const TSlide*>{show.GetSlide(0), nullptr, show.GetSlide(0)}));
    SetSlideDrawer(nullptr);
}

TEST(SlideShow, ObserverSeesListChanges) {
    struct TLog : ISlideShowObserver {
        std::string Calls;
        void SlideAdded(int i) override { Calls += "+" + std::to_string(i); }
        void SlideDeleted(int i) override { Calls += "-" + std::to_string(i); }
        void SlideMoved(int a, int b) override {
            Calls += "m" + std::to_string(a) + std::to_string(b);
        }
        void SlidesCleared() override { Calls += "c"; }
        void SlideChanged(int i) override { Calls += "*" + std::to_string(i); }
        void SlideDetailsChanged(int i) override { Calls += "~" + std::to_string(i); }
    } log;
    TSlideShow show;
    show.SetTimeLine(&log);
    show.AddSlide(SlideWith(3), false);
    show.AddSlide(SlideWith(3), false);
    show.GetSlide(1)->SetEffectIndex(45);
    show.MoveSlide(1, 0);
    show.DeleteSlide(1);
    show.ClearSlides();
    // Two adds, a details change from slide 1's new effect index, a move from 1 to 0, a delete of
    // 1 and a clear, in call order.
    EXPECT_EQ(log.Calls, "+0+1~1m10-1c");
}

} // namespace

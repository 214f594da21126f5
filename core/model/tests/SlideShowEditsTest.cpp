/*
 * Tests for TSlideShow edits that touch many slides at once: auto-text placement, rescaling on a
 * change of screen proportion, transitions, music sync, picture fitting and themes. Each test
 * builds a show from picture slides made by the helpers below, with the image object at index 0
 * and any added object after it. It then applies one group of edits and checks object fields,
 * slide timing and the Modified flag. Cases that must leave Modified false clear it first, so a
 * stray change shows up.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/model/ImageObject.h"
#include "core/model/SlideShow.h"
#include "core/model/TextObject.h"
#include "core/model/ThemeObject.h"
#include "core/model/TransitionTables.h"

namespace {

// Builds a slide holding only an image object; userPosition marks the picture as placed by the
// user, which StretchAllSlides(false) keeps.
std::unique_ptr<TSlide> PictureSlide(bool userPosition = false) {
    auto slide = std::make_unique<TSlide>();
    auto image = std::make_unique<TImageObject>();
    image->UserPosition = userPosition;
    slide->AddObject(std::move(image));
    return slide;
}

// Builds an auto-text object with a Left of 40 and a Width of 500, values distinct enough to show
// later whether placement overwrote them.
std::unique_ptr<TTextObject> AutoTextObject() {
    auto text = std::make_unique<TTextObject>();
    text->AutoText = true;
    text->Left = 40;
    text->Width = 500;
    return text;
}

// Counts slides that hold an auto-text object, using FoundAutoText's negative result as "none" and
// adding the bool as 0 or 1.
int AutoTextCount(const TSlideShow& show) {
    int count = 0;
    for (int i = 0; i < show.CountSlides(); ++i)
        count += show.GetSlide(i)->FoundAutoText() >= 0;
    return count;
}

TEST(SlideShowEdits, UpdateAutoText) {
    TSlideShow show;
    show.AddSlide(PictureSlide(), false);
    show.AddSlide(PictureSlide(), false);
    show.GetSlide(1)->AddObject(AutoTextObject());
    show.AutoTextEnabled = true;
    show.AutoText().Text = "[&SlideNum]";

    // An index of -1 with false only refreshes slides that already carry auto text, copying the
    // template's text into them; slide 0 has none and stays bare.
    show.UpdateAutoText(-1, false);
    EXPECT_EQ(AutoTextCount(show), 1) << "existing objects are placed, none added";
    const auto* placed = static_cast<TTextObject*>(show.GetSlide(1)->GetObject(1));
    EXPECT_EQ(placed->Text, "[&SlideNum]");
    EXPECT_EQ(placed->Left, 40) << "left and width stay";
    EXPECT_EQ(placed->Width, 500);

    // A non-negative index adds auto text to that one slide even with the second argument false.
    show.UpdateAutoText(0, false);
    EXPECT_EQ(AutoTextCount(show), 2) << "a slide named by index gets one";

    show.AddSlide(PictureSlide(), false);
    // With true and -1, each slide lacking auto text gets one, so the new third slide is filled
    // too.
    show.UpdateAutoText(-1, true);
    EXPECT_EQ(AutoTextCount(show), 3);

    // When the feature is off, the same call strips the auto-text objects, and slide 0 is left
    // with just its image.
    show.AutoTextEnabled = false;
    show.UpdateAutoText(-1, true);
    EXPECT_EQ(AutoTextCount(show), 0) << "feature off: every auto-text object goes";
    EXPECT_EQ(show.GetSlide(0)->GetCountObjects(), 1);
}

TEST(SlideShowEdits, AutoTextPositions) {
    const struct {
        int code, fontHeight, top;
        TAlignH align;
    } cases[] = {
        {0, 72, 96, aCenter},    {1, 72, 96, aLeft},  {2, 72, 96, aRight},
        {3, 72, 732, aCenter},   {4, 72, 732, aLeft}, {5, 72, 732, aRight},
        {6, 72, 414, aCenter},   {7, 71, 414, aLeft}, {8, 72, 414, aRight},
        {6, 1001, -50, aCenter}, // div cuts toward zero
        {9, 72, 7, aJustify},    // no such place: top and alignment stay
        {-1, 72, 7, aJustify},
    };
    for (const auto& c : cases) {
        TSlideShow show;
        show.SetScreenProportion(sp16_9);
        show.AutoText().Height = c.fontHeight;
        show.AutoTextEnabled = true;
        show.AutoTextPosition = c.code;
        auto slide = PictureSlide();
        auto text = AutoTextObject();
        text->Top = 7;
        text->AlignHorz = aJustify;
        slide->AddObject(std::move(text));
        // AddSlide with true places the slide's existing auto-text object, which is why no
        // separate update call is made.
        show.AddSlide(std::move(slide), true);
        const auto* placed = static_cast<TTextObject*>(show.GetSlide(0)->GetObject(1));
        EXPECT_EQ(placed->Top, c.top) << c.code;
        EXPECT_EQ(placed->AlignHorz.Value(), c.align) << c.code;
        EXPECT_EQ(placed->Height, c.fontHeight);
    }
}

// Going from 4:3 to 16:9 keeps Left but scales the vertical values and widths by 3/4: Top 400→300,
// Width 800→600, Height 200→150, the image's 400 width → 300 and the template's 72 height → 54.
TEST(SlideShowEdits, ScreenProportionRescales) {
    TSlideShow show;
    show.SetScreenProportion(sp4_3);
    auto slide = PictureSlide(true);
    slide->ImageObject()->Top = 100;
    slide->ImageObject()->Width = slide->ImageObject()->Height = 400;
    auto text = std::make_unique<TTextObject>();
    text->Left = 100;
    text->Top = 400;
    text->Width = 800;
    text->Height = 200;
    slide->AddObject(std::move(text));
    show.AddSlide(std::move(slide), false);
    show.Modified = false;

    show.SetScreenProportion(sp16_9);
    const auto* t = static_cast<TTextObject*>(show.GetSlide(0)->GetObject(1));
    EXPECT_EQ((std::array{t->Left, t->Top, t->Width, t->Height}), (std::array{100, 300, 600, 150}));
    EXPECT_EQ(show.GetSlide(0)->ImageObject()->Width, 300);
    EXPECT_EQ(show.AutoText().Height, 54);
    // The rescale does not set Modified, and a second call with the same proportion leaves the
    // objects untouched.
    EXPECT_FALSE(show.Modified);
    show.SetScreenProportion(sp16_9);
    EXPECT_EQ(t->Top, 300) << "an equal value changes nothing";
}

TEST(SlideShowEdits, TransitionsOfEverySlide) {
    TSlideShow show;
    for (int i = 0; i < 3; ++i)
        show.AddSlide(PictureSlide(), false);
    // The -1 effect with a mask of 4 is followed by the cut for every slide; each slide then
    // carries the cut's fixed 300 effect time.
    show.ApplyEffectOnAllSlides(-1, true, 4);
    show.ApplyEffectOnAllSlides(KCutTransition, false, -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(show.GetSlide(i)->EffectDelay, 300);

    show.Modified = false;
    // Slide index 3 is past the last of three slides, so nothing changes and Modified stays false.
    show.SetEffect(3, 7, 1, true);
    EXPECT_FALSE(show.Modified);
    // Switching slide 1 to the mask transition stores the mask and two-pass flag and resets its
    // effect time to -1.
    show.SetEffect(1, KMaskTransition, 5, true);
    EXPECT_TRUE(show.Modified);
    EXPECT_EQ(show.GetSlide(1)->EffectMask, 5);
    EXPECT_TRUE(show.GetSlide(1)->Effect2Passes);
    EXPECT_EQ(show.GetSlide(1)->EffectDelay, -1) << "leaving the cut";

    // Resetting effect times leaves the cut slide at 300 and the others at -1.
    show.SetDefaultEffectTimeOnAllSlides();
    EXPECT_EQ(show.GetSlide(0)->EffectDelay, 300);
    EXPECT_EQ(show.GetSlide(1)->EffectDelay, -1);
}

TEST(SlideShowEdits, RandomTransitions) {
    // MaskChoiceTable holds values one above a slide's EffectMask, hence the +1 before the lookup.
    const auto isMask = [](int32_t mask) {
        return std::find(MaskChoiceTable.begin(), MaskChoiceTable.end(), mask + 1) !=
               MaskChoiceTable.end();
    };
    // With a theme, draws come only from RandomTransitionTable, and the mask transition takes a
    // mask from MaskChoiceTable. Without one, any effect from 0 to 44 or mask from 0 to 43 may
    // come. Either way two-pass is cleared and the time is 300 for the cut, else -1. 200 slides
    // make a miss of a range likely to show.
    for (const bool themed : {false, true}) {
        TSlideShow show;
        show.SetThemeName(themed ? "frame.png" : "");
        for (int i = 0; i < 200; ++i)
            show.AddSlide(PictureSlide(), false);
        show.ApplyRandomTransitions();
        for (int i = 0; i < show.CountSlides(); ++i) {
            const TSlide& s = *show.GetSlide(i);
            EXPECT_FALSE(s.Effect2Passes);
            if (themed) {
                EXPECT_NE(std::find(RandomTransitionTable.begin(), RandomTransitionTable.end(),
                                    s.EffectIndex()),
                          RandomTransitionTable.end());
                EXPECT_TRUE(s.EffectIndex() == KMaskTransition ? isMask(s.EffectMask)
                                                               : s.EffectMask == -1);
            } else if (s.EffectIndex() == KMaskTransition) {
                EXPECT_TRUE(s.EffectMask >= 0 && s.EffectMask <= 43) << s.EffectMask;
            } else {
                EXPECT_TRUE(s.EffectIndex() >= 0 && s.EffectIndex() <= 44);
                EXPECT_EQ(s.EffectMask, -1);
            }
            EXPECT_EQ(s.EffectDelay, s.EffectIndex() == KCutTransition ? 300 : -1);
        }
    }

    TSlideShow unthemed; // the rule runs whether or not there is a theme
    auto slide = PictureSlide();
    slide->SetEffectIndex(3);
    unthemed.AddSlide(std::move(slide), false);
    // ReplaceThemeEffects runs the theme rule on a show without a theme too, so effect 3, which
    // the tests treat as unlisted, is redrawn.
    unthemed.ReplaceThemeEffects();
    EXPECT_NE(unthemed.GetSlide(0)->EffectIndex(), 3);
}

TEST(SlideShowEdits, SyncMusic) {
    TSlideShow show;
    show.DefaultInterval = 1;
    show.DefaultEffectInterval = 2;
    // With no slides, SyncMusic leaves both default intervals as they were.
    show.SyncMusic();
    EXPECT_EQ(show.DefaultInterval, 1) << "no slides: nothing";
    EXPECT_EQ(show.DefaultEffectInterval, 2);

    // Tracks are appended straight from a project, whose files need not exist here.
    show.LoadFromText("<?xml?><LumivoProject><MusicTrack><Type>3</Type><CutBegin>5000</"
                      "CutBegin><CutEnd>65000</CutEnd>"
                      "</MusicTrack><MusicTrack><Type>3</Type><CutEnd>40000</CutEnd></MusicTrack></"
                      "LumivoProject>",
                      "", smxFileProject);
    // Track lengths come from the cut points: 65000−5000 = 60000 and 40000−0 = 40000, 100000 ms in
    // all.
    ASSERT_EQ(show.CountTracks(), 2);
    for (int i = 0; i < 10; ++i) {
        auto slide = PictureSlide();
        slide->SetEffectIndex(i == 0 ? KCutTransition : 3);
        slide->TimeDelay = slide->EffectDelay = 900;
        show.AddSlide(std::move(slide), false);
    }
    // 100000 ms over 10 slides is 10000 each, split 7500 for the slide and 2500 for the
    // transition. Per-slide times go back to -1, except the cut's effect time of 300.
    show.SyncMusic();
    EXPECT_EQ(show.DefaultInterval, 7500);
    EXPECT_EQ(show.DefaultEffectInterval, 2500);
    EXPECT_EQ(show.GetSlide(0)->EffectDelay, 300);
    EXPECT_EQ(show.GetSlide(1)->EffectDelay, -1);
    EXPECT_EQ(show.GetSlide(1)->TimeDelay, -1);
}

TEST(SlideShowEdits, PicturePlacementAndTheme) {
    TSlideShow show;
    show.AddSlide(PictureSlide(false), false);
    show.AddSlide(PictureSlide(true), false);
    show.GetSlide(1)->AddObject(std::make_unique<TThemeObject>());
    show.GetSlide(1)->AddObject(std::make_unique<TThemeObject>());
    show.GetSlide(1)->ThemeEnabled = false;

    // Without force, only pictures not placed by the user are stretched; with force, every picture
    // is stretched and UserPosition is cleared.
    show.StretchAllSlides(false);
    EXPECT_TRUE(show.IsStretchMode());
    EXPECT_TRUE(show.GetSlide(0)->ImageObject()->Stretch);
    EXPECT_FALSE(show.GetSlide(1)->ImageObject()->Stretch) << "the user's place is kept";
    show.StretchAllSlides(true);
    EXPECT_TRUE(show.GetSlide(1)->ImageObject()->Stretch);
    EXPECT_FALSE(show.GetSlide(1)->ImageObject()->UserPosition);
    show.FitAllSlides();
    EXPECT_FALSE(show.IsStretchMode());
    EXPECT_FALSE(show.GetSlide(0)->ImageObject()->Stretch);

    // Slide 1 had an image and two theme objects; applying the theme removes one of them and turns
    // the theme back on.
    show.ApplyThemeOnAllSlides();
    EXPECT_EQ(show.GetSlide(1)->GetCountObjects(), 2) << "only the first marker goes";
    EXPECT_TRUE(show.GetSlide(1)->ThemeEnabled);

    show.Modified = false;
    // Neither updating a picture name that no slide uses nor repainting a video line marks the
    // show changed, while UpdateFromTimeLine does.
    show.UpdatePictureInSlides("x.jpg");
    show.RepaintSlideVideoLine(0, true);
    EXPECT_FALSE(show.Modified);
    show.UpdateFromTimeLine();
    EXPECT_TRUE(show.Modified);
}

} // namespace

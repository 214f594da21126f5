/*
 * Drives a TSlideShow linked to the storyboard's timeline through TSlideShowTimeLine. It checks
 * that slide, effect, time and track edits on the show appear on the frames and tracks, that
 * storyboard reorders flow back through UpdateFromTimeLine, and that the link detaches when
 * destroyed. The fixture replaces slide drawing with a stub that fills each thumbnail with the
 * slide's index and records every requested size, so tests can read which slide a frame shows and
 * count redraws.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/model/ImageObject.h"
#include "core/model/SlideShow.h"
#include "core/model/TextObject.h"
#include "storyboard/SlideShowTimeLine.h"
#include "storyboard/tests/StoryboardFixture.h"
#include "tests/TestSupport.h"

using namespace sbtest;

namespace {

// A show whose slides "draw" as one colour each, the slide's index in the blue channel.
struct TLinked : TStoryboard {
    TSlideShow Show;
    TTestFolder Folder;
    // Each size the drawer was asked for, in call order; a test compares the length before and
    // after an edit to see whether slides were drawn again.
    std::vector<TPoint> DrawnSizes;
    TLinked() {
        // The drawer stays installed for the fixture's life and is removed in the destructor, so
        // no later test sees this lambda or its captured this.
        SetSlideDrawer([this](TBitmap32& bitmap, const TSlideShow&, const TSlide* slide, int w,
                              int h, bool preview, bool) {
            // Every draw the link requests is expected to be a preview.
            EXPECT_TRUE(preview);
            DrawnSizes.push_back({w, h});
            if (!bitmap.SetSize(w, h))
                return false;
            // The slide's index lands in the low byte with full alpha, and a call without a slide
            // fills with 255, so a frame's pixel tells which slide it was drawn from.
            bitmap.Clear(0xFF000000 | TColor32(slide ? slide->IndexSlide() : 255));
            return true;
        });
        // Slides given a time of -1 are expected to show these defaults on their frames, e.g.
        // "plain" gets 3000 and 2000.
        Show.DefaultInterval = 3000;
        Show.DefaultEffectInterval = 2000;
    }
    ~TLinked() override { SetSlideDrawer(nullptr); }

    // Effect, mask and two-pass flag are set separately; the first test expects them to reach the
    // frame together as EffectGroup and EffectIndex.
    std::unique_ptr<TSlide> Slide(const std::string& name, int effect, int mask, bool twoPasses,
                                  int time, int effectTime, bool text = false) {
        auto slide = std::make_unique<TSlide>();
        slide->Name = name;
        slide->SetEffectIndex(effect);
        slide->EffectMask = mask;
        slide->Effect2Passes = twoPasses;
        slide->TimeDelay = time;
        slide->EffectDelay = effectTime;
        // A text object makes the frame's TextEnabled true, as "mask" expects.
        if (text)
            slide->AddObject(std::make_unique<TTextObject>());
        return slide;
    }
    TFrame& Frame(int i) { return *Line.FrameList().GetFrame(i); }
    // Writes a one-byte file so the path exists; the last field equal to duration shows up as the
    // track's CutEnd in TrackListEditsReachTheStoryboard.
    TSoundParams Track(const std::string& name, std::int64_t duration) {
        return {Folder.Write(name, "x"), duration, 0, duration};
    }
};

} // namespace

TEST_F(TLinked, FramesMirrorTheSlidesTransitionsTimesAndFlags) {
    Show.AddSlide(Slide("plain", 7, -1, false, -1, -1), false);
    Show.AddSlide(Slide("mask", 46, 12, false, 5000, 700, true), false);
    // The link is made after two slides exist, so it must pick them up itself, while "twice"
    // arrives through the live link.
    TSlideShowTimeLine link(Show, Line);
    EXPECT_EQ(Show.TimeLine(), &link);
    Show.AddSlide(Slide("twice", 9, -1, true, 0, 0), false);

    ASSERT_EQ(Line.FrameList().Count(), 3);
    const struct {
        const char* Name;
        int Group, Index, Duration, EffectDuration;
        bool Text;
    } frames[] = {{"plain", 1, 7, 3000, 2000, false},
                  {"mask", 2, 12, 5000, 700, true},
                  {"twice", 3, 9, 3000, 2000, false}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(frames[i].Name);
        EXPECT_EQ(Frame(i).Name, frames[i].Name);
        EXPECT_EQ(Frame(i).EffectGroup, frames[i].Group);
        EXPECT_EQ(Frame(i).EffectIndex, frames[i].Index);
        EXPECT_EQ(Frame(i).Duration, frames[i].Duration);
        EXPECT_EQ(Frame(i).EffectDuration, frames[i].EffectDuration);
        EXPECT_EQ(Frame(i).TextEnabled, frames[i].Text);
        EXPECT_FALSE(Frame(i).StarEnabled);
        EXPECT_EQ(Frame(i).DataPointer, Show.GetSlide(i));
        EXPECT_EQ(Frame(i).Bitmap32().Pixel(0, 0) & 0xFF, TColor32(i));
    }
    // The last draw used the block's preview frame size.
    EXPECT_EQ(DrawnSizes.back(), Block().GetPreviewFrameSize());
    EXPECT_EQ(Line.FrameIndex(), 0) << "the link selects the first frame of what it found";

    // Taking the cut gives the frame 300 ms; leaving it gives back the show's default.
    Show.GetSlide(0)->SetEffectIndex(45);
    EXPECT_EQ(Frame(0).EffectDuration, 300);
    EXPECT_EQ(Frame(0).EffectIndex, 45);
    Show.GetSlide(0)->SetEffectIndex(3);
    EXPECT_EQ(Frame(0).EffectDuration, 2000);
    // Slide 2 with effect 46 and mask 4 is expected as group 2, index 4, the same pattern as
    // "mask" above.
    Show.SetEffect(2, 46, 4, false);
    EXPECT_EQ(Frame(2).EffectGroup, 2);
    EXPECT_EQ(Frame(2).EffectIndex, 4);
}

TEST_F(TLinked, SlideListEditsReachTheStoryboard) {
    TSlideShowTimeLine link(Show, Line);
    for (const char* name : {"a", "b", "c", "d"})
        Show.AddSlide(Slide(name, 1, -1, false, -1, -1), false);
    const auto names = [&] {
        std::string all;
        for (int i = 0; i < Line.FrameList().Count(); ++i)
            all += Frame(i).Name;
        return all;
    };
    // Trace: x goes in at 1 giving axbcd; moving a from 0 to 3 gives xbcad; deleting index 1 gives
    // xcad.
    Show.InsertSlide(1, Slide("x", 1, -1, false, -1, -1));
    EXPECT_EQ(names(), "axbcd");
    Show.MoveSlide(0, 3);
    EXPECT_EQ(names(), "xbcad");
    Show.DeleteSlide(1);
    EXPECT_EQ(names(), "xcad");
    // Each frame must still point at the slide in the same place after the edits.
    for (int i = 0; i < Show.CountSlides(); ++i)
        EXPECT_EQ(Frame(i).DataPointer, Show.GetSlide(i));

    // A drag on the storyboard, then the show takes the storyboard's order.
    Line.SelectFrame(0, false);
    Line.MoveSelection(0, 2);
    EXPECT_EQ(names(), "caxd");
    // The show takes the storyboard's order, and each slide's IndexSlide must match its new place.
    Show.UpdateFromTimeLine();
    for (int i = 0; i < Show.CountSlides(); ++i) {
        EXPECT_EQ(Show.GetSlide(i)->Name, std::string(1, names()[size_t(i)]));
        EXPECT_EQ(Show.GetSlide(i)->IndexSlide(), i);
    }
    // An order that is no reordering of the show's slides is not taken.
    Frame(1).DataPointer = Frame(0).DataPointer;
    Show.UpdateFromTimeLine();
    // The show keeps the order caxd, so slide 1 is still "a".
    EXPECT_EQ(Show.GetSlide(1)->Name, "a");
    Show.ClearSlides();
    EXPECT_EQ(Line.FrameList().Count(), 0);
    EXPECT_EQ(Line.FrameIndex(), -1);
}

TEST_F(TLinked, InsertedSlidesAndDuplicatedTracksLeaveTheSelectionWhereItWas) {
    TSlideShowTimeLine link(Show, Line);
    for (const char* name : {"a", "b", "c"})
        Show.AddSlide(Slide(name, 1, -1, false, -1, -1), false);
    Line.SelectFrame(1, false);
    // Inserting before the selected "b" shifts it to index 2, and the frame index must follow it.
    Show.InsertSlide(0, Slide("x", 1, -1, false, -1, -1));
    EXPECT_EQ(Frame(Line.FrameIndex()).Name, "b");

    const TSoundParams a = Track("a.mp3", 10000), b = Track("b.mp3", 20000);
    Show.AddTrack(&a);
    Show.AddTrack(&b);
    Line.SelectMusic(1);
    // The copy lands before "b", so b moves to index 2 and TrackIndex follows it there.
    ASSERT_TRUE(Show.DuplicateTrack(0));
    ASSERT_EQ(Line.TrackIndex(), 2);
    EXPECT_EQ(Line.TrackList().GetTrack(2)->FileName, b.FileName);
    EXPECT_TRUE(Line.TrackList().GetTrack(2)->Select());
}

TEST_F(TLinked, ShowWideEditsRefreshTimesAndIconsWithoutDrawingTheSlidesAgain) {
    TSlideShowTimeLine link(Show, Line);
    for (int i = 0; i < 6; ++i)
        Show.AddSlide(Slide("s" + std::to_string(i), 3, -1, false, 5000, 700), false);
    const TSoundParams song = Track("song.mp3", 60000);
    Show.AddTrack(&song);
    const auto every = [&](const std::function<bool(const TFrame&)>& check) {
        for (int i = 0; i < Line.FrameList().Count(); ++i)
            if (!check(Frame(i)))
                return false;
        return true;
    };
    // The edits run in table order on one show, so each check sees the state left by the earlier
    // edits too.
    const struct {
        const char* Name;
        std::function<void()> Edit;
        std::function<bool(const TFrame&)> Shows;
    } edits[] = {
        {"one transition", [&] { Show.SetEffect(2, 46, 4, false); },
         [&](const TFrame& f) {
             return &f != &Frame(2) || (f.EffectGroup == 2 && f.EffectIndex == 4);
         }},
        {"one slide's effect", [&] { Show.GetSlide(1)->SetEffectIndex(45); },
         [&](const TFrame& f) { return &f != &Frame(1) || f.EffectDuration == 300; }},
        {"a transition on all", [&] { Show.ApplyEffectOnAllSlides(9, true, -1); },
         [](const TFrame& f) { return f.EffectGroup == 3 && f.EffectIndex == 9; }},
        {"random transitions", [&] { Show.ApplyRandomTransitions(); },
         [](const TFrame& f) { return f.EffectGroup == 1 || f.EffectGroup == 2; }},
        {"default times", [&] { Show.SetDefaultTimeOnAllSlides(); },
         [](const TFrame& f) { return f.Duration == 3000; }},
        {"default transition times", [&] { Show.SetDefaultEffectTimeOnAllSlides(); },
         [](const TFrame& f) { return f.EffectDuration == 2000 || f.EffectDuration == 300; }},
        {"music spread over the slides", [&] { Show.SyncMusic(); },
         [](const TFrame& f) { return f.Duration == 7500; }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.Name);
        // Only the draw count is compared, so an edit may change times and icons but must not ask
        // for a new thumbnail.
        const size_t drawn = DrawnSizes.size();
        edit.Edit();
        EXPECT_EQ(DrawnSizes.size(), drawn) << "no slide drawn again";
        EXPECT_TRUE(every(edit.Shows));
    }
    const size_t drawn = DrawnSizes.size();
    // By contrast, a repaint request for slide 4 must draw exactly once.
    Show.RepaintSlideVideoLine(4, false);
    EXPECT_EQ(DrawnSizes.size(), drawn + 1) << "a repaint of a slide draws it";
}

TEST_F(TLinked, TrackListEditsReachTheStoryboard) {
    TSlideShowTimeLine link(Show, Line);
    const TSoundParams a = Track("a.mp3", 10000), b = Track("b.mp3", 20000);
    // Trace of the list: a is added at 0, b goes in at 0 giving "ba", and duplicating index 1
    // gives "baa".
    ASSERT_EQ(Show.AddTrack(&a), 0);
    ASSERT_TRUE(Show.InsertTrack(0, &b));
    ASSERT_TRUE(Show.DuplicateTrack(1));
    const auto files = [&] {
        std::string all;
        for (int i = 0; i < Line.TrackList().Count(); ++i)
            all += Line.TrackList().GetTrack(i)->FileName.substr(Folder.Path().size(), 1);
        return all;
    };
    EXPECT_EQ(files(), "baa");
    EXPECT_EQ(Line.TrackList().GetTrack(0)->Duration, 20000);
    EXPECT_EQ(Line.TrackList().GetTrack(0)->CutEnd, 20000);
    // Moving b from 0 to 2 gives "aab"; deleting index 0 then leaves "ab".
    ASSERT_TRUE(Show.MoveTrack(0, 2));
    EXPECT_EQ(files(), "aab");
    ASSERT_TRUE(Show.DeleteTrack(0));
    EXPECT_EQ(files(), "ab");
    Show.ClearMusic();
    EXPECT_EQ(Line.TrackList().Count(), 0);
}

TEST_F(TLinked, ALoadedProjectReplacesTheStoryboardAtItsRatio) {
    TSlideShowTimeLine link(Show, Line);
    Show.AddSlide(Slide("old", 1, -1, false, -1, -1), false);
    std::vector<int> selects;
    Line.SetOnSelectFrame(
        [&](TFrame& frame) { selects.push_back(Line.FrameList().IndexOf(&frame)); });
    const std::string track = Folder.Write("song.mp3", "x");
    // The project text replaces the old slide; ScreenProportion 2 is expected to yield a 16:9
    // storyboard.
    Show.LoadFromText("<?xml version=\"1.0\"?><LumivoProject><Settings>"
                      "<ScreenProportion>2</ScreenProportion></Settings>"
                      "<MusicTrack><Type>3</Type><Duration>9000</Duration><FileName>" +
                          track +
                          "</FileName></MusicTrack>"
                          "<Slide><Name>one</Name></Slide><Slide><Name>two</Name></Slide>"
                          "</LumivoProject>",
                      "", smxFileProject);
    EXPECT_EQ(Line.StoryBoardRatioX(), 16);
    EXPECT_EQ(Line.StoryBoardRatioY(), 9);
    ASSERT_EQ(Line.FrameList().Count(), 2);
    EXPECT_EQ(Frame(1).Name, "two");
    ASSERT_EQ(Line.TrackList().Count(), 1);
    EXPECT_EQ(Line.TrackList().GetTrack(0)->Duration, 9000);
    // The load must fire the select event exactly once, for frame 0.
    EXPECT_EQ(selects, std::vector<int>{0});
    EXPECT_EQ(DrawnSizes.back(), Block().GetPreviewFrameSize());
    // The 16:9 ratio narrows the preview thumbnail to 110 pixels.
    EXPECT_EQ(Block().GetPreviewFrameSize().X, 114 - 4) << "a 16:9 thumbnail";
}

TEST_F(TLinked, TheLinkLeavesTheShowWhenItGoes) {
    { TSlideShowTimeLine link(Show, Line); }
    EXPECT_EQ(Show.TimeLine(), nullptr);
    // With the link gone, adding a slide must leave the storyboard untouched.
    Show.AddSlide(Slide("alone", 1, -1, false, -1, -1), false);
    EXPECT_EQ(Line.FrameList().Count(), 0);
}

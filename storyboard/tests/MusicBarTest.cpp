#include <gtest/gtest.h>

#include "storyboard/ImageScrollBar.h"
#include "storyboard/tests/StoryboardFixture.h"

using namespace sbtest;

namespace {

// Frame boxes are TW + 2 OB = 93 pixels, transition boxes E + 2 LR - 2 OB = 29.
constexpr double KFrameBox = 93;
constexpr double KEffectBox = 29;

} // namespace

TEST_F(TStoryboard, TracksCoverTheBoxesOfTheirPlayingTime) {
    AddFrames(3, 4000, 2000);
    AddTrack("one.mp3", 6000);              // frame 0 and its transition
    AddTrack("two.mp3", 10000, 1000, 6000); // 5 s: frame 1, then 1 s of its transition
    AddTrack("three.mp3", 60000);           // the rest, and more than there is
    Block().LayoutTracks();
    const TTrackList& tracks = Line.TrackList();
    EXPECT_DOUBLE_EQ(tracks.GetTrack(0)->PaintX, -4);
    EXPECT_DOUBLE_EQ(tracks.GetTrack(0)->PaintW, KFrameBox + KEffectBox);
    EXPECT_TRUE(tracks.GetTrack(0)->IsFullShow);
    EXPECT_DOUBLE_EQ(tracks.GetTrack(1)->PaintX, -4 + KFrameBox + KEffectBox);
    EXPECT_DOUBLE_EQ(tracks.GetTrack(1)->PaintW, KFrameBox + KEffectBox / 2)
        << "a track ending inside a transition takes its share of the box";
    EXPECT_TRUE(tracks.GetTrack(1)->IsFullShow);
    EXPECT_DOUBLE_EQ(tracks.GetTrack(2)->PaintW, KEffectBox / 2 + KFrameBox + KEffectBox);
    EXPECT_FALSE(tracks.GetTrack(2)->IsFullShow) << "the frames ran out first";

    const TBitmap32 picture = Paint();
    // After a track longer than the show, the bar ends with the end mark.
    const int end = 20 + int(tracks.GetTrack(2)->PaintX + tracks.GetTrack(2)->PaintW) + 1;
    const int barY = 4 + 84 + 4 + 12;
    EXPECT_EQ(picture.Pixel(end + 1, barY), KTrackEnd1);
    EXPECT_EQ(picture.Pixel(20, barY), KTrack);
    EXPECT_EQ(Block().TrackAddButtonRect(), (TRect{-1, -1, -1, -1}));
}

TEST_F(TStoryboard, TheProModeMapsWholeSlotsLessTheOverlap) {
    AddFrames(3, 4000, 1000);
    Line.LumivoProMode = true;
    AddTrack("one.mp3", 4000 + 3000);
    Block().LayoutTracks();
    // Frame 0 counts 4 s, every later one 3 s; each is a whole slot.
    EXPECT_DOUBLE_EQ(Line.TrackList().GetTrack(0)->PaintW, 2 * 122.0);
    EXPECT_TRUE(Line.TrackList().GetTrack(0)->IsFullShow);
}

TEST_F(TStoryboard, BoxesAndTracksWithoutTimeDivideNothingByZero) {
    AddFrames(2, 0, 0);
    AddTrack("silent.mp3", 0);
    AddTrack("backwards.mp3", 5000, 4000, 1000);
    AddTrack("song.mp3", 5000);
    Block().LayoutTracks();
    const TTrackList& tracks = Line.TrackList();
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(tracks.GetTrack(i)->PaintW, 0);
        EXPECT_TRUE(tracks.GetTrack(i)->IsFullShow);
    }
    EXPECT_DOUBLE_EQ(tracks.GetTrack(2)->PaintW, 2 * (KFrameBox + KEffectBox))
        << "boxes of no time go wholly to the track that reaches them";
    EXPECT_FALSE(tracks.GetTrack(2)->IsFullShow);

    Line.LumivoProMode = true;
    Line.FrameList().GetFrame(1)->EffectDuration = 9000; // longer than the next frame
    Line.FrameList().GetFrame(0)->EffectDuration = 9000;
    Line.FrameList().GetFrame(1)->Duration = 3000;
    Block().LayoutTracks();
    Paint();
}

TEST_F(TStoryboard, AFullShowTrackEndsWithTheAddButton) {
    AddFrames(2, 4000, 2000);
    AddTrack("short.mp3", 3000);
    int adds = 0;
    Line.OnAddTrackClick = [&](TTimeLine&) { ++adds; };
    TBitmap32 picture = Paint();
    const TRect add = Block().TrackAddButtonRect();
    ASSERT_FALSE(add.IsEmpty());
    EXPECT_EQ(picture.Pixel(add.Left + 1, add.Top + 1), KTrackAdd);
    Host.Click({add.Left + 2, add.Top + 2});
    EXPECT_EQ(adds, 1);
    // A press on the track selects it; the frames lose their selection.
    Line.FrameList().GetFrame(0)->SetSelect(true);
    Host.Click({30, add.Top + 2});
    EXPECT_EQ(Line.TrackIndex(), 0);
    EXPECT_EQ(Selected(), std::vector<int>{});
    picture = Paint();
    EXPECT_EQ(picture.Pixel(30, add.Top + 2), KTrackSelected);
}

TEST_F(TStoryboard, AnEmptyMusicBarInvitesAndTheTracksMenuPopsOverTheBar) {
    Line.HintMusic = "Add music";
    AddFrames(2);
    TUiPopupMenu menu;
    menu.Items.push_back({"Add", nullptr});
    Line.PopupTracksMenu = &menu;
    const TBitmap32 picture = Paint();
    // The faint bar between the arrows' columns.
    const int barY = 4 + 84 + 4 + 12;
    EXPECT_EQ(picture.Pixel(300, barY - 7), CombineBlend(KBackground, KTrack, 80));
    bool text = false;
    for (int x = 16; x < 624; ++x)
        text = text || picture.Pixel(x, barY) == 0xFFFFFFFFu;
    EXPECT_TRUE(text) << "the hint is written on the bar";

    Host.Click({300, barY}, 0, mbRight);
    ASSERT_EQ(Host.HeadlessPorts().Popups.size(), 1u);
    EXPECT_EQ(Host.HeadlessPorts().Popups[0].Screen, (TPoint{300, barY}));
    Host.Click(ThumbCentre(0), 0, mbRight);
    EXPECT_EQ(Host.HeadlessPorts().Popups.size(), 1u) << "not over the frames";
}

TEST(TrackNames, LongNamesAreCutWithAnEllipsisUntilTheyFit) {
    // Every character 10 pixels wide.
    const auto width = [](std::string_view text) { return int(text.size()) * 10; };
    EXPECT_EQ(ShortenTrackName("abcdefghijklmnop.mp3", 110, width), "abcdefgh...");
    EXPECT_EQ(ShortenTrackName("ab cdefghij.mp3", 60, width), "ab...") << "blanks before go";
    EXPECT_EQ(ShortenTrackName("abcdefgh", 0, width), "a...") << "the cutting stops at 4";
    EXPECT_EQ(ShortenTrackName("äöüäöüäöü.ogg", 60,
                               [](std::string_view text) { return int(text.size()) * 5; }),
              "äöüä...")
        << "whole characters go";
}

TEST_F(TStoryboard, TrackNamesAreCentredOrShortenedOnTheirBar) {
    AddFrames(4, 4000, 2000);
    // A bar of one box whose name is far too long for it, and one of three boxes whose short
    // name leaves room to spare.
    AddTrack("folder/" + std::string(60, 'W') + ".mp3", 6000);
    AddTrack("c:\\music\\a.mp3", 18000);
    const TBitmap32 picture = Paint();
    const int barY = 4 + 84 + 4 + 12;
    const struct {
        const char* Name;
        int Left, Right; // the bar's columns
    } bars[] = {{"shortened", 16, 16 + 122}, {"short", 16 + 122, 16 + 4 * 122}};
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.Name);
        // The first and the last column of the bar with ink of its name.
        int first = bar.Right, last = bar.Left - 1;
        for (int x = bar.Left; x < bar.Right; ++x)
            for (int y = barY - 6; y <= barY + 6; ++y)
                if (picture.Pixel(x, y) != KTrack) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        ASSERT_LE(first, last) << "no name on the bar";
        EXPECT_GE(first, bar.Left + 4);
        EXPECT_LE(last, bar.Right - 4);
        EXPECT_NEAR(first + last, bar.Left + bar.Right, 6) << first << ".." << last;
    }
}

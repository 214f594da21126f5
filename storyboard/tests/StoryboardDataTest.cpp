/*
 * Tests the storyboard's data lists on their own: frame selection and its events, the frame and
 * track lists' insert, move and delete rules, frame defaults and the block list. TFrames counts
 * select events and records which frame each one named. Track tests check that the timeline's
 * TrackIndex follows the one selected track through every move and delete.
 */
#include <gtest/gtest.h>

#include "storyboard/BlockItems.h"
#include "storyboard/tests/StoryboardFixture.h"

using namespace sbtest;

namespace {

struct TFrames : TStoryboard {
    int Events = 0;
    std::vector<int> EventFrames;
    TFrames() {
        // Records each select event with the index of its frame, so a test can check both how many
        // events fired and for which frame.
        Line.SetOnSelectFrame([this](TFrame& frame) {
            ++Events;
            EventFrames.push_back(Line.FrameList().IndexOf(&frame));
        });
    }
    TFrame& Frame(int i) { return *Line.FrameList().GetFrame(i); }
};

} // namespace

TEST_F(TFrames, SelectingFiresOnceAndMakesTheFrameCurrent) {
    AddFrames(3);
    Frame(1).SetSelect(true);
    EXPECT_EQ(Line.FrameIndex(), 1);
    Frame(1).SetSelect(true);
    EXPECT_EQ(Events, 1) << "selecting a selected frame again fires nothing";

    // Selecting the transition also selects its frame and fires one event.
    Frame(2).SetSelectEffect(true);
    EXPECT_TRUE(Frame(2).Select());
    EXPECT_TRUE(Frame(2).SelectEffect());
    EXPECT_EQ(Events, 2);
    EXPECT_EQ(Line.FrameIndex(), 2);
    EXPECT_EQ(Line.EffectIndex(), 2);
    // Selecting the frame part of a frame whose transition was selected: no new selection.
    Frame(2).SetSelect(true);
    EXPECT_FALSE(Frame(2).SelectEffect());
    EXPECT_EQ(Events, 2);
    EXPECT_EQ(Line.EffectIndex(), -1);
    Frame(1).SetSelect(false);
    EXPECT_EQ(Line.FrameIndex(), 2) << "deselecting moves nothing";
}

TEST(FrameList, InsertsMovesAndDeletesByTheListsRules) {
    TFrameList list;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.AddEmptyFrame(), i);
    TFrame* third = list.GetFrame(2);
    // A target past the end is clamped to the last place, unlike MoveTrack, which throws.
    EXPECT_TRUE(list.MoveFrame(2, 99));
    EXPECT_EQ(list.GetFrame(4), third) << "a new index past the end means the end";
    // Moving to the same place, or from outside 0 .. Count - 1, returns false.
    EXPECT_FALSE(list.MoveFrame(2, 2));
    EXPECT_FALSE(list.MoveFrame(5, 0));
    EXPECT_FALSE(list.MoveFrame(-1, 0));

    TFrameList three;
    for (int i = 0; i < 3; ++i)
        three.AddEmptyFrame();
    auto frame = std::make_unique<TFrame>();
    TFrame* added = frame.get();
    // Inserting past the end of three frames appends at 3 and sets the frame's parent.
    EXPECT_EQ(three.InsertFrame(7, std::move(frame)), 3);
    EXPECT_EQ(three.GetFrame(3), added);
    EXPECT_EQ(added->Parent(), &three);
    EXPECT_EQ(three.InsertFrame(1, std::make_unique<TFrame>()), 1);
    EXPECT_EQ(three.InsertFrame(0, nullptr), -1);
    EXPECT_EQ(three.AddFrame(nullptr), -1);
    // A negative index throws here, while InsertTrack treats it as 0.
    EXPECT_THROW(three.InsertEmptyFrame(-1), EListError);
    EXPECT_EQ(three.Count(), 5);

    // Index 5 is past the last of the five frames, so nothing is deleted.
    EXPECT_FALSE(three.DelFrame(5));
    EXPECT_TRUE(three.DelFrame(added));
    EXPECT_EQ(three.IndexOf(added), -1);
    EXPECT_EQ(three.GetFrame(-1), nullptr);
    three.Clear();
    EXPECT_EQ(three.Count(), 0);
}

TEST(Frame, StartsWithItsDefaultsAndKeepsACopyOfItsThumbnail) {
    TFrame frame;
    EXPECT_EQ(frame.Duration, 4000);
    EXPECT_EQ(frame.EffectDuration, 2000);
    EXPECT_EQ(frame.EffectGroup, -1);
    EXPECT_EQ(frame.EffectIndex, -1);
    EXPECT_TRUE(frame.Bitmap32().Empty());
    TBitmap32 picture = Solid(4, 3, 0xFF112233);
    // The frame keeps its own copy, so clearing the caller's bitmap leaves it unchanged.
    frame.SetBitmap32(picture);
    picture.Clear(0);
    EXPECT_EQ(frame.Bitmap32().Pixel(3, 2), 0xFF112233u);
}

TEST_F(TStoryboard, TracksKeepOneSelectionAndTheIndexFollowsIt) {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"})
        AddTrack(name, 1000);
    TTrackList& tracks = Line.TrackList();
    tracks.GetTrack(1)->SetSelect(true);
    // Selecting c deselects b, so at most one track is selected.
    tracks.GetTrack(2)->SetSelect(true);
    EXPECT_FALSE(tracks.GetTrack(1)->Select());
    EXPECT_EQ(Line.TrackIndex(), 2);

    // Every move shifts the tracks between the two places; the index follows the selected one.
    const struct { int From, To, Index; } moves[] = {{0, 3, 1}, {1, 0, 0}, {3, 0, 1}, {1, 3, 3}};
    for (const auto& move : moves) {
        ASSERT_TRUE(tracks.MoveTrack(move.From, move.To));
        EXPECT_EQ(Line.TrackIndex(), move.Index) << move.From << " -> " << move.To;
        EXPECT_TRUE(tracks.GetTrack(Line.TrackIndex())->Select());
    }
    EXPECT_FALSE(tracks.MoveTrack(4, 0));
    EXPECT_THROW(tracks.MoveTrack(0, 4), EListError);

    auto copy = std::make_unique<TMusicTrack>();
    copy->Assign(tracks.GetTrack(2));
    EXPECT_EQ(copy->FileName, tracks.GetTrack(2)->FileName);
    TMusicTrack* inserted = copy.get();
    // The copy goes in at 0, and a later index past the end appends, giving six tracks.
    EXPECT_TRUE(tracks.InsertTrack(-3, std::move(copy)));
    EXPECT_EQ(tracks.GetTrack(0), inserted) << "a negative index counts as 0";
    EXPECT_TRUE(tracks.InsertTrack(9, std::make_unique<TMusicTrack>()));
    EXPECT_EQ(tracks.Count(), 6);
    EXPECT_FALSE(tracks.InsertTrack(0, nullptr));
}

TEST_F(TStoryboard, DeletingATrackSelectsTheOneInItsPlace) {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        AddTrack(name, 1000);
    TTrackList& tracks = Line.TrackList();
    tracks.GetTrack(1)->SetSelect(true);
    TMusicTrack* third = tracks.GetTrack(2);
    // Deleting b moves c into index 1 and selects it.
    EXPECT_TRUE(tracks.DelTrack(1));
    EXPECT_TRUE(third->Select());
    EXPECT_EQ(Line.TrackIndex(), 1);
    // Deleting c, now the last track, selects the new last track, index 0.
    EXPECT_TRUE(tracks.DelTrack(third));
    EXPECT_TRUE(tracks.GetTrack(0)->Select()) << "the new last track";
    EXPECT_EQ(Line.TrackIndex(), 0);
    // Deleting the only track leaves TrackIndex at -1, and a further delete finds nothing.
    EXPECT_TRUE(tracks.DelTrack(0));
    EXPECT_EQ(Line.TrackIndex(), -1);
    EXPECT_FALSE(tracks.DelTrack(0));
    AddTrack("d.mp3", 1);
    tracks.GetTrack(0)->SetSelect(true);
    tracks.Clear();
    EXPECT_EQ(Line.TrackIndex(), -1);
}

TEST_F(TStoryboard, BlocksStackAndTheStoryboardBlockTakesEveryPoint) {
    TBlockItems& blocks = Line.Blocks();
    ASSERT_EQ(blocks.Count(), 1);
    EXPECT_EQ(blocks.FindBlock("TStoryBoardBlock"), Line.StoryBoard());
    EXPECT_EQ(blocks.FindBlock("Storyboard"), nullptr);
    // The storyboard block is found even at points far outside any drawn area.
    for (const TPoint p : {TPoint{-50, -50}, TPoint{0, 0}, TPoint{10000, 300}})
        EXPECT_EQ(blocks.FindBlock(p.X, p.Y), Line.StoryBoard());
    EXPECT_EQ(blocks.Block(1), nullptr);
    EXPECT_EQ(blocks.AddBlock(nullptr), -1);
    EXPECT_FALSE(blocks.DelBlock(1));
    // Switching to timeline mode removes the storyboard block, leaving an empty list with width 0.
    Line.SetMode(tlmTimeLine);
    EXPECT_EQ(Line.Blocks().Count(), 0);
    EXPECT_EQ(Line.Blocks().GetMaxWidth(), 0);
    EXPECT_EQ(Line.Blocks().FindBlock(5, 5), nullptr);
}

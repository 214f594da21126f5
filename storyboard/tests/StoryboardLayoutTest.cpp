/*
 * Checks the strip's geometry on the default 640 by 120 fixture. It covers slot sizes from the
 * height and the aspect ratio, the scroll range and slot positions, and scrolling a frame into
 * view. It also checks the painted pixels of empty slots, frames, transitions and the hover halo.
 * The expected numbers come from the test skin, chiefly 20-pixel arrows and a 122-pixel slot,
 * which the cases below take apart.
 */
#include <gtest/gtest.h>

#include "platform/gr32/Blend.h"
#include "storyboard/Bitmap32List.h"
#include "storyboard/ImageButton.h"
#include "storyboard/ImageScrollBar.h"
#include "storyboard/tests/StoryboardFixture.h"

using namespace sbtest;

TEST_F(TStoryboard, SlotsFollowTheHeightTheBordersAndTheRatio) {
    TStoryBoardBlock& block = Block();
    EXPECT_EQ(block.FrameHeight(), 84);
    EXPECT_EQ(block.EffectWidth(), 29);
    EXPECT_EQ(block.ThumbWidth(), 85);
    // 122 = 4 + 85 + 4 + 29: the border left of the thumbnail, the thumbnail, the gap and the
    // transition box. The frames test shows these as slot 0 at 16, thumbnail 20 to 105 and
    // transition 109 to 138.
    EXPECT_EQ(block.GetFrameSlotWidth(), 122);
    EXPECT_EQ(block.GetPreviewFrameSize(), (TPoint{81, 64})) << "4 pixels narrower than TW";
    EXPECT_EQ(block.GetHeigth(), 120);

    // Without the music bar the frames get its height back, so FrameHeight grows from 84 to 112.
    Line.SetMusicBarVisible(false);
    EXPECT_EQ(block.FrameHeight(), 112);
    Line.SetMusicBarVisible(true);
    Line.SetStoryBoardRatioX(16);
    Line.SetStoryBoardRatioY(9);
    EXPECT_EQ(block.ThumbWidth(), 114); // Round(16 / 9 * 64)
    Line.SetStoryBoardRatioY(0);
    EXPECT_EQ(block.ThumbWidth(), 8) << "a ratio without height divides nothing by 0";
}

TEST_F(TStoryboard, TheScrollRangeHoldsTheFramesAndTheSlotsAfterThem) {
    TStoryBoardBlock& block = Block();
    // 640 div 122 is 5, the number of empty slots an empty strip shows.
    EXPECT_EQ(block.GetEmptySlotCount(), 5); // 640 div 122
    EXPECT_EQ(block.GetWidth(), 640);
    EXPECT_FALSE(Line.ScrollBar().Visible());
    AddFrames(10);
    // With frames, one empty slot follows them, so the strip is 11 slots, 1342 pixels. That
    // becomes the scroll bar's Max, while the page is the 640-pixel control.
    EXPECT_EQ(block.GetEmptySlotCount(), 1);
    EXPECT_EQ(block.GetWidth(), 122 * 11);
    EXPECT_EQ(Line.ScrollBar().Max(), 1342);
    EXPECT_EQ(Line.ScrollBar().PageSize(), 640);
    EXPECT_EQ(Line.ScrollBar().SmallChange(), 13);
    EXPECT_TRUE(Line.ScrollBar().Visible());

    // Slot i starts at AL + i S - LR - P.
    EXPECT_EQ(block.SlotLeft(0), 16);
    // At P = 300, slot 3 starts at 82. Slot 2 spans -40 to 82, so part of it is still on screen
    // and it counts as the first visible frame.
    Line.ScrollBar().SetPosition(300);
    EXPECT_EQ(block.SlotLeft(3), 20 + 366 - 4 - 300);
    EXPECT_EQ(block.FirstVisibleFrame(), 2);
    EXPECT_EQ(block.LastVisibleFrame(), 7);
    Line.ScrollBar().SetPosition(5000);
    EXPECT_EQ(Line.ScrollBar().Position(), 1342 - 640) << "the control keeps the page inside";

    // The locks nest, so only the second unlock brings the scroll range up to date. The range is
    // then 16 slots: 15 frames plus the empty one.
    Line.LockOnChange();
    Line.LockOnChange();
    AddFrames(5);
    EXPECT_EQ(Line.ScrollBar().Max(), 1342);
    Line.UnlockOnChange();
    EXPECT_EQ(Line.ScrollBar().Max(), 1342);
    Line.UnlockOnChange();
    EXPECT_EQ(Line.ScrollBar().Max(), 122 * 16);
}

TEST_F(TStoryboard, ScrollingToAFrameBringsItIntoView) {
    AddFrames(10);
    // 5 S = 610, so P = 610 + 122 + 40 - 640 = 132.
    Line.ScrollToFrame(5);
    // x = 5 S; the slot and both arrows must fit: P = x + S + AL + AR - W.
    EXPECT_EQ(Line.ScrollBar().Position(), 610 + 122 + 40 - 640);
    // Frame 1 lies left of the page at P = 132, so the position becomes its slot's start, 1 S =
    // 122.
    Line.ScrollToFrame(1);
    EXPECT_EQ(Line.ScrollBar().Position(), 122);
    Line.ScrollToFrame(9);
    EXPECT_EQ(Line.ScrollBar().Position(), 1342 - 640) << "the last frame scrolls to the end";
    // An index past the last frame gives the same end position as frame 9.
    Line.ScrollToFrame(10);
    EXPECT_EQ(Line.ScrollBar().Position(), 1342 - 640);
}

TEST_F(TStoryboard, AnEmptyStoryboardPaintsFaintSlotsAndTheAddFrameHint) {
    const TBitmap32 picture = Paint();
    // The hint box takes the first thumbnail's place, 20 to 105 wide, and reaches down over the
    // panel to 88.
    EXPECT_EQ(Line.AddFrameRect(), (TRect{20, 4, 105, 88}));
    EXPECT_EQ(picture.Pixel(60, 45), KHint);
    // The first empty slot at master alpha 140, the others at 40, over the tiled background.
    EXPECT_EQ(picture.Pixel(17, 50), CombineBlend(KBackground, KFrameNormal, 140));
    // x = 145 falls in slot 1, which starts at 138.
    EXPECT_EQ(picture.Pixel(145, 80), CombineBlend(KBackground, KFrameNormal, 40));
    EXPECT_EQ(picture.Pixel(145 + 4 * 122, 80), CombineBlend(KBackground, KFrameNormal, 40))
        << "K + 1 = 6 slots reach the right edge";
    EXPECT_TRUE(Line.CurrentFrames().empty());
}

TEST_F(TStoryboard, FramesPaintTheirBoxesThumbnailsPanelsAndTransitions) {
    AddFrames(3);
    Line.FrameList().GetFrame(1)->SetSelect(true);
    Line.FrameList().GetFrame(2)->StarEnabled = true;
    const TBitmap32 picture = Paint();
    ASSERT_EQ(Line.CurrentFrames().size(), 3u);
    const TFrameImageInfo& first = Line.CurrentFrames()[0];
    // The first frame's boxes start with the thumbnail, 85 wide, from the arrow's edge at 20. The
    // transition box is 29 wide after a 4-pixel gap, with its time panel below it. The star and
    // text buttons sit side by side in the frame panel, between the index area and the time area.
    EXPECT_EQ(first.FrameRect, (TRect{20, 4, 105, 68}));
    EXPECT_EQ(first.EffectRect, (TRect{109, 28, 138, 50}));
    EXPECT_EQ(first.EffectTimeRect, (TRect{109, 50, 138, 64}));
    EXPECT_EQ(first.FrameStarButtonRect, (TRect{48, 72, 60, 84}));
    EXPECT_EQ(first.FrameTextButtonRect, (TRect{61, 72, 73, 84}));
    EXPECT_EQ(first.FrameTimeRect, (TRect{77, 68, 105, 88}));
    EXPECT_EQ(first.FrameIndexRect, (TRect{20, 68, 48, 88}));

    EXPECT_EQ(picture.Pixel(60, 30), KThumbnail);
    EXPECT_EQ(picture.Pixel(19, 3), 0xFF1B1B1Bu) << "the dark frame around the thumbnail";
    EXPECT_EQ(picture.Pixel(17, 50), KFrameNormal);
    // One slot (122) to the right is frame 1's selected box. Two slots (244) on, frame 2's star is
    // drawn on.
    EXPECT_EQ(picture.Pixel(17 + 122, 50), KFrameSelect);
    EXPECT_EQ(picture.Pixel(120, 40), 0xFF7F7F7Fu) << "a transition without icon";
    EXPECT_EQ(picture.Pixel(112, 26), KEffectNormal);
    EXPECT_EQ(picture.Pixel(49, 73), KStarOff);
    EXPECT_EQ(picture.Pixel(49 + 244, 73), KStarOn);
    EXPECT_EQ(picture.Pixel(22, 86), KFramePanel);
    // The number is drawn in its own colour somewhere in its area.
    bool number = false;
    // The test searches the whole index area for one pixel of the number colour instead of fixing
    // a position.
    for (int y = 68; y < 88; ++y)
        for (int x = 20; x < 48; ++x)
            number = number || picture.Pixel(x, y) == 0xFFFFD98Au;
    EXPECT_TRUE(number);
}

TEST_F(TStoryboard, ASelectedTransitionAndTheIconListsShowInTheBox) {
    TBitmap32List icons;
    icons.Add(Solid(65, 50, 0xFF123456));
    // Icons are given for group 2 only. Frame 0 uses index 0, the one icon. Frame 1 uses index 1,
    // past the single-entry list, and paints like a transition without an icon.
    Line.SetEffectBitmaps(2, &icons);
    AddFrames(2);
    Line.FrameList().GetFrame(0)->EffectGroup = 2;
    Line.FrameList().GetFrame(0)->EffectIndex = 0;
    Line.FrameList().GetFrame(1)->EffectGroup = 2;
    Line.FrameList().GetFrame(1)->EffectIndex = 1;
    Line.FrameList().GetFrame(1)->SetSelectEffect(true);
    const TBitmap32 picture = Paint();
    EXPECT_EQ(picture.Pixel(120, 40), 0xFF123456u);
    EXPECT_EQ(picture.Pixel(120 + 122, 40), 0xFF7F7F7Fu) << "an index past the list";
    EXPECT_EQ(picture.Pixel(112 + 122, 26), KEffectSelect);
    EXPECT_EQ(picture.Pixel(17 + 122, 50), KFrameNormal) << "the frame box stays plain";
    // Group 4 has no list and index -1 is out of range, so both give nullptr.
    EXPECT_EQ(Line.GetEffectBitmap(4, 0), nullptr);
    EXPECT_EQ(Line.GetEffectBitmap(2, -1), nullptr);
}

TEST_F(TStoryboard, TheHoveredFrameShowsItsHalo) {
    AddFrames(2);
    Paint();
    // The first Paint records the thumbnail rectangles that ThumbCentre needs. Hovering frame 1
    // then needs a second Paint to show.
    Host.Move(0, ThumbCentre(1));
    const TBitmap32 picture = Paint();
    // FrameMove is 2 OB wider each way than the frame box.
    EXPECT_EQ(picture.Pixel(142 - 7, 50), KFrameMove);
    EXPECT_EQ(picture.Pixel(20 - 7, 50), KBackground);
}

TEST_F(TStoryboard, HidingTheMusicBarLaysTheStripOutAgain) {
    AddFrames(20);
    Paint();
    // The thumbnail width with the bar shown is the baseline each pass compares with.
    const int withBar = Block().ThumbWidth();
    const int arrow = Line.ArrowButton2().Width();
    for (const bool visible : {false, true}) {
        SCOPED_TRACE(visible);
        Line.SetMusicBarVisible(visible);
        EXPECT_EQ(Block().ThumbWidth() > withBar, !visible);
        EXPECT_EQ(Block().State(ssFrameNormal).Width(),
                  Block().ThumbWidth() + 2 * Line.StoryBoardOutBorder);
        EXPECT_EQ(Line.ScrollBar().Max(), Block().GetWidth());
        // The last of 20 frames must be reachable in both layouts, its thumbnail ending left of
        // the right arrow.
        Line.ScrollToFrame(19);
        Paint();
        ASSERT_FALSE(Line.CurrentFrames().empty());
        EXPECT_EQ(Line.CurrentFrames().back().Index, 19);
        EXPECT_LE(Line.CurrentFrames().back().FrameRect.Right, Line.Width() - arrow)
            << "the last frame can be scrolled to";
    }
}

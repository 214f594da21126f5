/*
 * Drives the storyboard through the headless host's mouse and keyboard. TSelection builds a
 * 900-wide strip with six frames, records the select and double-click events, and paints once so
 * frame geometry exists. Scripts of clicks check the selection, anchor and current frame. Drags
 * check the 4-pixel threshold, drop indices, the drop bar, moving a selection, deletions during a
 * drag and edge scrolling. StartMoving and StopMoving check drops made by an application. Between
 * scripted clicks the manual clock advances 1000 ms so that no two clicks count as a double click.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/ui/UiDragImage.h"
#include "storyboard/ImageScrollBar.h"
#include "storyboard/tests/StoryboardFixture.h"

using namespace sbtest;

namespace {

// What the user does to the frames, step by step.
enum TAct { Click, ShiftClick, CtrlClick, DoubleClick, EffectClick, PressOnly };
struct TStep {
    TAct Act;
    int Frame; // -1: the empty strip right of the frames' slots... see At()
};

struct TSelection : TStoryboard {
    // Holds frame indices in the order OnSelectFrame reported them; the scripts clear it before
    // each step.
    std::vector<int> Selects; // OnSelect, by frame index
    std::vector<int> DoubleClicks;
    int HintDoubleClicks = 0;
    // Seven slots (six frames plus the add-frame slot) end at 16 + 7 * 122 = 870. That is inside
    // the 900 pixels, so none of them needs scrolling.
    TSelection() : TStoryboard(900, 120) {
        AddFrames(6);
        Line.SetOnSelectFrame(
            [this](TFrame& frame) { Selects.push_back(Line.FrameList().IndexOf(&frame)); });
        Line.OnDblClickFrame = [this](TTimeLine&, int index) { DoubleClicks.push_back(index); };
        Line.OnDblClickHintFrame = [this](TTimeLine&) { ++HintDoubleClicks; };
        // The paint records the frames' rectangles and the layout that At relies on.
        Paint();
    }
    // The frame's thumbnail; the add-frame slot for 6; the band above the frames for -1.
    TPoint At(int frame, bool effect = false) {
        // y = 1 is above the thumbnails, which start at 4, so a press there hits no frame.
        if (frame == -1)
            return {300, 1};
        const int s = Block().GetFrameSlotWidth();
        const int left = Block().SlotLeft(frame) + Line.StoryBoardLeftRight;
        // x is 20 pixels into the thumbnail, or ThumbWidth + 10 past its left edge for effect. The
        // thumbnail ends 85 in and the transition box starts 4 later, so the effect point is 6
        // pixels into the box. y = 30 lies in both the thumbnail (4 to 68) and the transition box
        // (28 to 50).
        return {left + (effect ? Block().ThumbWidth() + 10 : 20), 30 + 0 * s};
    }
    // Every frame by its place now, to tell the order after moves.
    std::vector<TFrame*> Numbered;
    void Number() {
        // Call this after filling the list and before any move, because Order reports indices into
        // this snapshot.
        Numbered.clear();
        for (int i = 0; i < Line.FrameList().Count(); ++i)
            Numbered.push_back(Line.FrameList().GetFrame(i));
    }
    // The frames' numbers, in their order now.
    std::vector<int> Order() {
        std::vector<int> order;
        // Gives, for each place, the snapshot index of the frame now there. For example, {1, 0, 4,
        // ...} means the first place now holds what was frame 1.
        for (int i = 0; i < Line.FrameList().Count(); ++i)
            order.push_back(
                int(std::find(Numbered.begin(), Numbered.end(), Line.FrameList().GetFrame(i)) -
                    Numbered.begin()));
        return order;
    }
    // Presses on a frame and drags it to x in a few moves, the button still held.
    void DragTo(int frame, int x, TShiftState shift = 0) {
        const TPoint from = At(frame);
        Host.Press(mbLeft, shift, from);
        // Moves in four equal steps from the press to x; from 40 to 200 that is 80, 120, 160 and
        // 200. The first step passes the 4-pixel drag threshold whenever x is 16 or more away.
        for (int step = 1; step <= 4; ++step)
            Host.Move(ssLeft | shift, {from.X + (x - from.X) * step / 4, from.Y});
    }
    void Do(const TStep& step) {
        const TPoint p = At(step.Frame, step.Act == EffectClick);
        switch (step.Act) {
        case Click:
        case EffectClick:
            Host.Click(p);
            break;
        case ShiftClick:
            Host.Click(p, ssShift);
            break;
        case CtrlClick:
            Host.Click(p, ssCtrl);
            break;
        case DoubleClick:
            Host.Click(p);
            // The plain click comes first, as a real double click delivers it, then the ssDouble
            // click.
            Host.Click(p, ssDouble);
            break;
        case PressOnly:
            // Leaves the button down; the caller must release it.
            Host.Press(mbLeft, 0, p);
            break;
        }
    }
};

} // namespace

TEST_F(TSelection, ScriptsOfClicksSelectAsTheUserExpects) {
    const struct {
        const char* Name;
        std::vector<TStep> Steps;
        std::vector<int> Selected;
        std::vector<int> Events; // OnSelect calls during the last step
        int Current;
    } scripts[] = {
        {"plain click", {{Click, 2}}, {2}, {2}, 2},
        {"plain click moves the selection", {{Click, 2}, {Click, 4}}, {4}, {4}, 4},
        {"shift selects from the anchor, one event for the pressed frame",
         {{Click, 5}, {ShiftClick, 2}},
         {2, 3, 4, 5},
         {2},
         5},
        {"shift without an anchor selects the pressed frame", {{ShiftClick, 3}}, {3}, {3}, 3},
        {"ctrl adds and the anchor moves",
         {{Click, 1}, {CtrlClick, 3}, {ShiftClick, 5}},
         {3, 4, 5},
         {5},
         5},
        {"ctrl removes", {{Click, 1}, {CtrlClick, 3}, {CtrlClick, 1}}, {3}, {}, 3},
        {"a press on nothing clears", {{Click, 1}, {CtrlClick, 2}, {Click, -1}}, {}, {}, 2},
        {"a click on one of several selected frames keeps only it",
         {{Click, 1}, {ShiftClick, 4}, {Click, 3}},
         {3},
         {},
         3},
        {"a transition click selects the frame's transition", {{EffectClick, 2}}, {2}, {2}, 2},
        {"a double click's first click selects", {{Click, 1}, {DoubleClick, 4}}, {4}, {4}, 4},
        {"a double click on the add-frame slot", {{DoubleClick, 6}}, {}, {}, -1},
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.Name);
        // Each script starts from no selection and no current frame.
        Line.DeselectAll(-1);
        Line.SetFrameIndex(-1);
        // A fresh anchor: a press on nothing forgets it.
        Host.Click(At(-1));
        for (size_t i = 0; i < script.Steps.size(); ++i) {
            Selects.clear();
            Do(script.Steps[i]);
            Host.ManualClock().Advance(1000); // no two scripted clicks make a double click
        }
        EXPECT_EQ(Selected(), script.Selected);
        EXPECT_EQ(Selects, script.Events);
        EXPECT_EQ(Line.FrameIndex(), script.Current);
    }
}

TEST_F(TSelection, DoubleClicksReachTheirEvents) {
    // The double click on frame 4 reports 4 once. The one on the add-frame slot goes to the hint
    // event and neither selects nor reports a frame.
    Do({DoubleClick, 4});
    EXPECT_EQ(DoubleClicks, (std::vector<int>{4}));
    Do({DoubleClick, 6});
    EXPECT_EQ(HintDoubleClicks, 1);
    EXPECT_EQ(Selected(), std::vector<int>{4}) << "the add-frame slot selects nothing";
    EXPECT_EQ(DoubleClicks.size(), 1u);
}

TEST_F(TSelection, DraggingStartsAtFourPixelsAndDropsBetweenSlots) {
    int moves = 0, movedIndex = -1;
    bool complete = false;
    Line.OnMoveFrames = [&](TTimeLine&, int index, bool done) {
        ++moves;
        movedIndex = index;
        complete = done;
    };
    TFrame* dragged = Line.FrameList().GetFrame(1);
    const TPoint press = At(1);
    Host.Press(mbLeft, 0, press);
    // 3 pixels in both directions stay under the threshold; 4 along x alone reach it.
    Host.Move(ssLeft, {press.X + 3, press.Y + 3});
    EXPECT_EQ(Block().MovingMode(), mmNone) << "3 pixels start no drag";
    Host.Move(ssLeft, {press.X + 4, press.Y});
    EXPECT_EQ(Block().MovingMode(), mmFrameFromComponent) << "4 pixels do";
    // Starting the drag also shows a drag image, sets the drag cursor and starts the timer tagged
    // 1. The release below undoes all three.
    ASSERT_NE(Block().DragImage(), nullptr);
    EXPECT_TRUE(Block().DragImage()->Visible());
    EXPECT_EQ(Block().DragImage()->Picture().Width(), 93);
    EXPECT_EQ(Host.HeadlessPorts().Shape, TUiCursor::Drag);
    EXPECT_EQ(Line.TimerHelper().Tag, 1);
    EXPECT_TRUE(Line.TimerHelper().Enabled());

    // The right half of slot 3: drop index 4, one less for a frame taken from before it.
    const int slot3 = Block().SlotLeft(3);
    // 100 is past the slot's middle at 122 / 2 = 61.
    Host.Move(ssLeft, {slot3 + 100, 40});
    EXPECT_EQ(Block().GetDropIndex(), 4);
    Host.Release(mbLeft, 0, {slot3 + 100, 40});
    EXPECT_EQ(Line.FrameList().IndexOf(dragged), 3);
    EXPECT_EQ(Line.FrameIndex(), 3);
    // There is one OnMoveFrames call, carrying the frame's index before the move, 1, with done
    // set.
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(movedIndex, 1);
    EXPECT_TRUE(complete);
    EXPECT_FALSE(Block().DragImage()->Visible());
    EXPECT_EQ(Block().MovingMode(), mmNone);
    EXPECT_FALSE(Line.TimerHelper().Enabled());
    EXPECT_EQ(Host.HeadlessPorts().Shape, TUiCursor::Default);

    // Released below the control: nothing moves.
    Host.Press(mbLeft, 0, At(3));
    Host.Move(ssLeft, {At(3).X + 40, 200});
    Host.Release(mbLeft, 0, {At(3).X + 40, 200});
    EXPECT_EQ(Line.FrameList().IndexOf(dragged), 3);
    EXPECT_EQ(moves, 2);
    EXPECT_FALSE(complete);
}

TEST_F(TSelection, SelectedFramesDropTogetherWhereTheDropBarShows) {
    const struct {
        const char* Name;
        std::vector<TStep> Select;
        int Dragged;
        TShiftState Shift; // held while dragging
        int Before;        // the frame the drop goes before; 6: after the last
        std::vector<int> Order;
    } drops[] = {
        {"two apart, the later one dragged left",
         {{Click, 0}, {CtrlClick, 4}},
         4,
         0,
         2,
         {1, 0, 4, 2, 3, 5}},
        {"two apart, the earlier one dragged right",
         {{Click, 0}, {CtrlClick, 4}},
         0,
         0,
         2,
         {1, 0, 4, 2, 3, 5}},
        {"three dropped among the others",
         {{Click, 0}, {CtrlClick, 1}, {CtrlClick, 5}},
         0,
         0,
         3,
         {2, 0, 1, 5, 3, 4}},
        {"the same three dragged by the last",
         {{Click, 0}, {CtrlClick, 1}, {CtrlClick, 5}},
         5,
         0,
         3,
         {2, 0, 1, 5, 3, 4}},
        {"a run nudged inside itself stays",
         {{Click, 2}, {ShiftClick, 4}},
         3,
         0,
         3,
         {0, 1, 2, 3, 4, 5}},
        {"a run dropped after the last frame",
         {{Click, 1}, {ShiftClick, 2}},
         1,
         0,
         6,
         {0, 3, 4, 5, 1, 2}},
        {"scattered frames dropped at the start",
         {{Click, 1}, {CtrlClick, 3}, {CtrlClick, 5}},
         3,
         0,
         0,
         {1, 3, 5, 0, 2, 4}},
        {"one frame", {{Click, 4}}, 4, 0, 0, {4, 0, 1, 2, 3, 5}},
        {"a frame Ctrl takes out of the selection moves alone",
         {{Click, 1}, {CtrlClick, 3}},
         3,
         ssCtrl,
         0,
         {3, 0, 1, 2, 4, 5}},
    };
    const int s = Block().GetFrameSlotWidth();
    for (const auto& drop : drops) {
        SCOPED_TRACE(drop.Name);
        // Every case rebuilds the six frames and renumbers them, so each Order compares against a
        // fresh 0 to 5.
        Line.Clear();
        AddFrames(6);
        Number();
        Paint();
        // A press above the frames clears the selection and forgets the anchor before the
        // selecting clicks.
        Host.Click(At(-1));
        for (const TStep& step : drop.Select) {
            Do(step);
            Host.ManualClock().Advance(1000);
        }
        // 10 pixels into slot Before puts the drop before that frame. For 6, 10 pixels short of
        // the end of slot 5 puts it after the last frame.
        const int x =
            drop.Before < 6 ? Block().SlotLeft(drop.Before) + 10 : Block().SlotLeft(5) + s - 10;
        DragTo(drop.Dragged, x, drop.Shift);
        ASSERT_EQ(Block().MovingMode(), mmFrameFromComponent);
        EXPECT_EQ(Block().GetDropIndex(), drop.Before);
        // The drop bar is painted white one pixel into the slot it goes before.
        EXPECT_EQ(Paint().Pixel(Block().SlotLeft(drop.Before) + 1, 60), 0xFFFFFFFFu)
            << "the drop bar";
        // The release carries the same shift state as the drag.
        Host.Release(mbLeft, drop.Shift, {x, At(0).Y});
        EXPECT_EQ(Order(), drop.Order);
        EXPECT_EQ(Line.FrameIndex(), Line.FrameList().IndexOf(Numbered[size_t(drop.Dragged)]))
            << "the dragged frame is the current one";
        Host.ManualClock().Advance(1000);
    }
}

TEST_F(TSelection, MovingTheSelectionPlacesTheMovedFrameAtTheNewIndex) {
    // Six frames from the constructor plus two make 8 frames.
    AddFrames(2); // 8 frames
    Number();
    for (int i : {1, 3, 6})
        Numbered[size_t(i)]->SetSelect(true);
    // Asking for frame 3 at index 0 puts the selected block 1, 3, 6 at the start. Frame 1 comes
    // before frame 3 in the selection, so frame 3 ends at 1.
    Line.MoveSelection(3, 0);
    EXPECT_EQ(Order(), (std::vector<int>{1, 3, 6, 0, 2, 4, 5, 7})) << "held to the start";
    // Frame 3 now sits at index 1. Moving it to 5 places the block at 4 to 6, with frame 3 at 5
    // and frames 0, 2, 4, 5 before it.
    Line.MoveSelection(1, 5);
    EXPECT_EQ(Order(), (std::vector<int>{0, 2, 4, 5, 1, 3, 6, 7}));
    // 12 and -1 name no frame, so neither call changes the order.
    Line.MoveSelection(12, 0);
    Line.MoveSelection(-1, 0);
    EXPECT_EQ(Order(), (std::vector<int>{0, 2, 4, 5, 1, 3, 6, 7})) << "no frame there";
    // Everything selected: nothing moves.
    Line.SelectAll();
    Line.MoveSelection(0, 7);
    EXPECT_EQ(Order(), (std::vector<int>{0, 2, 4, 5, 1, 3, 6, 7}));
}

TEST_F(TSelection, FramesDeletedDuringADragAreNotMovedAndTheRestFollow) {
    const struct {
        const char* Name;
        std::function<void(TTimeLine&)> OnDelete;
        std::vector<int> Order;
        int Reported; // the index OnMoveFrames gives
        bool Complete;
    } cases[] = {
        {"the dragged frames deleted",
         [](TTimeLine& line) { line.ClearSelection(); },
         {0, 1, 2, 3, 4, 5, 6, 7},
         -1,
         false},
        {"a frame before them deleted",
         [](TTimeLine& line) { line.DelFrame(0); },
         {1, 2, 3, 4, 8, 9, 5, 6, 7},
         8,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Line.Clear();
        AddFrames(10);
        Number();
        // Scrolled to the end, so the last frames are on screen for the clicks and the drag.
        Line.ScrollBar().SetPosition(Line.ScrollBar().Max());
        Paint();
        Line.OnDeleteDown = c.OnDelete;
        std::vector<std::pair<int, bool>> moves;
        Line.OnMoveFrames = [&](TTimeLine&, int index, bool done) {
            moves.push_back({index, done});
        };
        // Frames 8 and 9 are selected, so the drag of 9 carries both.
        Do({Click, 8});
        Host.ManualClock().Advance(1000);
        Do({CtrlClick, 9});
        Host.ManualClock().Advance(1000);
        // Deleting the first frame scrolls the strip by one slot: the frames stay in place.
        const int x = Block().SlotLeft(5) + 10;
        DragTo(9, x);
        // Delete during the drag calls OnDeleteDown, which each case sets to delete frames.
        Host.KeyDown(vkDelete, 0);
        Host.Release(mbLeft, 0, {x, At(0).Y});
        // When the dragged frames are gone, the order is untouched and OnMoveFrames reports -1
        // with done false. When frame 0 goes, frames 8 and 9 drop before 5, and the report is 8,
        // where frame 9 stood after the deletion.
        EXPECT_EQ(Order(), c.Order);
        EXPECT_EQ(moves, (std::vector<std::pair<int, bool>>{{c.Reported, c.Complete}}));
        EXPECT_EQ(Block().MovingMode(), mmNone);
        EXPECT_FALSE(Block().DragImage()->Visible());
    }
}

TEST_F(TSelection, ADropLeftOfTheFirstVisibleSlotGoesBeforeTheFirstVisibleFrame) {
    AddFrames(24); // 30 frames
    Number();
    // Slot 20 then starts where slot 0 does unscrolled: 20 + 20 S - 4 - 20 S = 16.
    Line.ScrollBar().SetPosition(20 * Block().GetFrameSlotWidth());
    Paint();
    ASSERT_EQ(Block().SlotLeft(20), 16);
    // x = 8 is under the left arrow, left of slot 20's start.
    DragTo(22, 8);
    EXPECT_EQ(Block().GetDropIndex(), 20);
    Paint();
    EXPECT_EQ(Line.Buffer().Pixel(17, 60), 0xFFFFFFFFu)
        << "the drop bar before frame 20, under the left arrow";
    Host.Release(mbLeft, 0, {8, At(20).Y});
    EXPECT_EQ(Line.FrameList().IndexOf(Numbered[22]), 20);
    EXPECT_EQ(Line.FrameList().IndexOf(Numbered[0]), 0);

    // An application's drag at x = 2 drops before frame 20, the first visible one, as well.
    Line.StartMoving(mmFrame, {2, 40});
    EXPECT_EQ(Line.StopMoving(), 20) << "an application's drag drops there too";
}

TEST_F(TSelection, ADragHeldNearAnEdgeScrollsFasterTheCloserItIs) {
    AddFrames(10);
    Line.ScrollBar().SetPosition(600);
    Line.StartMoving(mmFrame, {10, 40});
    const int w = Line.Width();
    const struct {
        int X, Delta;
    } zones[] = {{-20, -39},   {0, -39},     {10, -26},    {16, -26},   {17, -13},   {32, -13},
                 {33, -6},     {48, -6},     {49, 0},      {w - 49, 0}, {w - 48, 6}, {w - 33, 6},
                 {w - 32, 13}, {w - 17, 13}, {w - 16, 26}, {w - 1, 26}, {w, 39},     {w + 60, 39}};
    // The step per zone depends on distance from an edge. At x <= 0 or x >= w it is 39. Up to 16
    // pixels in, it is 26. From 17 to 32 in, it is 13; from 33 to 48 in, it is 6; further in, 0.
    // Steps are negative at the left edge and positive at the right.
    for (const auto& zone : zones) {
        Line.ScrollBar().SetPosition(600);
        Block().SetMovingPos({zone.X, 40});
        // One timer tick of 55 ms applies one step.
        Host.ManualClock().Advance(55);
        EXPECT_EQ(Line.ScrollBar().Position() - 600, zone.Delta) << "x = " << zone.X;
    }
    Line.ScrollBar().SetPosition(600);
    Block().SetMovingPos({10, 40});
    Host.ManualClock().Advance(55 * 3);
    EXPECT_EQ(Line.ScrollBar().Position(), 600 - 3 * 26) << "every 55 ms";
    Block().SetMovingPos({10, 130});
    Host.ManualClock().Advance(55);
    EXPECT_EQ(Line.ScrollBar().Position(), 600 - 3 * 26) << "not while above or below";
    // After three steps P = 522, so slot 4 spans 20 + 488 - 4 - 522 = -18 to 104. x = 10 lies in
    // its left half, before -18 + 61 = 43, so the drop index is 4.
    EXPECT_EQ(Line.StopMoving(), 4) << "the slot under the drag";
    Host.ManualClock().Advance(550);
    EXPECT_EQ(Line.ScrollBar().Position(), 600 - 3 * 26) << "the timer ends with the drag";
    EXPECT_EQ(Host.ManualClock().RunningTimers(), 0);
}

TEST_F(TSelection, AnApplicationsDragDropsBetweenSlotsOrOnTransitions) {
    const int slot2 = Block().SlotLeft(2);
    const int half = Block().GetFrameSlotWidth() / 2;
    const struct {
        TMovingMode Mode;
        int X, Drop;
    } drops[] = {{mmFrame, slot2, 2},
                 {mmFrame, slot2 + half, 2},
                 {mmFrame, slot2 + half + 1, 3},
                 {mmFrame, 5000, 6},
                 {mmFrame, 0, 0},
                 {mmEffect, slot2 + 121, 2},
                 {mmEffect, 5000, 0}};
    // A frame drop up to and including the slot's middle (slot2 + 61) goes before frame 2; one
    // pixel further, it goes before 3. Past the last slot the index is 6, the frame count. A
    // transition drop on slot 2's last pixel, 121 in, gives 2, and one far to the right gives 0.
    for (const auto& drop : drops) {
        Line.StartMoving(drop.Mode, {drop.X, 40});
        EXPECT_EQ(Line.StopMoving(), drop.Drop) << drop.X;
    }
}

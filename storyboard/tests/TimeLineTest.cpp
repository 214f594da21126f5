/*
 * Covers the rest of the timeline control. The tests check TimeText formatting, the repaint
 * throttle, the arrow buttons and the wheel. They check deleting, inserting and moving frames and
 * tracks with the current index kept, plus the keyboard, the duration editor, the star and text
 * buttons, the timeline mode and balloon hints. The scroll bar and image button are also tested on
 * their own. TScreenHost renders only when a queued invalidation is served, so the screen tests
 * can check what a window would show after throttled repaints.
 */
#include <gtest/gtest.h>

#include "platform/ui/UiSpinEdit.h"
#include "storyboard/ImageButton.h"
#include "storyboard/ImageScrollBar.h"
#include "storyboard/TimeText.h"
#include "storyboard/tests/StoryboardFixture.h"

using namespace sbtest;

TEST(TimeText, SecondsWithOneOrTwoDecimalsAndFourSignificantDigits) {
    const struct {
        std::int64_t Ms;
        const char* Text;
    } cases[] = {{4000, "4.0"}, {1250, "1.25"},   {300, "0.3"},           {1125, "1.13"},
                 {0, "0.0"},    {59990, "59.99"}, {123456, "123.50"},     {1234567, "1235.00"},
                 {100, "0.1"},  {-1500, "-1.5"},  {12345678, "1.235E+04"}};
    // Values are rounded to four significant digits and printed with one or two decimals. 1125
    // gives 1.13, and 123456 gives 123.5, shown as 123.50. 12345678 has five integer digits and
    // switches to exponent form.
    for (const auto& c : cases)
        EXPECT_EQ(TimeText(c.Ms), c.Text) << c.Ms;
    EXPECT_EQ(TimeText(123456, 15), "123.46");
}

TEST_F(TStoryboard, RepaintsComeAtMostOnceIn55MillisecondsAndNoneIsLost) {
    Host.ManualClock().Advance(200); // what the set-up asked for is painted
    const auto before = Host.Invalidations();
    // The first request is passed on at once. The two made 30 ms later fall inside the 55 ms wait
    // and merge into one held-back repaint.
    Line.InvalidateComponent(true);
    Host.ManualClock().Advance(30);
    Line.InvalidateComponent(true);
    Line.InvalidateComponent(true);
    EXPECT_EQ(Host.Invalidations() - before, 1u);
    Host.ManualClock().Advance(25);
    EXPECT_EQ(Host.Invalidations() - before, 1u) << "55 ms is still too soon";
    // At 56 ms since the last repaint the held request goes out, so the wait must be passed, not
    // merely reached.
    Host.ManualClock().Advance(1);
    EXPECT_EQ(Host.Invalidations() - before, 2u) << "what was held back, once the wait is over";
    Host.ManualClock().Advance(500);
    EXPECT_EQ(Host.Invalidations() - before, 2u) << "and only once";
    // 500 ms on, the wait is over, so the request passes at once.
    Line.InvalidateComponent(true);
    EXPECT_EQ(Host.Invalidations() - before, 3u);
    // false bypasses the wait: each call invalidates immediately, so two calls in a row give two.
    Line.InvalidateComponent(false);
    Line.InvalidateComponent(false);
    EXPECT_EQ(Host.Invalidations() - before, 5u);
    Host.ManualClock().Advance(500);
    EXPECT_EQ(Host.Invalidations() - before, 5u) << "nothing held back";
    EXPECT_EQ(Host.ManualClock().RunningTimers(), 0);
}

TEST_F(TStoryboard, ArrowButtonsScrollOnceAClickAndRepeatWhileHeld) {
    AddFrames(12);
    Paint();
    Line.ScrollBar().SetPosition(400);
    Paint();
    ASSERT_TRUE(Line.ArrowButton1().Visible());
    ASSERT_TRUE(Line.ArrowButton2().Visible());
    const TPoint right{630, 60};
    // SmallChange is 13 here, so one click steps 3 * 13 = 39.
    Host.Click(right);
    EXPECT_EQ(Line.ScrollBar().Position(), 439) << "a click scrolls 3 SmallChange once";

    // Held, the button waits 200 ms before the first repeat, steps once per 55 ms, and steps once
    // more on release. That gives 439 + 39 = 478, then + 2 * 39 = 556, then + 39 = 595.
    Host.Press(mbLeft, 0, right);
    Host.ManualClock().Advance(199);
    EXPECT_EQ(Line.ScrollBar().Position(), 439);
    Host.ManualClock().Advance(1);
    EXPECT_EQ(Line.ScrollBar().Position(), 478) << "the first repeat after 200 ms";
    Host.ManualClock().Advance(55 * 2);
    EXPECT_EQ(Line.ScrollBar().Position(), 556) << "then every 55 ms";
    Host.Release(mbLeft, 0, right);
    EXPECT_EQ(Line.ScrollBar().Position(), 595) << "and once more on release";
    Host.ManualClock().Advance(500);
    EXPECT_EQ(Line.ScrollBar().Position(), 595);

    // The left arrow at x = 10 steps back 39.
    Host.Click({10, 60});
    EXPECT_EQ(Line.ScrollBar().Position(), 556);
    Line.ScrollBar().SetPosition(0);
    Paint();
    EXPECT_FALSE(Line.ArrowButton1().Visible()) << "nothing left of the strip";
}

TEST_F(TStoryboard, TheWheelScrollsSixSmallChanges) {
    AddFrames(12);
    Line.ScrollBar().SetPosition(400);
    // A wheel delta of -120 scrolls right by 6 * 13 = 78, and +120 scrolls back.
    Host.MouseWheel(0, -120, {300, 40});
    EXPECT_EQ(Line.ScrollBar().Position(), 478);
    Host.MouseWheel(0, 120, {300, 40});
    EXPECT_EQ(Line.ScrollBar().Position(), 400);
}

TEST_F(TStoryboard, DeletingFramesKeepsTheCurrentIndexOnItsFrame) {
    AddFrames(10);
    const struct {
        int Current, Deleted, After;
    } cases[] = {{5, 2, 4}, {5, 5, -1}, {5, 7, 5}, {0, 0, -1}, {5, 12, 5}};
    // Each case gives the current index, the deleted index and the current index after. Deleting
    // before the current frame shifts it down by one, and deleting the frame itself gives -1.
    // Deleting after it or past the end leaves it unchanged.
    for (const auto& c : cases) {
        Line.SetFrameIndex(c.Current);
        Line.DelFrame(c.Deleted);
        EXPECT_EQ(Line.FrameIndex(), c.After) << c.Current << " " << c.Deleted;
        // Tops the list back up to ten frames for the next case.
        AddFrames(10 - Line.FrameList().Count());
    }
    Line.SetFrameIndex(5);
    // The overload taking a frame pointer shifts the current index the same way and returns true.
    EXPECT_TRUE(Line.DelFrame(Line.FrameList().GetFrame(2)));
    EXPECT_EQ(Line.FrameIndex(), 4);

    for (int i : {1, 3, 4})
        Line.FrameList().GetFrame(i)->SetSelect(true);
    // IsSelect gives the number of selected frames.
    EXPECT_EQ(Line.IsSelect(), 3);
    // ClearSelection deletes the selected frames, taking the count from 9 to 6. It returns false
    // when nothing is selected.
    EXPECT_TRUE(Line.ClearSelection());
    EXPECT_EQ(Line.FrameList().Count(), 6);
    EXPECT_FALSE(Line.ClearSelection());
    // Clear returns false once the list is empty. SelectFrame then fails, and the current index
    // stays -1.
    EXPECT_TRUE(Line.Clear());
    EXPECT_FALSE(Line.Clear());
    EXPECT_FALSE(Line.SelectFrame(3, true));
    EXPECT_EQ(Line.FrameIndex(), -1);
}

TEST_F(TStoryboard, InsertingOrMovingFramesAndTracksKeepsTheIndicesOnTheirOwn) {
    AddFrames(4);
    AddTrack("a.mp3", 60000);
    AddTrack("b.mp3", 60000);
    Line.SelectFrame(1, true);
    Line.SetFocus();
    TFrame* current = Line.FrameList().GetFrame(1);
    const auto at = [&] { return Line.FrameList().IndexOf(current); };
    // An insertion before the current frame moves the current index with the frame, from 1 to 2.
    Line.InsertFrame(0, std::make_unique<TFrame>());
    EXPECT_EQ(Line.FrameIndex(), at());
    Line.InsertEmptyFrame(2);
    Line.InsertEmptyFrame(4);
    // An empty frame at 2 pushes the current frame to 3. The ones at 4 and 99 lie after it.
    Line.InsertEmptyFrame(99);
    EXPECT_EQ(Line.FrameIndex(), at());
    ASSERT_EQ(at(), 3);
    // Moving the current frame carries the index to 6. Moving frame 0 past it to 6 shifts it back
    // to 5.
    Line.MoveFrame(3, 6);
    EXPECT_EQ(Line.FrameIndex(), 6);
    Line.MoveFrame(0, 6);
    EXPECT_EQ(Line.FrameIndex(), 5);
    Host.KeyDown(vkRight, 0);
    EXPECT_EQ(Line.FrameIndex(), 6) << "the key selects the next frame, not the same again";

    Line.SelectMusic(1);
    TMusicTrack* track = Line.TrackList().GetTrack(1);
    // Two tracks inserted before track 1 move its index to 3. One at 9, past the end, leaves it
    // where it is.
    Line.TrackList().InsertTrack(0, std::make_unique<TMusicTrack>());
    Line.TrackList().InsertTrack(1, std::make_unique<TMusicTrack>());
    EXPECT_EQ(Line.TrackIndex(), Line.TrackList().IndexOf(track));
    EXPECT_EQ(Line.TrackIndex(), 3);
    Line.TrackList().InsertTrack(9, std::make_unique<TMusicTrack>());
    EXPECT_EQ(Line.TrackIndex(), 3);
    // The left key selects the track before and sets its Select flag.
    Host.KeyDown(vkLeft, 0);
    EXPECT_EQ(Line.TrackIndex(), 2);
    EXPECT_TRUE(Line.TrackList().GetTrack(2)->Select());
}

TEST_F(TStoryboard, KeysMoveTheSelectionAndDeleteAsksTheApplication) {
    AddFrames(4);
    AddTrack("a.mp3", 60000);
    AddTrack("b.mp3", 60000);
    int deletes = 0;
    Line.OnDeleteDown = [&](TTimeLine&) { ++deletes; };
    Line.SelectFrame(1, true);
    Line.SetFocus();
    // With the focus, the arrows move both the current frame and the single selection.
    Host.KeyDown(vkRight, 0);
    EXPECT_EQ(Line.FrameIndex(), 2);
    EXPECT_EQ(Selected(), std::vector<int>{2});
    Host.KeyDown(vkLeft, 0);
    Host.KeyDown(vkLeft, 0);
    Host.KeyDown(vkLeft, 0);
    EXPECT_EQ(Line.FrameIndex(), 0) << "held to the first frame";
    // Selecting a track routes the arrow keys to the tracks and clears the frame selection.
    Line.SelectMusic(0);
    Host.KeyDown(vkRight, 0);
    EXPECT_EQ(Line.TrackIndex(), 1);
    EXPECT_EQ(Selected(), std::vector<int>{}) << "selecting a track deselects the frames";
    // Delete with Ctrl held does not reach OnDeleteDown; plain Delete does.
    Host.KeyDown(vkDelete, ssCtrl);
    EXPECT_EQ(deletes, 0);
    Host.KeyDown(vkDelete, 0);
    EXPECT_EQ(deletes, 1);
}

namespace {

// Three frames of 4000 ms with 2000 ms transitions, with OnChangeFrame recorded, painted so the
// time areas can be located.
struct TEditing : TStoryboard {
    std::vector<int> Changes;
    TEditing() {
        AddFrames(3, 4000, 2000);
        Line.OnChangeFrame = [this](TTimeLine&, int index) { Changes.push_back(index); };
        Paint();
    }
    TPoint TimeArea(int Index) { return Centre(Index, &TFrameImageInfo::FrameTimeRect); }
    TPoint EffectTimeArea(int Index) { return Centre(Index, &TFrameImageInfo::EffectTimeRect); }
    void Type(std::string_view Text) {
        for (char c : Text)
            Host.KeyPress(char32_t(c));
    }
};

} // namespace

TEST_F(TEditing, TypedSecondsBecomeMillisecondsOnEnter) {
    // A click on the time area opens the focused editor on the shown text, 4000 ms as 4.0.
    Host.Click(TimeArea(1));
    ASSERT_TRUE(Line.Editor().Visible());
    EXPECT_EQ(Line.Editor().Text(), "4.0");
    EXPECT_TRUE(Line.Editor().Focused());
    EXPECT_EQ(Line.EditFrame().Index, 1);
    // The display time's area is narrow: the editor reaches left over the buttons.
    EXPECT_EQ(Line.Editor().BoundsRect().Right, Line.CurrentFrames()[1].FrameTimeRect.Right);
    EXPECT_GE(Line.Editor().Width(), 52);
    // The comma is taken as a point and the letter is refused, leaving 1.25.
    Type("1,25x");
    EXPECT_EQ(Line.Editor().Text(), "1.25") << "letters cannot be typed, the comma is a point";
    // Enter converts 1.25 s to 1250 ms, hides the editor and reports frame 1 once. It also gives
    // the focus back and ends the edit, setting the EditFrame index to -1.
    Host.KeyDown(vkReturn, 0);
    EXPECT_FALSE(Line.Editor().Visible());
    EXPECT_EQ(Line.FrameList().GetFrame(1)->Duration, 1250);
    EXPECT_EQ(Changes, std::vector<int>{1});
    EXPECT_TRUE(Line.Focused());
    EXPECT_EQ(Line.EditFrame().Index, -1);
}

TEST_F(TEditing, TheTransitionTimeEditsInItsPanel) {
    // The transition's time area opens the same editor in effect mode, placed exactly on
    // EffectTimeRect.
    Host.Click(EffectTimeArea(0));
    ASSERT_TRUE(Line.Editor().Visible());
    EXPECT_TRUE(Line.IsEditEffect());
    EXPECT_EQ(Line.Editor().BoundsRect(), Line.CurrentFrames()[0].EffectTimeRect);
    Type("0.75");
    // Leaving the editor stores too.
    Host.Click(ThumbCentre(2));
    EXPECT_EQ(Line.FrameList().GetFrame(0)->EffectDuration, 750);
    EXPECT_EQ(Line.FrameList().GetFrame(0)->Duration, 4000);
    EXPECT_EQ(Changes, std::vector<int>{0});
}

TEST_F(TEditing, EmptyOrOutOfRangeTextKeepsTheTimeAndEscapeStoresNothing) {
    const struct {
        const char* Typed;
        int Kept;
    } cases[] = {{"", 4000},   {".", 4000},  {"0.2", 4000}, {"60.5", 4000},
                 {"99", 4000}, {"0.3", 300}, {"60", 60000}};
    // The cases bracket the accepted range: 0.2 and 60.5 are refused, while 0.3 and 60 are stored.
    // Empty text, a lone point and 99 also keep 4000.
    for (const auto& c : cases) {
        Line.FrameList().GetFrame(2)->Duration = 4000;
        Changes.clear();
        Host.Click(TimeArea(2));
        Host.KeyPress(8); // the text is selected: Backspace empties it
        Type(c.Typed);
        Host.KeyDown(vkReturn, 0);
        EXPECT_EQ(Line.FrameList().GetFrame(2)->Duration, c.Kept) << c.Typed;
        EXPECT_EQ(Changes, std::vector<int>{2}) << "the change is reported all the same";
    }
    Changes.clear();
    Host.Click(TimeArea(2));
    Type("9");
    // Escape hides the editor, stores no 9 and reports no change. Duration still holds the 60000
    // from the last case.
    Host.KeyDown(vkEscape, 0);
    EXPECT_FALSE(Line.Editor().Visible());
    EXPECT_EQ(Line.FrameList().GetFrame(2)->Duration, 60000);
    EXPECT_TRUE(Changes.empty());
    // Deleting a frame closes an open editor without storing.
    Host.Click(TimeArea(0));
    Type("1");
    // The editor is open on frame 0 when frame 2 is deleted. It closes, and frame 0 keeps 4000.
    Line.DelFrame(2);
    EXPECT_FALSE(Line.Editor().Visible());
    EXPECT_EQ(Line.FrameList().GetFrame(0)->Duration, 4000);
}

TEST_F(TEditing, StarAndTextButtonsClickWhenPressedAndReleasedOverThem) {
    std::vector<int> stars, texts;
    Line.OnStarClick = [&](TTimeLine&, int index) { stars.push_back(index); };
    Line.OnTextClick = [&](TTimeLine&, int index) { texts.push_back(index); };
    const TRect& star = Line.CurrentFrames()[1].FrameStarButtonRect;
    const TRect& text = Line.CurrentFrames()[2].FrameTextButtonRect;
    // Left and top edges are inside the button; right and bottom are exclusive. The corner click
    // and the one at Right - 1, Bottom - 1 count. The press released 20 pixels to the left does
    // not, nor does the click at Right.
    Host.Click({star.Left, star.Top});
    Host.Click({text.Right - 1, text.Bottom - 1});
    Host.Press(mbLeft, 0, {star.Left + 2, star.Top + 2});
    Host.Release(mbLeft, 0, {star.Left - 20, star.Top + 2});
    Host.Click({star.Right, star.Top}); // the right edge is outside
    EXPECT_EQ(stars, std::vector<int>{1});
    EXPECT_EQ(texts, std::vector<int>{2});
}

TEST_F(TEditing, ATimelineShowsNoFramesAndAnswersNoClicksOrHoverOnThem) {
    int stars = 0, texts = 0;
    Line.OnStarClick = [&](TTimeLine&, int) { ++stars; };
    Line.OnTextClick = [&](TTimeLine&, int) { ++texts; };
    const TRect add = Line.AddFrameRect();
    // The points are taken from the constructor's Paint in storyboard mode, before the mode
    // changes.
    const TPoint places[] = {Centre(0, &TFrameImageInfo::FrameStarButtonRect),
                             Centre(0, &TFrameImageInfo::FrameTextButtonRect),
                             TimeArea(1),
                             EffectTimeArea(1),
                             {(add.Left + add.Right) / 2, add.Top + 5}};
    // In tlmTimeLine no frames are recorded, so hovering shows no drag tag and clicks open
    // nothing.
    Line.SetMode(tlmTimeLine);
    Paint();
    EXPECT_TRUE(Line.CurrentFrames().empty());
    for (const TPoint& p : places) {
        Host.Move(0, p);
        EXPECT_EQ(Line.CursorDragTag(), cdtNothing) << p.X;
        Host.Click(p);
        Host.ManualClock().Advance(1000);
    }
    EXPECT_EQ(stars + texts, 0);
    EXPECT_FALSE(Line.Editor().Visible());

    // Back in storyboard mode, after a Paint, the same star point is answered.
    Line.SetMode(tlmStoryBoard);
    Paint();
    Host.Click(places[0]);
    EXPECT_EQ(stars, 1) << "the storyboard answers again";
}

TEST_F(TEditing, HoveringATimeOrButtonShowsItsBalloonBelowTheCursor) {
    Line.HintDuration = "Slide time";
    Line.HintStarButton = "Effects";
    Line.HintAddFrame = "Add a picture";
    auto& hint = static_cast<TRecordedBalloonHint&>(Line.BalloonHint());
    EXPECT_EQ(hint.Delay, 1000u);
    EXPECT_EQ(hint.HideAfter, 3000u);
    Host.Move(0, TimeArea(0));
    EXPECT_TRUE(hint.Showing());
    EXPECT_EQ(hint.Title, "Slide time");
    // Over a time area the cursor is the hand and the balloon sits 38 pixels below the point. Over
    // the add-frame slot, with the plain cursor, it sits 28 below.
    EXPECT_EQ(hint.ShownAt, (TPoint{TimeArea(0).X, TimeArea(0).Y + 38}));
    EXPECT_EQ(Line.CursorDragTag(), cdtDuration);
    EXPECT_EQ(Host.HeadlessPorts().Shape, TUiCursor::HandPoint);

    const TRect& star = Line.CurrentFrames()[0].FrameStarButtonRect;
    Host.Move(0, {star.Left + 1, star.Top + 1});
    EXPECT_EQ(hint.Title, "Effects");
    Host.Move(0, ThumbCentre(0));
    // The thumbnail has no hint, so moving onto it hides the balloon and resets the cursor.
    EXPECT_FALSE(hint.Showing());
    EXPECT_EQ(Host.HeadlessPorts().Shape, TUiCursor::Default);

    const TRect add = Line.AddFrameRect();
    Host.Move(0, {add.Left + 5, add.Top + 5});
    EXPECT_EQ(hint.Title, "Add a picture");
    EXPECT_EQ(hint.ShownAt.Y, add.Top + 5 + 28) << "below the plain cursor";
    Host.Press(mbLeft, 0, {add.Left + 5, add.Top + 5});
    EXPECT_FALSE(hint.Showing()) << "a press hides it";
}

namespace {

// A bar 200 pixels wide with Max 100 and PageSize 10, on a timeline as its parent.
struct ImageScrollBar : testing::Test {
    TUiHeadlessHost host{{300, 50}};
    TTimeLine line{host};
    TImageScrollBar bar{line};
    ImageScrollBar() {
        line.SetBounds({0, 0, 300, 50});
        bar.SetBounds({0, 0, 200, 14});
        bar.SetMax(100);
        bar.SetPageSize(10);
    }
};

} // namespace

TEST_F(ImageScrollBar, TheThumbShowsThePageAndNeverDividesByZero) {
    host.Render();
    // The thumb shows the page: 200 * 10 / 100 = 20.
    EXPECT_EQ(bar.ThumbW(), 20);
    bar.SetPosition(90);
    host.Render();
    // At Position 90 the thumb's left is 180, so the 20-wide thumb ends at 200.
    EXPECT_EQ(bar.ThumbX(), 180) << "the right end";
    bar.SetPicture(sbpThumbL, Solid(15, 12, 0xFFFFFFFF));
    bar.SetPicture(sbpThumbR, Solid(15, 12, 0xFFFFFFFF));
    host.Render();
    // 15-pixel end pieces raise the thumb width to 30, above the 20 the page gives.
    EXPECT_EQ(bar.ThumbW(), 30) << "at least its pieces";

    int changes = 0;
    bar.OnChange = [&](TImageScrollBar&) { ++changes; };
    // Position clamps to the range 0 to Max, 100. OnChange fires for 90 to 0 and for 0 to 100, but
    // not for setting 100 again, so the count is 2.
    bar.SetPosition(-5);
    EXPECT_EQ(bar.Position(), 0);
    bar.SetPosition(110);
    EXPECT_EQ(bar.Position(), 100) << "Max, not Max - PageSize";
    bar.SetPosition(100);
    EXPECT_EQ(changes, 2);

    // With Max equal to PageSize, or zero, the thumb fills the bar and dragging it changes
    // nothing.
    for (const auto& [max, page] : {std::pair{10, 10}, std::pair{0, 10}, std::pair{0, 0}}) {
        bar.SetMax(max);
        bar.SetPageSize(page);
        bar.SetPosition(0);
        host.Render();
        EXPECT_EQ(bar.ThumbX(), 0);
        EXPECT_EQ(bar.ThumbW(), 200);
        host.Press(mbLeft, 0, {100, 5});
        host.Move(ssLeft, {150, 5});
        host.Release(mbLeft, 0, {150, 5});
        EXPECT_EQ(bar.Position(), 0);
    }
}

TEST_F(ImageScrollBar, DraggingTheThumbAndHoldingTheTrackMoveThePosition) {
    bar.SetLargeChange(40);
    host.Render();
    // Position 0 puts the thumb at 0 to 20, so x = 5 grabs it.
    host.Press(mbLeft, 0, {5, 5});
    EXPECT_EQ(bar.DragMode(), sbdmThumb);
    host.Move(ssLeft, {95, 5});
    EXPECT_EQ(bar.Position(), 45); // Round(90 / 180 * 90)
    host.Release(mbLeft, 0, {95, 5});

    // At 45 the thumb covers 90 to 110. x = 10 is left of it, so the press holds the track on the
    // left.
    host.Press(mbLeft, 0, {10, 5});
    EXPECT_EQ(bar.DragMode(), sbdmLeft);
    EXPECT_EQ(bar.Position(), 45) << "the first step waits for the timer";
    host.ManualClock().Advance(55);
    // The first 55 ms tick steps 45 to 35. Ten more ticks reach 0, where the thumb covers the
    // cursor.
    EXPECT_EQ(bar.Position(), 35);
    host.ManualClock().Advance(55 * 10);
    EXPECT_EQ(bar.Position(), 0) << "until the thumb reaches the cursor";
    host.Release(mbLeft, 0, {10, 5});
    EXPECT_EQ(host.ManualClock().RunningTimers(), 0);
}

TEST(ImageButton, ShowsThePictureOfItsState) {
    TUiHeadlessHost host({100, 100});
    TTimeLine line(host);
    line.SetBounds({0, 0, 100, 100});
    TImageButton button(line);
    button.SetBounds({0, 0, 32, 32});
    // The colours 1 to 4 only label the pictures. shown reads the top-left pixel of the current
    // picture, or 0 when there is none.
    button.SetPicture(ibNormalImage, Solid(8, 8, 1));
    button.SetPicture(ibMoveImage, Solid(8, 8, 2));
    button.SetPicture(ibDownImage, Solid(8, 8, 3));
    button.SetPicture(ibNormalImage2, Solid(8, 8, 4));
    const auto shown = [&] {
        const TBitmap32* p = button.CurrentPicture();
        return p ? p->Pixel(0, 0) : 0u;
    };
    EXPECT_EQ(shown(), 1u);
    button.SetEnabled(false);
    EXPECT_EQ(shown(), 1u) << "no disabled picture: the normal one";
    button.SetEnabled(true);
    host.Move(0, {10, 10});
    EXPECT_EQ(shown(), 2u);
    host.Press(mbLeft, 0, {10, 10});
    EXPECT_EQ(shown(), 3u);
    // Held and dragged out, the button shows normal; back over it, down again; released over it,
    // hover.
    host.Move(ssLeft, {60, 60});
    EXPECT_EQ(shown(), 1u) << "dragged out while held";
    host.Move(ssLeft, {12, 12});
    EXPECT_EQ(shown(), 3u);
    host.Release(mbLeft, 0, {12, 12});
    EXPECT_EQ(shown(), 2u);
    // Once down, the button shows ibNormalImage2 while the cursor is away.
    button.SetDown(true);
    host.Move(0, {60, 60});
    EXPECT_EQ(shown(), 4u);
}

TEST(TimeLinePaint, WithoutABackgroundPictureTheControlsColourShowsAndNothingStale) {
    TUiHeadlessHost host({640, 120});
    TTimeLine line(host);
    line.SetBounds({0, 0, 640, 120});
    // The only skin picture is a panel piece, so no background picture is tiled and the control's
    // Color shows behind the frames.
    line.SetSkinPicture("StoryBoardFramePanL", Solid(10, 20, 0xFF404040));
    TFrame* frame = line.AddEmptyFrame();
    frame->SetBitmap32(Solid(40, 30, KThumbnail));
    // UpdateScrollBar lays out the added frame before the render.
    line.UpdateScrollBar();
    EXPECT_EQ(host.Render().Pixel(60, 30), KThumbnail);
    line.Clear();
    EXPECT_EQ(host.Render().Pixel(60, 30), line.Color) << "the deleted frame is gone";
}

namespace {

// A host that shows what a window shows: a picture made when a repaint that was asked for is
// served, as the window's message loop does it.
struct TScreenHost : TUiHeadlessHost {
    using TUiHeadlessHost::TUiHeadlessHost;
    // Holds the picture of the last served repaint, which is what the window shows.
    TBitmap32 Shown;
    bool Queued = false;
    void Serve() {
        if (Queued) {
            Queued = false;
            Shown = Render();
        }
    }

  protected:
    // Each invalidation only marks a repaint as queued. Serve renders it later, as a window's
    // message loop does.
    void Invalidated() override { Queued = true; }
};

struct TScreen : testing::Test {
    TScreenHost Host{{640, 120}};
    TTimeLine Line{Host};
    TScreen() {
        ApplyTestSkin(Line);
        Line.SetBounds({0, 0, 640, 120});
        for (int i = 0; i < 4; ++i)
            Line.AddEmptyFrame()->SetBitmap32(Solid(40, 30, KThumbnail));
        Line.UpdateScrollBar();
        // After 1000 ms any held-back repaint has been passed on, so the first Serve shows the
        // four frames.
        Host.ManualClock().Advance(1000);
        Host.Serve();
    }
    // What the screen shows beside a frame's thumbnail: the colour of its box.
    TColor32 BoxShown(int Index) {
        const TRect& thumb = Line.CurrentFrames()[size_t(Index)].FrameRect;
        // 3 pixels left of the thumbnail falls in the box border, whose colour tells a normal box
        // from a selected one.
        return Host.Shown.Pixel(thumb.Left - 3, (thumb.Top + thumb.Bottom) / 2);
    }
};

} // namespace

TEST_F(TScreen, AKeyRightAfterAMoveShowsOnceTheWaitIsOver) {
    Line.SelectFrame(1, true);
    Line.SetFocus();
    Host.ManualClock().Advance(100);
    Host.Serve();
    ASSERT_EQ(BoxShown(1), KFrameSelect);
    // The move's repaint is served here, and the key 15 ms later falls inside the wait that
    // follows it.
    Host.Move(0, {600, 40});
    Host.Serve();
    Host.ManualClock().Advance(15);
    Host.KeyDown(vkRight, 0);
    Host.Serve();
    EXPECT_EQ(BoxShown(2), KFrameNormal) << "within 55 ms of the last repaint";
    // 41 ms more makes 56 in all, so the held repaint is served and the selection shows on frame
    // 2.
    Host.ManualClock().Advance(41);
    Host.Serve();
    EXPECT_EQ(BoxShown(2), KFrameSelect);
    EXPECT_EQ(BoxShown(1), KFrameNormal);
}

TEST_F(TScreen, TheDropBarShownIsWhereAQuickReleaseDrops) {
    TStoryBoardBlock& block = *Line.StoryBoard();
    const TRect& thumb = Line.CurrentFrames()[0].FrameRect;
    const TPoint press{(thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2};
    Host.Press(mbLeft, 0, press);
    Host.Serve();
    // Moves every 10 ms, the last one across a slot's middle, and the release 5 ms later.
    const int s = block.GetFrameSlotWidth();
    // The first move, 20 pixels, starts the drag. The last two straddle slot 2's middle by 4
    // pixels each way, 10 ms apart, which is less than the 55 ms wait.
    for (const int x :
         {press.X + 20, block.SlotLeft(2) + s / 2 - 4, block.SlotLeft(2) + s / 2 + 4}) {
        Host.ManualClock().Advance(10);
        Host.Move(ssLeft, {x, press.Y});
        Host.Serve();
    }
    const int drop = block.GetDropIndex();
    // Frame 0 dragged past slot 2's middle drops after frame 2, at index 3.
    ASSERT_EQ(drop, 3);
    const int barX = block.SlotLeft(drop) + 1;
    // The bar on screen must be at the last drop place, not at the one from the move before it.
    EXPECT_EQ(Host.Shown.Pixel(barX, 60), 0xFFFFFFFFu) << "the bar shows the drop place";
    EXPECT_NE(Host.Shown.Pixel(block.SlotLeft(2) + 1, 60), 0xFFFFFFFFu) << "and only there";
}

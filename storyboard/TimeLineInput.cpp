// The timeline control's answers to the mouse and the keyboard, its hover hints and the in-place
// time editor.

#include <algorithm>
#include <cmath>

#include "core/util/basics/Numbers.h"
#include "core/util/files/PathUtils.h"
#include "platform/ui/UiBalloonHint.h"
#include "platform/ui/UiControlHost.h"
#include "platform/ui/UiSpinEdit.h"
#include "storyboard/ImageScrollBar.h"
#include "storyboard/StoryBoardBlock.h"
#include "storyboard/TimeLine.h"
#include "storyboard/TimeText.h"

namespace {

// The editor holds seconds with as many decimals as the time needs.
constexpr int KEditorPrecision = 15;

} // namespace

// Mouse --------------------------------------------------------------------------------------

void TTimeLine::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Taking the focus on a press lets KeyDown get the arrow and Delete keys afterwards.
    if (!Focused())
        SetFocus();
    FMouseButton = Button;
    // The block under the press is kept in FActiveBlock until the next press, so moves and the
    // release go to that block even after the mouse has left it.
    FActiveBlock = Blocks().FindBlock(X, Y);
    if (FActiveBlock)
        FActiveBlock->MouseDown(Button, Shift, X, Y);
    // Only a plain left click opens the time editor or arms the star and text buttons; with Shift,
    // Ctrl or Alt held, the press goes to the block alone.
    if (Button == mbLeft && !(Shift & (ssShift | ssCtrl | ssAlt))) {
        if (StartEditDuration({X, Y})) {
            // When the editor opens, the block is given the release at once, so it ends the press
            // it has just begun.
            if (FActiveBlock)
                FActiveBlock->MouseUp(Button, Shift, X, Y);
        } else {
            // With Fire false these only record whether the press hit a button; the event waits
            // for MouseUp.
            FClickStar = CheckStarClick({X, Y}, false);
            FClickText = CheckTextClick({X, Y}, false);
        }
    }
    FMouseDown = true;
    FBallonHint->HideHint();
    TUiControl::MouseDown(Button, Shift, X, Y);
    // CheckTime is true, so repaints during presses and moves may be held back for up to 55 ms.
    InvalidateComponent(true);
}

void TTimeLine::MouseMove(TShiftState Shift, int X, int Y) {
    // Only a left-button drag is passed on to the block.
    if (FMouseDown && FMouseButton == mbLeft && FActiveBlock)
        FActiveBlock->MouseMove(Shift, X, Y);
    TUiControl::MouseMove(Shift, X, Y);
    // Hover state and hints change only while no button is down.
    if (!FMouseDown)
        UpdateHoverState({X, Y});
    InvalidateComponent(true);
}

void TTimeLine::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FActiveBlock)
        FActiveBlock->MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft) {
        // The recorded flag serves as Fire, so the event fires only when both press and release
        // hit a button of that kind. The check clears the flag first, so each press fires at most
        // once.
        CheckStarClick({X, Y}, FClickStar);
        CheckTextClick({X, Y}, FClickText);
    }
    FMouseDown = false;
    TUiControl::MouseUp(Button, Shift, X, Y);
    // The release repaints without the 55 ms wait, so the final state shows at once.
    InvalidateComponent(false);
}

bool TTimeLine::MouseWheel(TShiftState, int Delta, TPoint) {
    // A negative Delta scrolls forward by six small changes, and a positive one scrolls back. For
    // example, with SmallChange 10 the strip moves 60. The wheel is reported as handled even when
    // no scroll bar shows.
    if (FScrollBar->Visible())
        ScrollBy(Delta < 0 ? 6 * FScrollBar->SmallChange() : -6 * FScrollBar->SmallChange());
    return true;
}

const TUiPopupMenu* TTimeLine::GetPopupMenu() const {
    const TStoryBoardBlock* block = StoryBoard();
    // The tracks menu is offered only while the storyboard block's mouse mode is the music bar.
    if (PopupTracksMenu && block && block->MouseMode() == sbmMusic)
        return PopupTracksMenu;
    return nullptr;
}

bool TTimeLine::CheckButtonClick(TPoint Point, bool Fire, TRect TFrameImageInfo::*Button,
                                 const TOnFrameEvent& Event) {
    // The first recorded frame whose chosen button rect holds the point decides the result.
    for (const TFrameImageInfo& info : FCurrentFrames)
        if (PtInRect(info.*Button, Point)) {
            if (Fire && Event)
                Event(*this, info.Index);
            return true;
        }
    return false;
}

bool TTimeLine::CheckStarClick(TPoint Point, bool Fire) {
    FClickStar = false;
    return CheckButtonClick(Point, Fire, &TFrameImageInfo::FrameStarButtonRect, OnStarClick);
}

bool TTimeLine::CheckTextClick(TPoint Point, bool Fire) {
    FClickText = false;
    return CheckButtonClick(Point, Fire, &TFrameImageInfo::FrameTextButtonRect, OnTextClick);
}

// Hover --------------------------------------------------------------------------------------

void TTimeLine::UpdateHoverState(TPoint Point) {
    FCursorDragTag = cdtNothing;
    // The add-frame slot is tested before the frame areas.
    if (PtInRect(FAddFrameRect, Point)) {
        FCursorDragTag = cdtAddFrame;
    } else {
        for (const TFrameImageInfo& info : FCurrentFrames) {
            const TRect* areas[] = {&info.FrameTimeRect, &info.EffectTimeRect,
                                    &info.FrameStarButtonRect, &info.FrameTextButtonRect};
            const auto hit = std::find_if(std::begin(areas), std::end(areas),
                                          [&](const TRect* r) { return PtInRect(*r, Point); });
            if (hit != std::end(areas)) {
                // The area's position plus one is the tag: time 1, transition time 2, star 3, text
                // 4, matching the cdt values.
                FCursorDragTag = int(hit - std::begin(areas)) + 1;
                break;
            }
        }
    }
    const bool hand = FCursorDragTag != cdtNothing && FCursorDragTag != cdtAddFrame;
    Cursor = hand ? TUiCursor::HandPoint : TUiCursor::Default;
    ShowHoverHint();
}

void TTimeLine::ShowHoverHint() {
    // Tag keeps the area whose hint is shown, so moving within one area does not show the hint
    // again. Leaving all areas hides it and stores cdtNothing.
    if (FBallonHint->Tag == FCursorDragTag)
        return;
    FBallonHint->HideHint();
    const std::string* titles[] = {&HintDuration, &HintEffectDuration, &HintStarButton,
                                   &HintTextButton, &HintAddFrame};
    if (FCursorDragTag >= cdtDuration && FCursorDragTag <= cdtAddFrame) {
        // The titles are in tag order: for example, cdtAddFrame 5 picks titles[4], HintAddFrame.
        FBallonHint->Title = *titles[FCursorDragTag - 1];
        TPoint at = Host().Ports().CursorPos();
        at.Y += Cursor == TUiCursor::HandPoint ? 38 : 28;
        FBallonHint->ShowHint(at);
    }
    FBallonHint->Tag = FCursorDragTag;
}

// Keyboard -----------------------------------------------------------------------------------

void TTimeLine::KeyDown(int& Key, TShiftState Shift) {
    if (Key == vkLeft || Key == vkRight) {
        const int step = Key == vkLeft ? -1 : 1;
        // A selected track takes the arrows before a selected frame; with neither selected,
        // nothing happens.
        if (FTrackIndex != -1)
            SelectMusic(FTrackIndex + step);
        else if (FFrameIndex != -1)
            SelectFrame(FFrameIndex + step, true);
    } else if (Key == vkDelete && !(Shift & ssCtrl) && OnDeleteDown) {
        OnDeleteDown(*this);
        InvalidateComponent(true);
    }
}

// The time editor ----------------------------------------------------------------------------

bool TTimeLine::StartEditDuration(TPoint Point) {
    // Display times are searched over all frames before any transition time.
    for (const TFrameImageInfo& info : FCurrentFrames) {
        if (!PtInRect(info.FrameTimeRect, Point))
            continue;
        // The display time sits in a narrow corner of the panel; the editor takes room to the
        // left of it, over the buttons if it must.
        const TRect& r = info.FrameTimeRect;
        int left = r.Left;
        // Example: r is 100..140, 40 wide, and the text button ends at 80. Then left = 80 + 20/2 =
        // 90. That leaves 50, still under 52, so left becomes 80, giving 60.
        if (r.Width() < 52)
            left = info.FrameTextButtonRect.Right + (r.Left - info.FrameTextButtonRect.Right) / 2;
        if (r.Right - left < 52)
            left = info.FrameTextButtonRect.Right;
        if (r.Right - left < 52)
            left = info.FrameStarButtonRect.Left;
        const int height = FEditor->Height();
        FEditor->SetBounds({left, r.Bottom - height, r.Right, r.Bottom});
        FIsEditEffect = false;
        FEditFrame = info;
        // Duration holds milliseconds, as CloseEditor stores seconds times 1000.
        FEditor->SetText(TimeText(FFrameList.GetFrame(info.Index)->Duration, KEditorPrecision));
        FEditor->SetVisible(true);
        FEditor->SetFocus();
        return true;
    }
    for (const TFrameImageInfo& info : FCurrentFrames) {
        if (!PtInRect(info.EffectTimeRect, Point))
            continue;
        // The transition editor covers exactly the transition time box.
        FEditor->SetBounds(info.EffectTimeRect);
        FIsEditEffect = true;
        FEditFrame = info;
        FEditor->SetText(
            TimeText(FFrameList.GetFrame(info.Index)->EffectDuration, KEditorPrecision));
        FEditor->SetVisible(true);
        FEditor->SetFocus();
        return true;
    }
    return false;
}

void TTimeLine::EditorKeyPress(char32_t& Key) {
    // Comma and dot both become a dot, backspace (8) passes, and any other non-digit is set to 0.
    if (Key == ',' || Key == '.')
        Key = '.';
    else if (Key != 8 && (Key < '0' || Key > '9'))
        Key = 0;
}

void TTimeLine::EditorKeyDown(int& Key) {
    if (Key == vkReturn) {
        CloseEditor(false);
    } else if (Key == vkEscape) {
        // Hiding moves the focus away; the editor's exit then finds it hidden and stores nothing.
        FEditor->SetVisible(false);
    }
}

void TTimeLine::CloseEditor(bool Cancel) {
    TFrame* frame = FFrameList.GetFrame(FEditFrame.Index);
    // A hidden editor, as after Escape, stores nothing.
    if (!Cancel && FEditor->Visible() && frame && FFrameList.Count() > 0) {
        int& time = FIsEditEffect ? frame->EffectDuration : frame->Duration;
        // Text that is no number keeps the time; so does a time outside the editor's range.
        const float seconds = StrToFloatAnySep(FEditor->Text(), std::nanf(""));
        if (seconds >= FEditor->MinValue && seconds <= FEditor->MaxValue)
            time = RoundInt(double(seconds) * 1000.0);
        const int index = FEditFrame.Index;
        // The edit is cleared and the editor hidden before OnChangeFrame. A CloseEditor reached
        // again while the handler runs then finds the editor hidden and stores nothing.
        FEditFrame.Index = -1;
        FEditor->SetVisible(false);
        if (OnChangeFrame)
            OnChangeFrame(*this, index);
    }
    // Cancelled or not, the editor ends hidden with no frame being edited.
    FEditor->SetVisible(false);
    FEditFrame.Index = -1;
    // On Cancel the focus is left where it is.
    if (!Cancel)
        SetFocus();
    InvalidateComponent(true);
}

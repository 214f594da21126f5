// The storyboard block's answers to the mouse: what a press hits, selecting frames and tracks,
// double clicks, and dragging frames under the floating picture.

#include <algorithm>
#include <cstdlib>

#include "platform/ui/UiControlHost.h"
#include "platform/ui/UiDragImage.h"
#include "storyboard/ImageButton.h"
#include "storyboard/ImageScrollBar.h"
#include "storyboard/StoryBoardBlock.h"
#include "storyboard/TimeLine.h"

namespace {

bool IsMusic(TStoryBoardMouseMode Mode) {
    return Mode == sbmMusic || Mode == sbmMusicAdd;
}

bool IsFrame(TStoryBoardMouseMode Mode) {
    return Mode == sbmImage || Mode == sbmEffect;
}

// Moves of fewer pixels than this from the press, on both axes, start no drag.
constexpr int KDragThreshold = 4;

} // namespace

// Outside the frame rows only the music band answers. It starts StoryboardMusicBorder below the
// frame row and spans StoryboardMusicSize rows, and the add button wins over the tracks. X becomes
// strip coordinates (X - AL + P) to find a track, and a gap leaves Index -1. In the frame row the
// first visible slot containing X wins, so a shared edge goes to the lower index. Example: a slot
// at 326 with LR 4 and TW 162 gives X 330 <= 492, so sbmImage with Point.X 0.
TStoryBoardBlock::THit TStoryBoardBlock::HitTestPoint(int X, int Y) const {
    const TTimeLine& c = FParent;
    THit hit;
    const int h = c.Height();
    const int bottom = h - c.StoryBoardTop - FrameHeight(); // B
    if (Y < c.StoryBoardTop || Y > h - bottom) {
        const int barTop = h - bottom + c.StoryboardMusicBorder;
        if (MusicBarVisible && Y >= barTop && Y <= barTop + c.StoryboardMusicSize) {
            if (PtInRect(FTrackAddButtonRect, {X, Y})) {
                hit.Mode = sbmMusicAdd;
                return hit;
            }
            hit.Mode = sbmMusic;
            const double strip =
                X - c.FArrowButton1->Picture(ibNormalImage).Width() + c.FScrollBar->Position();
            for (int i = 0; i < c.FTrackList.Count(); ++i) {
                const TMusicTrack& track = *c.FTrackList.GetTrack(i);
                if (track.PaintX <= strip && strip <= track.PaintX + track.PaintW) {
                    hit.Index = i;
                    break;
                }
            }
        }
        return hit;
    }
    const int s = GetFrameSlotWidth();
    const int lr = c.StoryBoardLeftRight;
    for (int i = FirstVisibleFrame(); i <= LastVisibleFrame(); ++i) {
        const int x = SlotLeft(i);
        if (x <= X && X <= x + s) {
            hit.Index = i;
            hit.Mode = X <= x + lr + ThumbWidth() ? sbmImage : sbmEffect;
            hit.Point = {X - x - lr, Y - c.StoryBoardTop};
            return hit;
        }
    }
    // Right of the last frame, and only while it is visible, the next slot is the hint frame.
    const int n = c.FFrameList.Count();
    if (LastVisibleFrame() == n - 1 && SlotLeft(n) <= X && X <= SlotLeft(n) + s)
        hit.Mode = sbmHintFrame;
    return hit;
}

// Any drag still running is cancelled before the press is recorded.
void TStoryBoardBlock::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TTimeLine& c = FParent;
    SetMovingMode(mmNone);
    FMouseDown = {X, Y};
    FMouseScrollPos = c.FScrollBar->Position();
    const THit hit = HitTestPoint(X, Y);
    FMovingPoint = hit.Point;
    FMouseMode = hit.Mode;
    FMouseIndex = hit.Index;
    FPressWasDouble = (Shift & ssDouble) != 0;

    if (IsMusic(FMouseMode)) {
        DeselectAllFrames();
        TracksMouseDown(Button, Shift, X, Y);
        return;
    }
    c.DeselectTracks();
    TFrame* pressed = c.FFrameList.GetFrame(FMouseIndex);
    // A double click fires its event without changing the selection; clearing FMouseMode keeps
    // MouseMove from starting a drag.
    if (FPressWasDouble && Button == mbLeft) {
        if (FMouseIndex != -1 && FMouseMode != sbmHintFrame) {
            FMouseMode = sbmNone;
            if (c.OnDblClickFrame)
                c.OnDblClickFrame(c, FMouseIndex);
        } else if (FMouseIndex == -1 && FMouseMode == sbmHintFrame) {
            FMouseMode = sbmNone;
            if (c.OnDblClickHintFrame)
                c.OnDblClickHintFrame(c);
        }
        return;
    }
    // A press on no frame clears the selection and the anchor only when it hit nothing at all and
    // neither Shift nor Ctrl is held.
    if (!pressed) {
        if (FMouseMode == sbmNone && !(Shift & (ssShift | ssCtrl))) {
            DeselectAllFrames();
            FMouseFrameLast = -1;
        }
        return;
    }
    // Shift replaces the selection with the range from the anchor to the pressed frame; without an
    // anchor the range is that frame alone.
    if (Shift & ssShift) {
        DeselectAllFrames();
        if (FMouseFrameLast == -1)
            FMouseFrameLast = FMouseIndex;
        SelectRange(std::min(FMouseFrameLast, FMouseIndex), std::max(FMouseFrameLast, FMouseIndex),
                    *pressed);
    } else if (Shift & ssCtrl) {
        pressed->SetSelect(!pressed->Select());
        FMouseFrameLast = FMouseIndex;
    } else {
        // A press on a frame already selected keeps the group, so a drag can start from it;
        // MouseUp calls the control's DeselectAll with the index when no drag began.
        if (!pressed->Select())
            DeselectAllFrames();
        if (FMouseMode == sbmEffect)
            pressed->SetSelectEffect(true);
        else
            pressed->SetSelect(true);
        FMouseFrameLast = FMouseIndex;
    }
}

// From is raised to 0 and To stops at the last frame; the frames are marked without events.
void TStoryBoardBlock::SelectRange(int From, int To, TFrame& Pressed) {
    TTimeLine& c = FParent;
    for (int i = std::max(From, 0); i <= To && i < c.FFrameList.Count(); ++i)
        c.SelectWithoutEvent(*c.FFrameList.GetFrame(i));
    // One event for the whole range, about the frame the user pressed.
    if (Pressed.OnSelect)
        Pressed.OnSelect(Pressed);
}

// Only a press on a thumbnail or an effect can drag, and only with the left button. Until a drag
// runs, moves closer than KDragThreshold on both axes are ignored; once one runs, every move
// counts.
void TStoryBoardBlock::MouseMove(TShiftState, int X, int Y) {
    TTimeLine& c = FParent;
    if (!IsFrame(FMouseMode))
        return;
    if (FMovingMode == mmNone && std::abs(X - FMouseDown.X) < KDragThreshold &&
        std::abs(Y - FMouseDown.Y) < KDragThreshold)
        return;
    if (c.FMouseButton != mbLeft)
        return;
    // Taken before FMovingPos changes so that a repaint happens only when the place moves; on the
    // first move GetDropIndex still sees mmNone and gives -1.
    const int drop = GetDropIndex();
    FMovingPos = {std::clamp(X, 0, c.Width()), Y};
    if (FDragImage) {
        const TPoint cursor = c.Host().Ports().CursorPos();
        FDragImage->SetPosition({cursor.X - FMovingPoint.X - 4, cursor.Y - FMovingPoint.Y - 4});
    }
    SetMovingMode(mmFrameFromComponent);
    // The drop bar moves at once, so that a quick release lands where the bar shows.
    if (GetDropIndex() != drop)
        c.InvalidateComponent(false);
}

void TStoryBoardBlock::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TTimeLine& c = FParent;
    if (IsMusic(FMouseMode)) {
        TracksMouseUp(Button, Shift, X, Y);
        return;
    }
    if (Button == mbLeft && !(Shift & (ssCtrl | ssShift)) && FMovingMode == mmNone &&
        IsFrame(FMouseMode) && FMouseIndex != -1)
        c.DeselectAll(FMouseIndex);
    if (FMovingMode == mmFrameFromComponent) {
        // The pressed frame's index followed it through whatever changed the frames during the
        // drag; -1 when it was deleted, and then nothing moves.
        const int dragged = FMouseIndex;
        if (DragInside() && dragged != -1) {
            // DropTarget turns the drop place into the dragged frame's new index; the control's
            // frame index and the Shift anchor follow it.
            const int target = c.FFrameList.DropTarget(dragged, GetDropIndex());
            c.MoveSelection(dragged, target);
            c.FFrameIndex = target;
            FMouseFrameLast = target;
            if (c.OnMoveFrames)
                c.OnMoveFrames(c, dragged, true);
        } else if (c.OnMoveFrames) {
            c.OnMoveFrames(c, dragged, false);
        }
        if (FDragImage)
            FDragImage->Hide();
    }
    // Reset on every release, so a later move without a press starts nothing.
    SetMovingMode(mmNone);
    FMouseIndex = -1;
    FMouseMode = sbmNone;
}

// Selects the pressed track, if any. A left double click on no track (a gap or the add button)
// fires OnAddTrackClick, and on a track it fires OnTracksDblClick.
void TStoryBoardBlock::TracksMouseDown(TMouseButton Button, TShiftState, int, int) {
    TTimeLine& c = FParent;
    if (TMusicTrack* track = c.FTrackList.GetTrack(FMouseIndex))
        track->SetSelect(true);
    if (FPressWasDouble && Button == mbLeft) {
        if (FMouseIndex == -1) {
            if (c.OnAddTrackClick)
                c.OnAddTrackClick(c);
        } else if (c.OnTracksDblClick) {
            c.OnTracksDblClick(c);
        }
    }
}

// A single click adds a track only when released inside the add button it was pressed on. A double
// click already fired OnAddTrackClick on the press, so it is skipped here.
void TStoryBoardBlock::TracksMouseUp(TMouseButton, TShiftState, int X, int Y) {
    TTimeLine& c = FParent;
    if (!FPressWasDouble && FMouseIndex == -1 && FMouseMode == sbmMusicAdd &&
        PtInRect(FTrackAddButtonRect, {X, Y}) && c.OnAddTrackClick)
        c.OnAddTrackClick(c);
}

void TStoryBoardBlock::FollowFrames(const std::function<void(int&)>& Follow) {
    Follow(FMouseFrameLast);
    // A press on the music bar keeps a track's index there.
    if (IsFrame(FMouseMode))
        Follow(FMouseIndex);
}

// In effect mode the place is the slot under x. In frame mode the left half of slot i drops before
// i and the right half after it: with a slot at 326 and S 207 (half 103), x 400 gives i and x 450
// gives i + 1. With no frames the loop runs no pass and the result is -1.
int TStoryBoardBlock::GetDropIndex() const {
    if (FMovingMode == mmNone)
        return -1;
    const int s = GetFrameSlotWidth();
    const int x = FMovingPos.X;
    const int first = FirstVisibleFrame();
    const int last = std::min(LastVisibleFrame(), FParent.FFrameList.Count() - 1);
    for (int i = first; i <= last; ++i) {
        const int b = SlotLeft(i);
        if (FMovingMode == mmEffect) {
            if (x >= b && x < b + s)
                return i;
            continue;
        }
        if ((x >= b || i == first) && x <= b + s / 2)
            return i;
        if ((x > b + s / 2 && x <= b + s) || (i == last && x > b + s / 2))
            return i + 1;
    }
    return -1;
}

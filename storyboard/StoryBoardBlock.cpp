/*
 * Lays the storyboard block out and keeps its look and selection. It holds the skin pieces and
 * derives every slot measure from the parent control's current size, scroll position and frame
 * count. It composes the state pictures from runs of three pieces, scrolls to and selects frames
 * or music tracks, and drives the floating picture of a frame drag. The measures are recomputed on
 * every call, but FStates is composed only in Resize, so Resize must run again after the control's
 * size or a piece changes.
 */
#include "storyboard/StoryBoardBlock.h"

#include <algorithm>

#include "core/util/basics/Numbers.h"
#include "core/util/geometry/FitRect.h"
#include "platform/ui/UiControlHost.h"
#include "platform/ui/UiDragImage.h"
#include "storyboard/ImageButton.h"
#include "storyboard/ImageScrollBar.h"
#include "storyboard/SkinDraw.h"
#include "storyboard/TimeLine.h"

// Entry i names the piece whose TStoryBoardPiece value is i, so a piece added to the enum needs
// its name at the same place here.
const std::array<std::string_view, sbPieceCount> StoryBoardPieceNames = {
    "StoryBoardBg",
    "StoryBoardHint",
    "StoryBoardFrameL",
    "StoryBoardFrameC",
    "StoryBoardFrameR",
    "StoryBoardFrameSelL",
    "StoryBoardFrameSelC",
    "StoryBoardFrameSelR",
    "StoryBoardFramePanL",
    "StoryBoardFramePanC",
    "StoryBoardFramePanR",
    "StoryBoardFrameMoveL",
    "StoryBoardFrameMoveC",
    "StoryBoardFrameMoveR",
    "StoryBoardEffectL",
    "StoryBoardEffectC",
    "StoryBoardEffectR",
    "StoryBoardEffectSelL",
    "StoryBoardEffectSelC",
    "StoryBoardEffectSelR",
    "StoryBoardEffectPanL",
    "StoryBoardEffectPanC",
    "StoryBoardEffectPanR",
    "StoryBoardEffectMoveL",
    "StoryBoardEffectMoveC",
    "StoryBoardEffectMoveR",
    "StoryBoardStarNormal",
    "StoryBoardTextNormal",
    "StoryBoardStarNormalMove",
    "StoryBoardTextNormalMove",
    "StoryBoardStarNormalDown",
    "StoryBoardTextNormalDown",
    "StoryBoardStarOn",
    "StoryBoardTextOn",
    "StoryBoardStarOnMove",
    "StoryBoardTextOnMove",
    "StoryBoardStarOnDown",
    "StoryBoardTextOnDown",
    "StoryBoardTrackLeft",
    "StoryBoardTrackCenter",
    "StoryBoardTrackRight",
    "StoryBoardTrackSplit",
    "StoryBoardTrackLeftDown",
    "StoryBoardTrackCenterDown",
    "StoryBoardTrackRightDown",
    "StoryBoardTrackSplitDown",
    "StoryBoardTrackLeftMove",
    "StoryBoardTrackCenterMove",
    "StoryBoardTrackRightMove",
    "StoryBoardTrackSplitMove",
    "StoryBoardTrackEnd1",
    "StoryBoardTrackEnd2",
    "StoryBoardTracksIcon",
    "StoryBoardTrackAdd",
    "StoryBoardTrackAddMove",
    "StoryBoardTrackAddDown",
};

TStoryBoardBlock::TStoryBoardBlock(TTimeLine& Parent) : TCustomBlock(Parent) {}

TStoryBoardBlock::~TStoryBoardBlock() = default;

// Only FPieces changes; the composed FStates keep the old look until Resize composes them again.
void TStoryBoardBlock::SetPiece(TStoryBoardPiece Which, const TBitmap32& Picture) {
    TBitmap32& piece = FPieces[Which];
    piece.Assign(Picture);
    // Pieces are drawn by their alpha, also onto the transparent state pictures.
    piece.SetDrawMode(dmBlend);
    piece.SetCombineMode(cmMerge);
}

// Layout -----------------------------------------------------------------------------------

int TStoryBoardBlock::GetHeigth() const {
    return FParent.Height();
}

// Worked example: H 150, T 10, StoryBoardBottom 5, music size 20 and border 4 give FH = 150 - 10 -
// 29 = 111; hiding the music bar gives 135.
int TStoryBoardBlock::FrameHeight() const {
    const TTimeLine& c = FParent;
    int bottom = c.StoryBoardBottom;
    if (MusicBarVisible)
        bottom += c.StoryboardMusicSize + c.StoryboardMusicBorder;
    return c.Height() - c.StoryBoardTop - bottom;
}

int TStoryBoardBlock::PanelHeight() const {
    return FPieces[sbFramePanL].Height();
}

// H 150 at the default 0.245 gives 36.75, rounded to 37.
int TStoryBoardBlock::EffectWidth() const {
    return RoundInt(FParent.Height() * double(EffectSize));
}

// The thumbnail keeps the control's X:Y ratio over the rows the panel leaves: 16:9 over 111 - 20 =
// 91 rows gives 161.8, rounded to 162; 8 is the floor.
int TStoryBoardBlock::ThumbWidth() const {
    const TTimeLine& c = FParent;
    // A ratio without a positive side gives the narrowest thumbnail rather than a division by 0.
    if (c.StoryBoardRatioX() <= 0 || c.StoryBoardRatioY() <= 0)
        return 8;
    const double ratio = double(c.StoryBoardRatioX()) / c.StoryBoardRatioY();
    return std::max(8, RoundInt(ratio * (FrameHeight() - PanelHeight())));
}

// With E 37, TW 162 and LR 4 a slot is 37 + 162 + 8 = 207 pixels.
int TStoryBoardBlock::GetFrameSlotWidth() const {
    // Held to 1 pixel so that the slot arithmetic never divides by 0.
    return std::max(1, EffectWidth() + ThumbWidth() + 2 * FParent.StoryBoardLeftRight);
}

// Whole slots that fit the client width beyond the frames, at least 1: W 800 over S 207 gives 3,
// so 1 frame leaves 2, and 2 frames or more leave 1.
int TStoryBoardBlock::GetEmptySlotCount() const {
    return std::max(1, FParent.Width() / GetFrameSlotWidth() - FParent.FFrameList.Count());
}

// The frames plus one slot less than K (at least one), never narrower than the client: N 1 and K 2
// give 414, held to W 800; N 10 gives 207 * 11 = 2277.
int TStoryBoardBlock::GetWidth() const {
    const int n = FParent.FFrameList.Count();
    return std::max(FParent.Width(),
                    GetFrameSlotWidth() * (n + std::max(1, GetEmptySlotCount() - 1)));
}

// Client x of slot i, shifted by the left arrow picture and scrolled by P: AL 16, i 2, S 207, LR 4
// and P 100 give 16 + 414 - 4 - 100 = 326.
int TStoryBoardBlock::SlotLeft(int Index) const {
    return FParent.FArrowButton1->Picture(ibNormalImage).Width() + Index * GetFrameSlotWidth() -
           FParent.StoryBoardLeftRight - FParent.FScrollBar->Position();
}

// Integer division of P by S, without the arrow offset: P 500 and S 207 give 2.
int TStoryBoardBlock::FirstVisibleFrame() const {
    return FParent.FScrollBar->Position() / GetFrameSlotWidth();
}

// Held to N - 1, so with no frames it is -1 and loops from FirstVisibleFrame up to it run no pass.
int TStoryBoardBlock::LastVisibleFrame() const {
    return std::min((FParent.FScrollBar->Position() + FParent.Width()) / GetFrameSlotWidth(),
                    FParent.FFrameList.Count() - 1);
}

// S - E - 3 LR equals TW - LR: 207 - 37 - 12 = 158.
TPoint TStoryBoardBlock::GetPreviewFrameSize() const {
    return {GetFrameSlotWidth() - EffectWidth() - 3 * FParent.StoryBoardLeftRight,
            FrameHeight() - PanelHeight()};
}

// Right of the thumbnail, E wide over the frame rows, fitted centred to a 65 by 50 shape by
// FitRectAligned, then raised by half the effect panel piece's height.
TRect TStoryBoardBlock::IconRect(int D, int Y0) const {
    const int left = D + ThumbWidth() + FParent.StoryBoardLeftRight;
    TRect icon = FitRectAligned({left, Y0, left + EffectWidth(), Y0 + FrameHeight()}, 65, 50,
                                faCenter, faCenter);
    const int lift = FPieces[sbEffectPanL].Height() / 2;
    icon.Top -= lift;
    icon.Bottom -= lift;
    return icon;
}

// Each state picture is sized first and then composed, with negative sizes from a small control
// held to 0. Move pictures are 2 OB larger than the normal ones, for frames and effect boxes
// alike.
void TStoryBoardBlock::Resize() {
    const int ob = FParent.StoryBoardOutBorder;
    const int tw = ThumbWidth();
    const int fh = FrameHeight();
    const int e = EffectWidth();
    // The pieces at first, first + 1 and first + 2 are taken as left, centre and right, which
    // relies on the enum keeping each L, C, R trio adjacent and in that order.
    const auto box = [&](TStoryBoardState state, int w, int h, TStoryBoardPiece first) {
        TBitmap32& target = FStates[state];
        (void)target.SetSize(std::max(w, 0), std::max(h, 0));
        ComposeBox(target, FPieces[first], FPieces[first + 1], FPieces[first + 2]);
    };
    const auto panel = [&](TStoryBoardState state, int w, int h, TStoryBoardPiece first) {
        TBitmap32& target = FStates[state];
        (void)target.SetSize(std::max(w, 0), std::max(h, 0));
        ComposePanel(target, FPieces[first], FPieces[first + 1], FPieces[first + 2]);
    };
    box(ssFrameNormal, tw + 2 * ob, fh + 2 * ob, sbFrameL);
    box(ssFrameSelect, tw + 2 * ob, fh + 2 * ob, sbFrameSelL);
    box(ssFrameMove, tw + 4 * ob, fh + 4 * ob, sbFrameMoveL);
    panel(ssFramePanel, tw, PanelHeight(), sbFramePanL);
    box(ssEffectNormal, e + ob + 1, FPieces[sbEffectC].Height(), sbEffectL);
    box(ssEffectSelect, e + ob + 1, FPieces[sbEffectSelC].Height(), sbEffectSelL);
    box(ssEffectMove, e + 3 * ob + 1, FPieces[sbEffectMoveC].Height(), sbEffectMoveL);
    panel(ssEffectPanel, e, FPieces[sbEffectPanL].Height(), sbEffectPanL);
}

// Scrolling and selection --------------------------------------------------------------------

void TStoryBoardBlock::MoveToFrame(int Index) {
    TTimeLine& c = FParent;
    const int n = c.FFrameList.Count();
    if (Index < 0 || Index >= n)
        return;
    TImageScrollBar& bar = *c.FScrollBar;
    if (Index == n - 1) {
        bar.SetPosition(bar.Max());
        return;
    }
    const int s = GetFrameSlotWidth();
    const int x = Index * s;
    const int arrows = c.FArrowButton1->Picture(ibNormalImage).Width() +
                       c.FArrowButton2->Picture(ibNormalImage).Width();
    const int p = bar.Position();
    if (p + c.Width() < x + s + arrows)
        bar.SetPosition(x + s + arrows - c.Width());
    else if (x < p)
        bar.SetPosition(x);
}

// Returns false only for an empty list; other indexes are clamped into range. Every other frame is
// deselected first, the chosen frame becomes the anchor of later Shift ranges (FMouseFrameLast),
// and the strip scrolls to it.
bool TStoryBoardBlock::SelectFrame(int Index, bool CallEvent) {
    TTimeLine& c = FParent;
    const int n = c.FFrameList.Count();
    if (n == 0)
        return false;
    Index = std::clamp(Index, 0, n - 1);
    for (int i = 0; i < n; ++i)
        if (i != Index)
            c.FFrameList.GetFrame(i)->SetSelect(false);
    TFrame& frame = *c.FFrameList.GetFrame(Index);
    if (CallEvent) {
        frame.SetSelect(false);
        frame.SetSelect(true);
    } else {
        c.SelectWithoutEvent(frame);
    }
    FMouseFrameLast = Index;
    MoveToFrame(Index);
    return true;
}

// LayoutTracks runs before the scroll so that PaintX and PaintW are current. The width is held to
// the client width, so a track longer than the view scrolls to its start: PaintX 1000, PaintW 1500
// and W 800 give P = 1000 + 800 - 800 = 1000.
bool TStoryBoardBlock::SelectMusic(int Index) {
    TTimeLine& c = FParent;
    const int count = c.FTrackList.Count();
    if (count == 0)
        return false;
    Index = std::clamp(Index, 0, count - 1);
    DeselectAllFrames();
    TMusicTrack& track = *c.FTrackList.GetTrack(Index);
    track.SetSelect(true);
    LayoutTracks();
    const int x = RoundInt(track.PaintX);
    const int w = std::min(RoundInt(track.PaintW), c.Width());
    const int arrows = c.FArrowButton1->Picture(ibNormalImage).Width() +
                       c.FArrowButton2->Picture(ibNormalImage).Width();
    TImageScrollBar& bar = *c.FScrollBar;
    const int p = bar.Position();
    if (c.Width() + p < x + w + arrows)
        bar.SetPosition(x + w - c.Width());
    else if (x < p)
        bar.SetPosition(x);
    return true;
}

void TStoryBoardBlock::DeselectAllFrames() {
    TFrameList& frames = FParent.FFrameList;
    for (int i = 0; i < frames.Count(); ++i)
        frames.GetFrame(i)->SetSelect(false);
}

// The drag picture ---------------------------------------------------------------------------

void TStoryBoardBlock::SetMovingMode(TMovingMode Mode) {
    if (Mode == FMovingMode)
        return;
    TTimeLine& c = FParent;
    c.Host().SetScreenCursor(Mode == mmNone ? TUiCursor::Default : TUiCursor::Drag);
    FMovingMode = Mode;
    c.FTimerHelper->Tag = 1;
    c.FTimerHelper->SetEnabled(Mode != mmNone);
    if (!FDragImage) {
        FDragImage = c.Host().Ports().CreateDragImage();
        FDragImage->AlphaBlendValue = 125;
    }
    if (Mode == mmFrameFromComponent) {
        TBitmap32 picture;
        DrawFrameImage(FMouseIndex, picture);
        FDragImage->SetPicture(picture, KDragTransparentColor);
        const TPoint cursor = c.Host().Ports().CursorPos();
        // Placed so the point pressed inside the frame box (FMovingPoint) stays under the cursor,
        // 4 pixels further up and left.
        FDragImage->SetPosition({cursor.X - FMovingPoint.X - 4, cursor.Y - FMovingPoint.Y - 4});
        FDragImage->Show();
    } else if (Mode == mmNone && FDragImage->Visible()) {
        FDragImage->SetPicture(TBitmap32(), KDragTransparentColor);
        FDragImage->Hide();
    }
}

// Painting the storyboard block: background, frames with their transition boxes, the empty
// slots after the last frame, and the drag picture of a frame. The music bar is in
// StoryBoardMusic.cpp.

#include <algorithm>

#include "core/util/basics/Numbers.h"
#include "core/util/geometry/FitRect.h"
#include "platform/ui/UiControlHost.h"
#include "storyboard/ImageButton.h"
#include "storyboard/ImageScrollBar.h"
#include "storyboard/SkinDraw.h"
#include "storyboard/StoryBoardBlock.h"
#include "storyboard/TimeLine.h"
#include "storyboard/TimeText.h"

namespace {

// A point far outside any area a frame can be drawn in, so every hit test against it fails; used
// when nothing should look hovered.
constexpr TPoint KNoPoint{-1000000, -1000000};
constexpr TColor32 KDarkFrame = 0xFF1B1B1B;
constexpr TColor32 KNoIcon = 0xFF7F7F7F;
constexpr TColor32 KNumberColor = 0xFFFFD98A; // RGB(255, 217, 138)
constexpr TColor32 KWhite = 0xFFFFFFFF;

// Inclusive on all four edges, unlike PtInRect, which leaves out the right and bottom edges. A
// point with P.X == Right counts as inside here.
bool Within(TPoint P, int Left, int Top, int Right, int Bottom) {
    return P.X >= Left && P.X <= Right && P.Y >= Top && P.Y <= Bottom;
}

// A one-pixel frame just inside R.
void FrameRect(TBitmap32& Canvas, const TRect& R, TColor32 Color) {
    // The top and bottom rows span the full width, and the side columns overlap them at the
    // corners.
    Canvas.FillRect({R.Left, R.Top, R.Right, R.Top + 1}, Color);
    Canvas.FillRect({R.Left, R.Bottom - 1, R.Right, R.Bottom}, Color);
    Canvas.FillRect({R.Left, R.Top, R.Left + 1, R.Bottom}, Color);
    Canvas.FillRect({R.Right - 1, R.Top, R.Right, R.Bottom}, Color);
}

// The dark frame around a picture, its bottom edge one pixel lower.
void PictureFrame(TBitmap32& Canvas, const TRect& R) {
    // For a picture {10, 10, 50, 40} the frame rect is {9, 9, 51, 42}. That puts the left column
    // at x 9, the top row at y 9, the right column at x 50 and the bottom row at y 41, which
    // leaves row 40 uncovered below the picture.
    FrameRect(Canvas, {R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 2}, KDarkFrame);
}

// Grown by ob and by ob + 1, it gives the two nested rings of the effect drop marks.
TRect Grown(const TRect& R, int By) {
    return {R.Left - By, R.Top - By, R.Right + By, R.Bottom + By};
}

} // namespace

// Hover effects show only while nothing is dragged and the cursor lies between the two arrow
// buttons; otherwise KNoPoint turns every hover test off. The right-hand test uses '>', so x
// exactly at Width() minus the right arrow's width still counts.
TPoint TStoryBoardBlock::HoverPoint() const {
    const TTimeLine& c = FParent;
    if (FMovingMode != mmNone)
        return KNoPoint;
    const TPoint cursor = c.CursorPos();
    if (cursor.X < c.FArrowButton1->Width() || cursor.X > c.Width() - c.FArrowButton2->Width())
        return KNoPoint;
    return cursor;
}

// Draw order matters: background, frames, the empty slots, then the drop bar over them, and last
// the music bar below the frame row. Each frame's geometry is recorded into FCurrentFrames as it
// is drawn.
void TStoryBoardBlock::Paint(int Top, TBitmap32& Buffer) {
    TTimeLine& c = FParent;
    const TPoint hover = HoverPoint();
    PaintBackground(Buffer);
    const int first = FirstVisibleFrame();
    const int last = LastVisibleFrame();
    // One entry per visible frame, so frames 3..7 give five entries, and frame 5 lands at entry 2.
    // When last < first the max() makes the vector empty instead of asking for a negative size.
    c.FCurrentFrames.assign(size_t(std::max(last - first + 1, 0)), {});
    // The count, not a flag: PaintEffectBox marks every selected frame's transition box once more
    // than one frame is selected.
    const int selected = c.IsSelect();
    for (int i = first; i <= last; ++i)
        PaintFrame(i, Top, hover, selected, Buffer, c.FCurrentFrames[size_t(i - first)]);
    // Only PaintEmptySlots sets this rect again. When the end of the list is scrolled out of view,
    // it stays at the all -1 value.
    c.FAddFrameRect = {-1, -1, -1, -1};
    if (last == c.FFrameList.Count() - 1)
        PaintEmptySlots(Top, Buffer);
    PaintDropBar(Top, Buffer);
    // The tracks are laid out before the bar is drawn. The bar's top sits StoryboardMusicBorder
    // below the frame row.
    LayoutTracks();
    if (MusicBarVisible)
        PaintMusicBar(Top + c.StoryBoardTop + FrameHeight() + c.StoryboardMusicBorder, Buffer);
}

void TStoryBoardBlock::PaintBackground(TBitmap32& Buffer) {
    TBitmap32& background = FPieces[sbBackground];
    if (background.Empty())
        return;
    const TTimeLine& c = FParent;
    const TRect fitted = FitRectAligned(c.ClientRect(), background.Width(), background.Height(),
                                        faLeftTop, faCenter);
    // The max() keeps the tile step at least 1, so the tiling loop always advances.
    const int w = std::max(fitted.Width(), 1);
    const int p = c.FScrollBar->Position();
    // The tiles are shifted by the scroll position so they move with the strip. For example, w =
    // 64 and p = 100 start at x = 64 * 1 - 100 = -36, then 28, 92 and so on.
    for (int x = w * (p / w) - p; x < c.Width(); x += w)
        StretchDraw(Buffer, {x, 0, x + w, fitted.Bottom}, background);
}

// d is the thumbnail's left edge, which is the slot's left edge plus the StoryBoardLeftRight
// margin. The frame box pictures start ob pixels outside it, and the hover halo starts 2 * ob
// outside it. The halo is drawn before the normal box so the box sits on top of it.
void TStoryBoardBlock::PaintFrame(int Index, int Top, TPoint Hover, int Selected, TBitmap32& Buffer,
                                  TFrameImageInfo& Info) {
    TTimeLine& c = FParent;
    const TFrame& frame = *c.FFrameList.GetFrame(Index);
    const int ob = c.StoryBoardOutBorder;
    const int d = SlotLeft(Index) + c.StoryBoardLeftRight;
    const int y0 = Top + c.StoryBoardTop;
    const int tw = ThumbWidth();
    const int fh = FrameHeight();
    Info.Index = Index;

    PaintEffectBox(frame, d, y0, Hover, Selected, Buffer, Info);

    // A frame looks unselected when it isn't selected or when its transition, rather than the
    // frame, is the selected part.
    if (!frame.Select() || frame.SelectEffect()) {
        // The hover area is the whole frame height, covering the thumbnail and its panel.
        if (Within(Hover, d, y0, d + tw, y0 + fh))
            DrawPicture(Buffer, d - 2 * ob, y0 - 2 * ob, FStates[ssFrameMove]);
        DrawPicture(Buffer, d - ob, y0 - ob, FStates[ssFrameNormal]);
    } else {
        DrawPicture(Buffer, d - ob, y0 - ob, FStates[ssFrameSelect]);
    }
    PaintThumbAndPanel(frame, Index, d, y0, Hover, false, KNumberColor, Buffer, Info);
    // The drop-mark test takes SlotLeft without the margin, so it covers the whole slot.
    PaintEffectDropMarks(SlotLeft(Index), Info, Buffer);
}

void TStoryBoardBlock::PaintEffectBox(const TFrame& Frame, int D, int Y0, TPoint Hover,
                                      int Selected, TBitmap32& Buffer, TFrameImageInfo& Info) {
    TTimeLine& c = FParent;
    const int ob = c.StoryBoardOutBorder;
    const int lr = c.StoryBoardLeftRight;
    const int tw = ThumbWidth();
    const int e = EffectWidth();
    const TRect icon = IconRect(D, Y0);
    // The box sits ob / 2 + 1 pixels outside the icon. With ob = 4 that is 3 pixels.
    const int boxX = icon.Left - ob / 2 - 1;
    const int boxY = icon.Top - ob / 2 - 1;
    // Selected boxes get no hover halo.
    if (Frame.SelectEffect() || (Selected > 1 && Frame.Select())) {
        DrawPicture(Buffer, boxX, boxY, FStates[ssEffectSelect]);
    } else {
        // The hover zone starts just right of the thumbnail and runs through the gap and the
        // effect width, over the full frame height.
        const bool hovered = Hover.X > D + tw && Hover.X <= D + tw + lr + e && Hover.Y >= Y0 &&
                             Hover.Y <= Y0 + FrameHeight();
        if (hovered) {
            // For ob = 4 the halo starts 6 pixels outside the icon.
            const int halo = RoundInt(1.5 * ob);
            DrawPicture(Buffer, icon.Left - halo, icon.Top - halo, FStates[ssEffectMove]);
        }
        DrawPicture(Buffer, boxX, boxY, FStates[ssEffectNormal]);
    }
    const TBitmap32* picture = c.GetEffectBitmap(Frame.EffectGroup, Frame.EffectIndex);
    // A null picture, from a group outside 1..3 or from an unset list, or an empty one leaves a
    // grey square instead.
    if (picture && !picture->Empty())
        Buffer.Draw(icon, picture->BoundsRect(), *picture);
    else
        Buffer.FillRect(icon, KNoIcon);
    PictureFrame(Buffer, icon);

    const int panelLeft = D + tw + lr;
    // The panel sits directly under the icon. Its height comes from the effect panel's left piece.
    const TRect panel{panelLeft, icon.Bottom, panelLeft + e,
                      icon.Bottom + FPieces[sbEffectPanL].Height()};
    DrawPicture(Buffer, panel.Left, panel.Top, FStates[ssEffectPanel]);
    FText.DrawCentred(Buffer, panel, c.Font, TimeText(Frame.EffectDuration));
    // These two rects are what PaintEffectDropMarks later rings.
    Info.EffectRect = icon;
    Info.EffectTimeRect = panel;
}

void TStoryBoardBlock::PaintThumbAndPanel(const TFrame& Frame, int Index, int D, int Y0,
                                          TPoint Hover, bool PlainButtons, TColor32 NumberColor,
                                          TBitmap32& Buffer, TFrameImageInfo& Info) {
    TTimeLine& c = FParent;
    const int tw = ThumbWidth();
    const int ph = PanelHeight();
    // The thumbnail takes the frame height minus the panel, and the panel fills the rest below it.
    const TRect thumb{D, Y0, D + tw, Y0 + FrameHeight() - ph};
    const TBitmap32& picture = Frame.Bitmap32();
    // An empty picture draws nothing, but the dark frame is still drawn around the thumbnail area.
    if (!picture.Empty())
        Buffer.Draw(thumb, picture.BoundsRect(), picture);
    PictureFrame(Buffer, thumb);
    DrawPicture(Buffer, D, thumb.Bottom, FStates[ssFramePanel]);

    const TRect panel{D, thumb.Bottom, D + tw, thumb.Bottom + ph};
    // A button shows its on or off picture; hovered, the pressed one while the control's press
    // started on a button of its kind, else the hovered one.
    const auto button = [&](TStoryBoardPiece off, TStoryBoardPiece on, bool enabled, bool pressed,
                            int x, int height) {
        // The button is centred vertically in the panel. For ph = 20 and height = 14, y =
        // panel.Top + 3.
        const int y = panel.Top + (ph - height) / 2;
        const TBitmap32& offPicture = FPieces[off];
        // The hit area always uses the off picture's size, whichever picture is drawn.
        const TRect area{x, y, x + offPicture.Width(), y + offPicture.Height()};
        // The pieces enum must place each hovered picture two after its plain one and each pressed
        // picture four after. For example, sbStarOn hovered while FClickStar is set draws sbStarOn
        // + 4.
        int which = enabled ? on : off;
        // PlainButtons turns hover off entirely, as the drag picture needs.
        if (!PlainButtons && PtInRect(area, Hover))
            which += pressed ? 4 : 2;
        if (!FPieces[which].Empty())
            Buffer.Draw(x, y, FPieces[which]);
        return area;
    };
    // The star goes at whichever is further left: 12 pixels short of the left panel piece's end,
    // or one star width left of the thumbnail's centre. With D = 100, a piece width of 40, tw =
    // 120 and a star width of 14, that is min(128, 146) = 128.
    const int starX =
        std::min(D + FPieces[sbFramePanL].Width() - 12, D + tw / 2 - FPieces[sbStarOn].Width());
    Info.FrameStarButtonRect = button(sbStarNormal, sbStarOn, Frame.StarEnabled, c.FClickStar,
                                      starX, FPieces[sbStarNormal].Height());
    const int textX = starX + FPieces[sbStarNormal].Width() + 1;
    Info.FrameTextButtonRect = button(sbTextNormal, sbTextOn, Frame.TextEnabled, c.FClickText,
                                      textX, FPieces[sbTextOn].Height());

    // The time text starts after the text button or 12 pixels into the right panel piece,
    // whichever is further right. With D + tw = 220, a piece width of 36 and a text button ending
    // at 157, it starts at 196.
    const TRect time{
        std::max(textX + FPieces[sbTextNormal].Width(), D + tw - FPieces[sbFramePanR].Width() + 12),
        panel.Top, D + tw, panel.Bottom};
    FText.DrawCentred(Buffer, time, c.Font, TimeText(Frame.Duration));
    const TRect number{D, panel.Top, starX, panel.Bottom};
    TUiFont bold = c.Font;
    bold.Style = fsBold;
    bold.Color = NumberColor;
    // Numbers shown start at 1, in the control font made bold and in NumberColor.
    FText.DrawCentred(Buffer, number, bold, std::to_string(Index + 1));
    Info.FrameRect = thumb;
    Info.FrameIndexRect = number;
    Info.FrameTimeRect = time;
}

bool TStoryBoardBlock::DragInside() const {
    // Only the vertical position is checked. A drag beyond the left or right edge still counts as
    // inside.
    return FMovingMode != mmNone && FMovingPos.Y >= 0 && FMovingPos.Y <= FParent.Height();
}

void TStoryBoardBlock::PaintDropBar(int Top, TBitmap32& Buffer) {
    if ((FMovingMode != mmFrameFromComponent && FMovingMode != mmFrame) || !DragInside())
        return;
    // Drawn where the drop goes, over the frames and empty slots on either side of it.
    const int drop = GetDropIndex();
    if (drop == -1)
        return;
    const TTimeLine& c = FParent;
    // The bar is two pixels wide and ends at the middle of the gap before the drop slot. It
    // reaches StoryBoardTop / 2 above and below the frame row.
    const int x = SlotLeft(drop) + c.StoryBoardLeftRight / 2;
    const int y0 = Top + c.StoryBoardTop;
    Buffer.FillRect({x - 2, y0 - c.StoryBoardTop / 2, x, y0 + FrameHeight() + c.StoryBoardTop / 2},
                    KWhite);
}

void TStoryBoardBlock::PaintEffectDropMarks(int SlotLeft, const TFrameImageInfo& Info,
                                            TBitmap32& Buffer) {
    const int x = FMovingPos.X;
    // Only the frame whose slot holds the drag's x gets the marks. The slot runs from SlotLeft up
    // to, but not including, SlotLeft plus the slot width.
    if (FMovingMode != mmEffect || !DragInside() || x < SlotLeft ||
        x >= SlotLeft + GetFrameSlotWidth())
        return;
    const TRect box = UnionRect(Info.EffectRect, Info.EffectTimeRect);
    const int ob = FParent.StoryBoardOutBorder;
    // Rings at ob and ob + 1 around the icon and its time panel make a two-pixel white outline.
    FrameRect(Buffer, Grown(box, ob), KWhite);
    FrameRect(Buffer, Grown(box, ob + 1), KWhite);
}

void TStoryBoardBlock::PaintEmptySlots(int Top, TBitmap32& Buffer) {
    TTimeLine& c = FParent;
    const int n = c.FFrameList.Count();
    const int ob = c.StoryBoardOutBorder;
    const int y0 = Top + c.StoryBoardTop;
    const int tw = ThumbWidth();
    const int fh = FrameHeight();
    const int k = GetEmptySlotCount();
    // The loop runs k + 1 slots, j = 0..k, continuing the slot row after the last frame at index
    // n.
    for (int j = 0; j <= k; ++j) {
        const int d = SlotLeft(n + j) + c.StoryBoardLeftRight;
        const TRect icon = IconRect(d, y0);
        DrawPicture(Buffer, icon.Left - ob / 2 - 1, icon.Top - ob / 2 - 1, FStates[ssEffectNormal],
                    40);
        // The first slot is drawn with 140 as the last argument and the rest with 40, which sets
        // the first one apart from the others.
        DrawPicture(Buffer, d - ob, y0 - ob, FStates[ssFrameNormal], j == 0 ? 140 : 40);
        TBitmap32& hint = FPieces[sbHintBitmap];
        // Only the first slot becomes the add-frame target, and only when a hint picture exists.
        // Otherwise FAddFrameRect keeps the -1 value set in Paint.
        if (j == 0 && !hint.Empty()) {
            c.FAddFrameRect = {d, y0, d + tw, y0 + fh};
            Buffer.Draw(d + (tw - hint.Width()) / 2, y0 + (fh - hint.Height()) / 2, hint);
        }
    }
}

// Builds the picture shown under a dragged frame. Its size is the selected box picture's size, and
// the background is KDragTransparentColor. The thumbnail is placed at (ob, ob), matching the box's
// ob-pixel overhang in Paint, and it has no hover effects and a white number. A missing frame, or
// a SetSize that fails, returns before anything is drawn.
void TStoryBoardBlock::DrawFrameImage(int Index, TBitmap32& Bitmap) {
    TTimeLine& c = FParent;
    const TFrame* frame = c.FFrameList.GetFrame(Index);
    if (!frame)
        return;
    const TBitmap32& select = FStates[ssFrameSelect];
    if (!Bitmap.SetSize(select.Width(), select.Height()))
        return;
    Bitmap.Clear(KDragTransparentColor);
    const bool plain = !frame->Select() || frame->SelectEffect();
    DrawPicture(Bitmap, 0, 0, FStates[plain ? ssFrameNormal : ssFrameSelect]);
    const int ob = c.StoryBoardOutBorder;
    // The geometry is discarded because the drag picture takes no clicks.
    TFrameImageInfo unused;
    PaintThumbAndPanel(*frame, Index, ob, ob, KNoPoint, true, KWhite, Bitmap, unused);
}

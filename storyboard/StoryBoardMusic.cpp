// The music bar of the storyboard block: tracks laid along the strip by the time of the frames
// they play under, and painted as bars with their file names.

#include <algorithm>

#include "core/util/basics/Numbers.h"
#include "core/util/files/FileSystem.h"
#include "core/util/text/Strings.h"
#include "platform/ui/UiControlHost.h"
#include "storyboard/ImageButton.h"
#include "storyboard/ImageScrollBar.h"
#include "storyboard/SkinDraw.h"
#include "storyboard/StoryBoardBlock.h"
#include "storyboard/TimeLine.h"

namespace {

constexpr std::uint8_t KFaint = 80;
// Copied for each paint, so a selected track can change its colour without touching the constant.
const TUiFont KTrackFont{"Arial", 12, fsBold, 0xFFFFFFFF};

// R's rows narrowed to Height, centred.
TRect Narrowed(const TRect& R, int Height) {
    // Rows 100 to 130 narrowed to 20 give rows 105 to 125.
    const int top = R.Top + (R.Height() - Height) / 2;
    return {R.Left, top, R.Right, top + Height};
}

size_t CodePointCount(std::string_view Text) {
    size_t count = 0;
    for (size_t pos = 0; pos < Text.size(); ++count)
        NextCodePoint(Text, pos);
    return count;
}

// The byte where the last code point of Text starts.
size_t LastCodePointStart(std::string_view Text) {
    size_t start = 0;
    for (size_t pos = 0; pos < Text.size();) {
        start = pos;
        NextCodePoint(Text, pos);
    }
    return start;
}

} // namespace

// Each pass removes the whole last code point of the head, so multi-byte characters are never
// split. The loop stops once head and "..." have 4 code points or fewer, so the result may stay
// wider than MaxWidth. "..." is appended even when Name already fits.
std::string ShortenTrackName(std::string_view Name, int MaxWidth,
                             const std::function<int(std::string_view)>& TextWidth) {
    std::string head(Name);
    const auto text = [&] { return head + "..."; };
    while (CodePointCount(text()) >= 5 && TextWidth(text()) > MaxWidth)
        head.erase(LastCodePointStart(head));
    return Trim(head) + "...";
}

// Track layout -------------------------------------------------------------------------------

void TStoryBoardBlock::LayoutTracks() {
    TTimeLine& c = FParent;
    const int n = c.FFrameList.Count();
    if (n == 0)
        return;
    // The strip as boxes of time and width, in show order.
    struct TBox {
        double Time;
        double Width;
    };
    std::vector<TBox> boxes;
    const int ob = c.StoryBoardOutBorder;
    const int lr = c.StoryBoardLeftRight;
    for (int i = 0; i < n; ++i) {
        const TFrame& frame = *c.FFrameList.GetFrame(i);
        if (c.LumivoProMode) {
            const int overlap = i > 0 ? c.FFrameList.GetFrame(i - 1)->EffectDuration : 0;
            boxes.push_back({double(frame.Duration) - overlap, double(GetFrameSlotWidth())});
        } else {
            boxes.push_back({double(frame.Duration), double(ThumbWidth() + 2 * ob)});
            boxes.push_back(
                {double(frame.EffectDuration), double(EffectWidth() + 2 * lr - 2 * ob)});
        }
    }
    size_t box = 0;
    double boxTime = boxes[0].Time;
    double boxWidth = boxes[0].Width;
    double x = -ob;
    for (int t = 0; t < c.FTrackList.Count(); ++t) {
        TMusicTrack& track = *c.FTrackList.GetTrack(t);
        // The play length is the shorter of the duration and the cut span.
        double needed =
            double(std::min(track.Duration, SaturatingSub(track.CutEnd, track.CutBegin)));
        double covered = 0;
        // A box whose time is used up by the track belongs to it wholly, also a box of no time;
        // only a box the track ends inside is shared, by the share of its time, so no division
        // ever meets a box without time.
        while (needed > 0 && box < boxes.size()) {
            // Example: boxes (3000, 170) and (1000, 37) and a track needing 3500. The first box is
            // taken whole (170) with 500 left, and the second gives 37 * 500 / 1000 = 18.5. PaintW
            // is 188.5, and the next track starts on the box's rest (500, 18.5).
            if (boxTime <= needed) {
                covered += boxWidth;
                needed -= boxTime;
                if (++box < boxes.size()) {
                    boxTime = boxes[box].Time;
                    boxWidth = boxes[box].Width;
                }
            } else {
                const double share = boxWidth * (needed / boxTime);
                covered += share;
                boxTime -= needed;
                boxWidth -= share;
                needed = 0;
            }
        }
        track.PaintX = x;
        track.PaintW = covered;
        // Tracks beyond the last box get width 0 at the strip's end and are not fully shown; a
        // track with no play length is fully shown with width 0.
        track.IsFullShow = needed <= 0;
        x += covered;
    }
}

// Painting -----------------------------------------------------------------------------------

void TStoryBoardBlock::PaintMusicBar(int Top, TBitmap32& Buffer) {
    TTimeLine& c = FParent;
    // Cleared on each paint, so the add button can be hit only after PaintBarEnd has drawn it.
    FTrackAddButtonRect = {-1, -1, -1, -1};
    const TPoint hover = HoverPoint();
    const int w = c.Width();
    const int size = c.StoryboardMusicSize;
    const int p = c.FScrollBar->Position();
    const int al = c.FArrowButton1->Picture(ibNormalImage).Width();
    const bool frames = c.FFrameList.Count() > 0;
    TTrackList& tracks = c.FTrackList;

    // Without tracks, or without frames, one bar spans the space between the scroll bar margins.
    // It lights up under the cursor only while frames exist and no drag runs. The hint text is
    // clipped to the bar, with the icon 8 pixels left of the text.
    if (tracks.Count() == 0 || !frames) {
        const TRect r =
            Narrowed({c.FScrollBarMarginLeft, Top, w - c.FScrollBarMarginRight, Top + size},
                     FPieces[sbTrackCenter].Height());
        const TPoint cursor = c.CursorPos();
        if (PtInRect(r, cursor) && FMovingMode == mmNone && frames)
            DrawThreePiecesCentred(Buffer, r, FPieces[sbTrackLeftMove], FPieces[sbTrackCenterMove],
                                   FPieces[sbTrackRightMove]);
        else
            DrawThreePiecesCentred(Buffer, r, FPieces[sbTrackLeft], FPieces[sbTrackCenter],
                                   FPieces[sbTrackRight], KFaint);
        if (!c.HintMusic.empty() && frames) {
            TUiFont font = KTrackFont;
            const int textWidth = FText.TextWidth(font, c.HintMusic);
            const int x = r.Left + (r.Width() - textWidth) / 2;
            const TRect clip = Buffer.ClipRect();
            Buffer.SetClipRect(IntersectRect(clip, r));
            FText.DrawCentred(Buffer, r, font, c.HintMusic);
            Buffer.SetClipRect(clip);
            TBitmap32& icon = FPieces[sbTracksIcon];
            DrawPicture(Buffer, x - 8 - icon.Width(), r.Top + (r.Height() - icon.Height()) / 2,
                        icon);
        }
        return;
    }

    // Finds the first track whose right end lies right of the client's left edge; a track end's
    // client x is AL + PaintX + PaintW - P.
    int first = 0;
    while (first < tracks.Count() &&
           !(p < al + tracks.GetTrack(first)->PaintX + tracks.GetTrack(first)->PaintW))
        ++first;
    // Every track is scrolled off to the left, so the whole width becomes a faint empty bar with
    // its end cap.
    if (first == tracks.Count()) {
        const TRect r = Narrowed({0, Top, w, Top + size}, FPieces[sbTrackCenter].Height());
        TBitmap32& end = FPieces[sbTrackEnd2];
        StretchDraw(Buffer, {0, r.Top, w - end.Width(), r.Top + FPieces[sbTrackCenter].Height()},
                    FPieces[sbTrackCenter], KFaint);
        DrawPicture(Buffer, w - end.Width(), r.Top + (r.Height() - end.Height()) / 2, end, KFaint);
        return;
    }

    double x = al + tracks.GetTrack(first)->PaintX - p;
    const TMusicTrack* last = nullptr;
    for (int i = first; i < tracks.Count(); ++i) {
        PaintTrack(i, x, Top, hover, Buffer);
        last = tracks.GetTrack(i);
        x += last->PaintW;
        // Drawing stops after a track that reaches past the buffer's right edge or did not fit on
        // the strip; PaintBarEnd then finishes from x.
        if (!(x <= Buffer.Width() && last->IsFullShow))
            break;
    }
    PaintBarEnd(last, x, Top, hover, Buffer);
}

void TStoryBoardBlock::PaintTrack(int Index, double X, int Top, TPoint Hover, TBitmap32& Buffer) {
    TTimeLine& c = FParent;
    const TMusicTrack& track = *c.FTrackList.GetTrack(Index);
    const TRect r =
        Narrowed({RoundInt(X), Top, RoundInt(X + track.PaintW), Top + c.StoryboardMusicSize},
                 FPieces[sbTrackCenter].Height());
    TUiFont font = KTrackFont;
    // Only the first track begins with the left cap; later ones start with the centre piece after
    // the previous track's split piece.
    TStoryBoardPiece left = Index == 0 ? sbTrackLeft : sbTrackCenter;
    TStoryBoardPiece centre = sbTrackCenter;
    TStoryBoardPiece right = sbTrackSplit;
    if (track.Select()) {
        left = Index == 0 ? sbTrackLeftDown : sbTrackCenterDown;
        centre = sbTrackCenterDown;
        right = sbTrackSplitDown;
        font.Color = 0xFF000000;
    } else if (PtInRect(r, Hover)) {
        left = Index == 0 ? sbTrackLeftMove : sbTrackCenterMove;
        centre = sbTrackCenterMove;
        right = sbTrackSplitMove;
    }
    DrawThreePiecesCentred(Buffer, r, FPieces[left], FPieces[centre], FPieces[right]);

    std::string name = FileNameOf(track.FileName, psStored);
    const auto width = [&](std::string_view text) { return FText.TextWidth(font, text); };
    const int usable = r.Right - 2;
    int textWidth = width(name);
    // With less than 80 pixels to spare the name is centred on the whole track, shortened to
    // r.Width() - 10 when it would not fit within 4 pixels. Left 100, Right 402 and text 250 give
    // 250 > 220, so centred, but 250 <= 296, so kept whole.
    if (textWidth > usable - r.Left - 80) {
        if (textWidth > usable - r.Left - 4)
            name = ShortenTrackName(name, r.Width() - 10, width);
        FText.DrawCentred(Buffer, r, font, name);
        return;
    }
    // Room to spare: the name keeps clear of the track's ends, and of the strip's left edge
    // when the track began before it.
    const int leftBound = std::max(0, r.Left + 40);
    const int rightBound = std::min(usable - 40, Buffer.Width());
    int start = rightBound - leftBound < textWidth
                    ? leftBound
                    : leftBound + (rightBound - leftBound - textWidth) / 2;
    // A track that began left of the strip and whose name does not fit between the bounds gets the
    // name right-aligned on rightBound: bounds 0 and 100 with text 150 give start -50, so the
    // name's end stays readable.
    if (start >= rightBound - textWidth && X < 0)
        start = rightBound - textWidth;
    FText.Draw(Buffer, start, r.Top + (r.Height() - font.LineHeight()) / 2, font, name);
}

void TStoryBoardBlock::PaintBarEnd(const TMusicTrack* Last, double X, int Top, TPoint Hover,
                                   TBitmap32& Buffer) {
    TTimeLine& c = FParent;
    // Nothing is drawn when no track was painted or the last one ended past the buffer.
    if (!Last || X >= Buffer.Width())
        return;
    const int w = c.Width();
    const TRect r = Narrowed({RoundInt(X), Top, w, Top + c.StoryboardMusicSize},
                             FPieces[sbTrackCenter].Height());
    int start = r.Left;
    // A track that ran out of strip ends with the End1 cap and gets no add button. Otherwise the
    // add button follows it, in its down look while the control's mouse is down inside it and in
    // its hover look under the cursor.
    if (!Last->IsFullShow) {
        TBitmap32& end = FPieces[sbTrackEnd1];
        DrawPicture(Buffer, r.Left, r.Top + (r.Height() - end.Height()) / 2, end);
        start += end.Width();
    } else {
        const TBitmap32& add = FPieces[sbTrackAdd];
        FTrackAddButtonRect = {r.Left, r.Top + (r.Height() - add.Height()) / 2,
                               r.Left + add.Width(), r.Bottom};
        TStoryBoardPiece which = sbTrackAdd;
        if (c.FMouseDown && PtInRect(FTrackAddButtonRect, c.CursorPos()))
            which = sbTrackAddDown;
        else if (PtInRect(FTrackAddButtonRect, Hover))
            which = sbTrackAddMove;
        DrawPicture(Buffer, FTrackAddButtonRect.Left, FTrackAddButtonRect.Top, FPieces[which]);
        start += add.Width();
    }
    TBitmap32& end = FPieces[sbTrackEnd2];
    TBitmap32& centre = FPieces[sbTrackCenter];
    StretchDraw(Buffer, {start, r.Top, w - end.Width(), r.Top + centre.Height()}, centre, KFaint);
    DrawPicture(Buffer, w - end.Width(), r.Top + (r.Height() - end.Height()) / 2, end, KFaint);
}

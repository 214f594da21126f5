#include "transitions/motion/SlideTransition.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "transitions/engine/Regions.h"
#include "transitions/motion/MotionPixels.h"
#include "transitions/motion/MotionSettings.h"
#include "transitions/motion/SlideModes.h"
#include "transitions/motion/Travel.h"

namespace {

// One frame of a run: the pictures, the frame and the previous one, and the area drawn.
struct TSlideFrame {
    TDib& Work;
    TCanvas& Canvas;
    TConstDibView Old;
    TConstDibView New;
    int32_t Width;
    int32_t Height;
    int32_t Current;
    int32_t Previous;
    int32_t Frames;
    bool DoScroll;
    TRect Drawn;

    TRect Whole() const { return {0, 0, Width, Height}; }
    void Draw(const TRect& Area) { Drawn = UnionRect(Drawn, Area); }
};

// Distance travelled across a side of Side pixels after frame F of N, rounded half to even in
// the extended precision the frame arithmetic has always used.
int32_t Travelled(int32_t Side, int32_t F, int32_t N) {
    return int32_t(std::nearbyint(static_cast<long double>(Side) / (N + 1) * F));
}

TRect Shifted(const TRect& Rect, int32_t Dx, int32_t Dy) {
    return {Rect.Left + Dx, Rect.Top + Dy, Rect.Right + Dx, Rect.Bottom + Dy};
}

// Copies the part Area of Source moved by (Dx, Dy): canvas pixel (x, y) = Source (x - Dx, y - Dy).
void CopyShifted(TCanvas& Canvas, const TRect& Area, TConstDibView Source, int32_t Dx, int32_t Dy) {
    if (!Area.IsEmpty())
        Canvas.BitBlt(Area.Left, Area.Top, Area.Width(), Area.Height(), Source, Area.Left - Dx,
                      Area.Top - Dy, SRCCOPY);
}

// The part of Area not inside Inner, copied from Source in place.
void CopyOutside(TSlideFrame& Frame, const TRect& Area, const TRect& Inner, TConstDibView Source) {
    TRect parts[4];
    const int32_t count = RegionRects(Area, Inner, parts);
    for (int32_t i = 0; i < count; ++i)
        CopyShifted(Frame.Canvas, parts[i], Source, 0, 0);
}

// A band of depth F grows from the entering edge (travel lines [0, F)); the rest [F, L) belongs
// to the old picture.
void DrawStraight(TSlideFrame& Frame, const TSlideMode& Mode) {
    const TTravel travel = TTravel::Toward(Mode.Direction, Frame.Width, Frame.Height);
    const int32_t length = travel.Length;
    const int32_t f = Frame.Current;
    const int32_t p = Frame.Previous;
    const int32_t step = f - p;
    TCanvas& canvas = Frame.Canvas;

    switch (Mode.Old) {
    case TSlideOld::Stays:
        break;
    case TSlideOld::Moves:
        // Old lines [0, L - F) stand at [F, L).
        if (Frame.DoScroll)
            travel.ScrollLines(canvas, p, length, step);
        else
            travel.CopyLines(canvas, f, Frame.Old, 0, length - f);
        Frame.Draw(travel.Lines(f, length));
        break;
    case TSlideOld::Squeezed:
        travel.StretchInto(Frame.Work, f, length, Frame.Old);
        Frame.Draw(travel.Lines(f, length));
        break;
    }

    switch (Mode.New) {
    case TSlideNew::Edge:
        // New lines [L - F, L) stand at [0, F).
        if (Frame.DoScroll) {
            travel.ScrollLines(canvas, 0, p, step);
            travel.CopyLines(canvas, 0, Frame.New, length - f, step);
        } else {
            travel.CopyLines(canvas, 0, Frame.New, length - f, f);
        }
        Frame.Draw(travel.Lines(0, f));
        break;
    case TSlideNew::InPlace:
        travel.CopyLines(canvas, p, Frame.New, p, step);
        Frame.Draw(travel.Lines(p, f));
        break;
    case TSlideNew::Stretched:
        travel.StretchInto(Frame.Work, 0, f, Frame.New);
        Frame.Draw(travel.Lines(0, f));
        break;
    }
}

// The moving picture's offset after travelling (Dx, Dy) toward Direction: the new picture
// comes in from the opposite corner; the old one leaves toward Direction.
TPoint CornerOffset(TTEEffectDirection Direction, bool NewMoves, int32_t Width, int32_t Height,
                    int32_t Dx, int32_t Dy) {
    const bool right = Direction == tedDownRight || Direction == tedUpRight;
    const bool down = Direction == tedDownLeft || Direction == tedDownRight;
    if (NewMoves)
        return {right ? Dx - Width : Width - Dx, down ? Dy - Height : Height - Dy};
    return {right ? Dx : -Dx, down ? Dy : -Dy};
}

// The moving picture fills a rectangle that grows from (new) or shrinks toward (old) a corner.
void DrawDiagonal(TSlideFrame& Frame, const TSlideMode& Mode) {
    const bool newMoves = Mode.Old == TSlideOld::Stays;
    const int32_t w = Frame.Width;
    const int32_t h = Frame.Height;
    const int32_t n = Frame.Frames;
    const TPoint now = CornerOffset(Mode.Direction, newMoves, w, h, Travelled(w, Frame.Current, n),
                                    Travelled(h, Frame.Current, n));
    const TPoint before =
        CornerOffset(Mode.Direction, newMoves, w, h, Travelled(w, Frame.Previous, n),
                     Travelled(h, Frame.Previous, n));
    const TRect whole = Frame.Whole();
    const TRect area = IntersectRect(whole, Shifted(whole, now.X, now.Y));
    const TRect previous = IntersectRect(whole, Shifted(whole, before.X, before.Y));
    TCanvas& canvas = Frame.Canvas;
    const TConstDibView moving = newMoves ? Frame.New : Frame.Old;

    if (Mode.New == TSlideNew::Stretched || Mode.Old == TSlideOld::Squeezed) {
        StretchPicture(Frame.Work, area, moving);
    } else if (Frame.DoScroll) {
        // What was drawn moves along; only the stripes that came into view are copied.
        const int32_t dx = now.X - before.X;
        const int32_t dy = now.Y - before.Y;
        if (!previous.IsEmpty())
            canvas.Scroll(dx, dy, previous, whole);
        TRect parts[4];
        const int32_t count = RegionRects(area, Shifted(previous, dx, dy), parts);
        for (int32_t i = 0; i < count; ++i)
            CopyShifted(canvas, parts[i], moving, now.X, now.Y);
    } else {
        CopyShifted(canvas, area, moving, now.X, now.Y);
    }
    Frame.Draw(area);
    if (!newMoves) {
        // The new picture lies where the old one has left.
        CopyOutside(Frame, previous, area, Frame.New);
        Frame.Draw(previous);
    }
}

// Mode 25: the new picture, stretched, grows from the centre. Mode 46: the old picture,
// squeezed, shrinks into it and uncovers the new one around it.
void DrawCentre(TSlideFrame& Frame, const TSlideMode& Mode) {
    const int32_t w = Frame.Width;
    const int32_t h = Frame.Height;
    const int32_t n = Frame.Frames;
    const auto growing = [&](int32_t f) {
        const int32_t left = (w - Travelled(w, f, n)) / 2;
        const int32_t top = (h - Travelled(h, f, n)) / 2;
        return TRect{left, top, w - left, h - top};
    };
    const auto shrinking = [&](int32_t f) {
        const int32_t left = Travelled(w, f, n) / 2;
        const int32_t top = Travelled(h, f, n) / 2;
        return TRect{left, top, w - left, h - top};
    };
    if (Mode.Direction == tedOut) {
        const TRect area = growing(Frame.Current);
        StretchPicture(Frame.Work, area, Frame.New);
        Frame.Draw(area);
        return;
    }
    const TRect area = shrinking(Frame.Current);
    const TRect previous = shrinking(Frame.Previous);
    CopyOutside(Frame, previous, area, Frame.New);
    StretchPicture(Frame.Work, area, Frame.Old);
    Frame.Draw(previous);
}

} // namespace

TSlideTransition::TSlideTransition() {
    SetAllowedDirections({tedRight, tedLeft, tedDown, tedUp, tedDownRight, tedDownLeft, tedUpRight,
                          tedUpLeft, tedIn, tedOut, tedRandom});
    SetDirection(tedDown);
}

std::unique_ptr<TTransitionEffect> TSlideTransition::NewInstance() const {
    return std::make_unique<TSlideTransition>();
}

TTEInfo TSlideTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTimedTransitionEffect::GetInfo(Device) | 0x0111;
}

int32_t TSlideTransition::ModeInUse() const {
    const bool reversed = Reversed();
    return SlideModeNumber(DirectionInUse(), FSlideOut != reversed,
                           reversed ? FElasticSrc : FElasticDst,
                           reversed ? FElasticDst : FElasticSrc);
}

void TSlideTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    TTimedTransitionEffect::Initialize(Data, Frames);
    Mode = ModeInUse();
    ClipR = {0, 0, Data.Width, Data.Height};
    DoScroll = FSurface.Begin(Data, GetBitmapsWidth(Data));
    if (Mode == 0) {
        Frames = 0;
        return;
    }
    const TSlideMode& mode = SlideMode(Mode);
    const int32_t larger = std::max(Data.Width, Data.Height);
    switch (mode.Shape) {
    case TSlideShape::Straight:
        Frames = TTravel::Toward(mode.Direction, Data.Width, Data.Height).Length - 1;
        break;
    case TSlideShape::Diagonal:
        Frames = larger - 1;
        break;
    case TSlideShape::Centre:
        Frames = larger / 2 - 1;
        break;
    }
    Frames = std::max(Frames, 0);
}

void TSlideTransition::ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame,
                                    int32_t PrevFrame, int32_t) {
    if (Mode == 0)
        return;
    const TSlideMode& mode = SlideMode(Mode);
    TSlideFrame frame{*Data.Bitmap(),
                      Data.Bitmap()->Canvas(),
                      Data.SrcBmp()->View(),
                      Data.DstBmp->View(),
                      Data.Width,
                      Data.Height,
                      CurrentFrame,
                      PrevFrame,
                      Data.Frames,
                      DoScroll,
                      {}};
    switch (mode.Shape) {
    case TSlideShape::Straight:
        DrawStraight(frame, mode);
        break;
    case TSlideShape::Diagonal:
        DrawDiagonal(frame, mode);
        break;
    case TSlideShape::Centre:
        DrawCentre(frame, mode);
        break;
    }
    Data.UpdateRect = IntersectRect(frame.Drawn, ClipR);
}

void TSlideTransition::Assign(const TTransitionEffect& Source) {
    TTimedTransitionEffect::Assign(Source);
    if (const auto* slide = dynamic_cast<const TSlideTransition*>(&Source)) {
        FElasticSrc = slide->FElasticSrc;
        FElasticDst = slide->FElasticDst;
        FSlideOut = slide->FSlideOut;
    }
}

void TSlideTransition::LoadFromStrings(const TTEStrings& List, std::string_view Prefix) {
    TTimedTransitionEffect::LoadFromStrings(List, Prefix);
    if (const auto value = ReadBooleanValue(List, fmt::format("{}ElasticDst", Prefix)))
        FElasticDst = *value;
    if (const auto value = ReadBooleanValue(List, fmt::format("{}ElasticSrc", Prefix)))
        FElasticSrc = *value;
    if (const auto value = ReadBooleanValue(List, fmt::format("{}SlideOut", Prefix)))
        FSlideOut = *value;
}

void TSlideTransition::SaveToStrings(TTEStrings& List, bool OmitDefaults,
                                     std::string_view Prefix) const {
    TTimedTransitionEffect::SaveToStrings(List, OmitDefaults, Prefix);
    const std::pair<const char*, bool> flags[] = {
        {"ElasticDst", FElasticDst}, {"ElasticSrc", FElasticSrc}, {"SlideOut", FSlideOut}};
    for (const auto& [name, value] : flags)
        if (!OmitDefaults || value)
            WriteValue(List, fmt::format("{}{}", Prefix, name), BooleanText(value));
}

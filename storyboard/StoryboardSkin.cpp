/*
 * Draws every default skin picture in code and hands each one to the control by name through
 * SetSkinPicture. Colours are blended channel by channel with Mix, shapes are built as polygons
 * (rounded rects, stars, circles, bars) and filled through TPathCanvas, and rows of colour make
 * the gradients. Stretchable boxes come from BoxPieces, which draws a small rounded box and cuts
 * it into a left end, one middle column and a right end. ApplyDefaultSkin reads the control's
 * current height, at least 40, for the background and the arrow columns. Each SetSkinPicture call
 * lays the control out again and requests a repaint.
 */
#include "storyboard/StoryboardSkin.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/gr32/PathCanvas.h"
#include "storyboard/TimeLine.h"

namespace {

// Palette.
constexpr TColor32 KPanelTop = 0xFF2E3238;
constexpr TColor32 KPanelBottom = 0xFF202328;
constexpr TColor32 KBoxFill = 0xFF3A3F47;
constexpr TColor32 KBoxEdge = 0xFF565D68;
constexpr TColor32 KSelectEdge = 0xFFE8922E;
constexpr TColor32 KSelectFill = 0xFF5A4630;
constexpr TColor32 KHalo = 0x6096B4D8;
constexpr TColor32 KCaption = 0xFF2A2E34;
constexpr TColor32 KIconOff = 0xFF8A919C;
constexpr TColor32 KIconOn = 0xFFF2C14E;
constexpr TColor32 KTrackBlue = 0xFF2F6FB0;
constexpr TColor32 KTrackLight = 0xFF4C8BD0;
constexpr TColor32 KTrackSelected = 0xFFF0D070;
constexpr TColor32 KEndRed = 0xFFB04040;

TBitmap32 Blank(int Width, int Height) {
    TBitmap32 picture;
    (void)picture.SetSize(Width, Height);
    return picture;
}

// Each of the four bytes is interpolated on its own, the top byte included: T = 0 gives A and T =
// 1 gives B. For bytes 0x20 and 0x60 at T = 0.5 the result is 64.
TColor32 Mix(TColor32 A, TColor32 B, double T) {
    const auto channel = [&](int shift) {
        const double a = (A >> shift) & 0xFF, b = (B >> shift) & 0xFF;
        return TColor32(std::lround(a + (b - a) * T)) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

// Top to bottom from one colour to the other.
TBitmap32 Gradient(int Width, int Height, TColor32 Top, TColor32 Bottom) {
    // Row y uses T = y / (Height - 1), so the first row is exactly Top and the last row exactly
    // Bottom. A single-row picture is all Top. With Height 20, row 10 is 10/19 of the way.
    TBitmap32 picture = Blank(Width, Height);
    for (int y = 0; y < Height; ++y)
        picture.FillRect({0, y, Width, y + 1},
                         Mix(Top, Bottom, Height > 1 ? y / (Height - 1.0) : 0));
    return picture;
}

// Each corner gets an arc of 7 points, 15 degrees apart, around a centre inset by Radius. That
// gives 28 points in all, going clockwise on screen from the top of the top-right corner. The
// first arc runs from (R - Radius, T) to (R, T + Radius).
TPolygon RoundRect(double L, double T, double R, double B, double Radius) {
    TPolygon polygon;
    const double corners[4][3] = {{R - Radius, T + Radius, -90},
                                  {R - Radius, B - Radius, 0},
                                  {L + Radius, B - Radius, 90},
                                  {L + Radius, T + Radius, 180}};
    for (const auto& c : corners)
        for (int step = 0; step <= 6; ++step) {
            const double a = (c[2] + step * 15) * std::numbers::pi / 180;
            polygon.push_back({c[0] + Radius * std::cos(a), c[1] + Radius * std::sin(a)});
        }
    return polygon;
}

void Fill(TBitmap32& Picture, const TPolygons& Shape, TColor32 Color) {
    // A new canvas is made on the picture for each call, and every polygon of Shape is filled in
    // the one colour.
    TPathCanvas canvas(Picture);
    canvas.FillSolid(Shape, Color);
}

// A rounded box with an edge; the three pieces cut from it: the left and right ends (Cap pixels)
// and one column of the middle.
struct TPieces {
    TBitmap32 L, C, R;
};

TPieces CutBox(const TBitmap32& Box, int Cap) {
    // The box is 2 * Cap + 1 wide, so C is exactly its middle column and L and R are its two ends.
    TPieces pieces{Blank(Cap, Box.Height()), Blank(1, Box.Height()), Blank(Cap, Box.Height())};
    pieces.L.Draw(0, 0, {0, 0, Cap, Box.Height()}, Box);
    pieces.C.Draw(0, 0, {Cap, 0, Cap + 1, Box.Height()}, Box);
    pieces.R.Draw(0, 0, {Box.Width() - Cap, 0, Box.Width(), Box.Height()}, Box);
    return pieces;
}

TPieces BoxPieces(int Height, TColor32 Edge, TColor32 Inside, double Radius, double EdgeWidth) {
    // With Radius 5, cap = 7 and the box is 15 pixels wide, which is enough for the curve plus two
    // pixels of straight edge.
    const int cap = int(std::ceil(Radius)) + 2;
    TBitmap32 box = Blank(2 * cap + 1, Height);
    Fill(box, {RoundRect(0, 0, box.Width(), Height, Radius)}, Edge);
    // The shape is filled in Edge, and then an inner shape inset by EdgeWidth is filled in Inside.
    // Inside 0 leaves a solid Edge-coloured shape, as the hover halos use. The inner radius never
    // drops below 0.5.
    if (Inside)
        Fill(box,
             {RoundRect(EdgeWidth, EdgeWidth, box.Width() - EdgeWidth, Height - EdgeWidth,
                        std::max(Radius - EdgeWidth, 0.5))},
             Inside);
    return CutBox(box, cap);
}

void SetPieces(TTimeLine& TimeLine, const std::string& Name, const TPieces& Pieces) {
    // The three pieces are named by the suffixes L, C and R.
    TimeLine.SetSkinPicture(Name + "L", Pieces.L);
    TimeLine.SetSkinPicture(Name + "C", Pieces.C);
    TimeLine.SetSkinPicture(Name + "R", Pieces.R);
}

TPolygon Star(double Cx, double Cy, double Outer, double Inner) {
    TPolygon star;
    // There are ten vertices alternating outer and inner radius every 36 degrees. Starting at -90
    // degrees puts the first point straight up.
    for (int i = 0; i < 10; ++i) {
        const double a = (-90 + i * 36) * std::numbers::pi / 180;
        const double r = i % 2 ? Inner : Outer;
        star.push_back({Cx + r * std::cos(a), Cy + r * std::sin(a)});
    }
    return star;
}

TPolygon Rect(double L, double T, double R, double B) {
    return {{L, T}, {R, T}, {R, B}, {L, B}};
}

// A 14 x 14 button picture: a star or a "T" on a round plate.
TBitmap32 Button(bool IsStar, TColor32 Ink, TColor32 Plate) {
    TBitmap32 picture = Blank(14, 14);
    // A zero Plate draws no plate, leaving only the ink on a blank picture.
    if (Plate)
        Fill(picture, {RoundRect(0, 0, 14, 14, 4)}, Plate);
    if (IsStar)
        Fill(picture, {Star(7, 7.4, 6, 2.6)}, Ink);
    else
        Fill(picture, {Rect(3, 2.5, 11, 4.5), Rect(6, 2.5, 8, 12)}, Ink);
    return picture;
}

void Buttons(TTimeLine& TimeLine, const std::string& Kind, bool IsStar) {
    const std::string name = "StoryBoard" + Kind;
    // These are six pictures: plain, hovered and pressed, first for off and then for on. Only the
    // hovered and pressed ones get a plate.
    TimeLine.SetSkinPicture(name + "Normal", Button(IsStar, KIconOff, 0));
    TimeLine.SetSkinPicture(name + "NormalMove", Button(IsStar, 0xFFD0D4DA, 0x30FFFFFF));
    TimeLine.SetSkinPicture(name + "NormalDown", Button(IsStar, 0xFFFFFFFF, 0x60FFFFFF));
    TimeLine.SetSkinPicture(name + "On", Button(IsStar, KIconOn, 0));
    TimeLine.SetSkinPicture(name + "OnMove", Button(IsStar, 0xFFFFD880, 0x30FFFFFF));
    TimeLine.SetSkinPicture(name + "OnDown", Button(IsStar, 0xFFFFE8B0, 0x60FFFFFF));
}

// Music bar pieces, 16 pixels high: a rounded left end, the body, a rounded right end and the
// split between two tracks.
void TrackPieces(TTimeLine& TimeLine, const std::string& Suffix, TColor32 Body) {
    // The edge is the body colour mixed 35% toward black, and each body colour gets its own L, C
    // and R pieces.
    const TPieces pieces = BoxPieces(16, Mix(Body, 0xFF000000, 0.35), Body, 5, 1);
    TimeLine.SetSkinPicture("StoryBoardTrackLeft" + Suffix, pieces.L);
    TimeLine.SetSkinPicture("StoryBoardTrackCenter" + Suffix, pieces.C);
    TimeLine.SetSkinPicture("StoryBoardTrackRight" + Suffix, pieces.R);
    TBitmap32 split = Blank(4, 16);
    // The split's first three columns copy the middle piece's edge rows (0 and 15) and body row
    // (8), so it matches the bar. The fourth column is dark.
    split.FillRect({0, 0, 3, 16}, pieces.C.Pixel(0, 8));
    split.FillRect({0, 0, 3, 1}, pieces.C.Pixel(0, 0));
    split.FillRect({0, 15, 3, 16}, pieces.C.Pixel(0, 15));
    split.FillRect({3, 0, 4, 16}, 0xFF101418);
    TimeLine.SetSkinPicture("StoryBoardTrackSplit" + Suffix, split);
}

TBitmap32 Arrow(bool Left, int Height, TColor32 Ink, TColor32 Column) {
    TBitmap32 picture = Blank(20, Height);
    picture.Clear(Column);
    // The triangle is 16 pixels tall and centred 8 pixels above the middle. With Height 40, cy =
    // 12 and it spans y 4 to 20.
    const double cy = Height / 2.0 - 8;
    // The left arrow's tip is at x 5, pointing left; the right arrow's tip is at x 15.
    TPolygon triangle = Left ? TPolygon{{13, cy - 8}, {13, cy + 8}, {5, cy}}
                             : TPolygon{{7, cy - 8}, {7, cy + 8}, {15, cy}};
    Fill(picture, {triangle}, Ink);
    return picture;
}

TBitmap32 PlusPicture(int Size, TColor32 Ring, TColor32 Ink) {
    TBitmap32 picture = Blank(Size, Size);
    // The circle has 36 points at radius r - 0.5, inside the picture.
    const double r = Size / 2.0;
    TPolygon circle;
    for (int i = 0; i < 36; ++i) {
        const double a = i * 10 * std::numbers::pi / 180;
        circle.push_back({r + (r - 0.5) * std::cos(a), r + (r - 0.5) * std::sin(a)});
    }
    Fill(picture, {circle}, Ring);
    // With Size 32, the arms reach 8.96 from the centre and are 4.48 thick. The max() keeps the
    // bars at least 2 pixels thick on small pictures.
    const double arm = Size * 0.28, bar = std::max(Size * 0.07, 1.0);
    Fill(picture,
         {Rect(r - arm, r - bar, r + arm, r + bar), Rect(r - bar, r - arm, r + bar, r + arm)}, Ink);
    return picture;
}

TBitmap32 Note() {
    TBitmap32 picture = Blank(12, 14);
    TPolygon head;
    for (int i = 0; i < 24; ++i) {
        const double a = i * 15 * std::numbers::pi / 180;
        // The note head is an ellipse centred at (4, 11). The stem and flag are two rects filled
        // with it in one call.
        head.push_back({4 + 3.2 * std::cos(a), 11 + 2.4 * std::sin(a)});
    }
    Fill(picture, {head, Rect(6.2, 1, 7.6, 11), Rect(6.2, 1, 11, 3)}, 0xFFFFFFFF);
    return picture;
}

} // namespace

void ApplyDefaultSkin(TTimeLine& TimeLine) {
    // The control height is floored at 40 so the background and arrows have a usable size before
    // the control is laid out.
    const int height = std::max(TimeLine.Height(), 40);
    // The background is 64 pixels wide because PaintBackground tiles it across the control.
    TimeLine.SetSkinPicture("StoryBoardBg", Gradient(64, height, KPanelTop, KPanelBottom));
    TimeLine.SetSkinPicture("StoryBoardHint", PlusPicture(32, 0x40FFFFFF, 0xC0FFFFFF));

    SetPieces(TimeLine, "StoryBoardFrame", BoxPieces(40, KBoxEdge, KBoxFill, 5, 1));
    SetPieces(TimeLine, "StoryBoardFrameSel", BoxPieces(40, KSelectEdge, KSelectFill, 5, 2));
    // The hover halos have no inside and a larger radius than the boxes they surround.
    SetPieces(TimeLine, "StoryBoardFrameMove", BoxPieces(40, KHalo, 0, 8, 0));
    SetPieces(TimeLine, "StoryBoardEffect", BoxPieces(60, KBoxEdge, KBoxFill, 4, 1));
    SetPieces(TimeLine, "StoryBoardEffectSel", BoxPieces(60, KSelectEdge, KSelectFill, 4, 2));
    SetPieces(TimeLine, "StoryBoardEffectMove", BoxPieces(64, KHalo, 0, 6, 0));

    // The caption panels under thumbnails and icons.
    TimeLine.SetSkinPicture("StoryBoardFramePanL", Gradient(40, 20, KCaption, KPanelBottom));
    TimeLine.SetSkinPicture("StoryBoardFramePanC", Gradient(1, 20, KCaption, KPanelBottom));
    TimeLine.SetSkinPicture("StoryBoardFramePanR", Gradient(36, 20, KCaption, KPanelBottom));
    TimeLine.SetSkinPicture("StoryBoardEffectPanL", Gradient(2, 14, KCaption, KPanelBottom));
    TimeLine.SetSkinPicture("StoryBoardEffectPanC", Gradient(1, 14, KCaption, KPanelBottom));
    TimeLine.SetSkinPicture("StoryBoardEffectPanR", Gradient(2, 14, KCaption, KPanelBottom));

    Buttons(TimeLine, "Star", true);
    Buttons(TimeLine, "Text", false);

    TrackPieces(TimeLine, "", KTrackBlue);
    TrackPieces(TimeLine, "Move", KTrackLight);
    TrackPieces(TimeLine, "Down", KTrackSelected);
    // The first end marker is a red band three pixels wide in a six-pixel picture; the other three
    // columns are left blank.
    TBitmap32 end1 = Blank(6, 16);
    end1.FillRect({0, 0, 3, 16}, KEndRed);
    TimeLine.SetSkinPicture("StoryBoardTrackEnd1", end1);
    TimeLine.SetSkinPicture("StoryBoardTrackEnd2", BoxPieces(16, 0xFF1F4A75, KTrackBlue, 5, 1).R);
    TimeLine.SetSkinPicture("StoryBoardTracksIcon", Note());
    TimeLine.SetSkinPicture("StoryBoardTrackAdd", PlusPicture(16, KTrackBlue, 0xFFFFFFFF));
    TimeLine.SetSkinPicture("StoryBoardTrackAddMove", PlusPicture(16, KTrackLight, 0xFFFFFFFF));
    TimeLine.SetSkinPicture("StoryBoardTrackAddDown", PlusPicture(16, KTrackSelected, 0xFF000000));

    // States 1 to 3 are plain, hovered and pressed. The plain state has dimmer ink, and the
    // pressed state has a darker column.
    for (int state = 1; state <= 3; ++state) {
        const TColor32 ink = state == 1 ? 0xC0FFFFFF : 0xFFFFFFFF;
        const TColor32 column = state == 3 ? 0x50000000 : 0x30000000;
        TimeLine.SetSkinPicture("ArrowLeft" + std::to_string(state),
                                Arrow(true, height, ink, column));
        TimeLine.SetSkinPicture("ArrowRight" + std::to_string(state),
                                Arrow(false, height, ink, column));
    }
    // The scroll track is 8 pixels high with a 3.5 radius, cut into the same L, C and R pieces as
    // the boxes.
    const TPieces track = BoxPieces(8, 0xFF15181C, 0xFF2A2E34, 3.5, 1);
    TimeLine.SetSkinPicture("ScrollBackgroundL", track.L);
    TimeLine.SetSkinPicture("ScrollBackgroundC", track.C);
    TimeLine.SetSkinPicture("ScrollBackgroundR", track.R);
    const struct {
        const char* State;
        TColor32 Body;
    } thumbs[] = {{"", 0xFF6A717C}, {"Move", 0xFF8A929E}, {"Down", KSelectEdge}};
    for (const auto& thumb : thumbs) {
        const TPieces pieces = BoxPieces(8, Mix(thumb.Body, 0xFF000000, 0.3), thumb.Body, 3.5, 1);
        // For example, the "Move" state gives ScrollThumbMoveL, C, R and Center.
        const std::string name = std::string("ScrollThumb") + thumb.State;
        TimeLine.SetSkinPicture(name + "L", pieces.L);
        TimeLine.SetSkinPicture(name + "C", pieces.C);
        TimeLine.SetSkinPicture(name + "R", pieces.R);
        // The grip has three one-pixel dark columns at x 0, 3 and 6.
        TBitmap32 grip = Blank(7, 6);
        for (int x = 0; x < 7; x += 3)
            grip.FillRect({x, 0, x + 1, 6}, Mix(thumb.Body, 0xFF000000, 0.45));
        TimeLine.SetSkinPicture(name + "Center", grip);
    }
}

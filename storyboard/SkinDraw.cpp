/*
 * Implements the skin drawing helpers on TBitmap32. Empty pictures are skipped, and the requested
 * master alpha is set through a scope that restores the old value afterwards. The three-piece
 * functions place the ends and stretch the centre between them. ComposeBox and ComposePanel first
 * put their target in blend mode and clear it to 0.
 */
#include "storyboard/SkinDraw.h"

#include "core/util/geometry/FitRect.h"

namespace {

// Sets a picture's master alpha for one draw and puts the old one back.
class TAlphaScope {
  public:
    TAlphaScope(TBitmap32& Picture, std::uint8_t Alpha)
        : FPicture(Picture), FOld(Picture.MasterAlpha()) {
        Picture.SetMasterAlpha(Alpha);
    }
    // Runs when the drawing function's scope ends, so the picture's master alpha is back before
    // the caller draws it again.
    ~TAlphaScope() { FPicture.SetMasterAlpha(FOld); }

  private:
    TBitmap32& FPicture;
    std::uint8_t FOld;
};

void PrepareTarget(TBitmap32& Target) {
    Target.SetDrawMode(dmBlend);
    Target.Clear(0);
}

} // namespace

void DrawPicture(TBitmap32& Canvas, int X, int Y, TBitmap32& Picture, std::uint8_t Alpha) {
    if (Picture.Empty())
        return;
    const TAlphaScope scope(Picture, Alpha);
    Canvas.Draw(X, Y, Picture);
}

void StretchDraw(TBitmap32& Canvas, const TRect& Dest, TBitmap32& Picture, std::uint8_t Alpha) {
    if (Picture.Empty() || Dest.IsEmpty())
        return;
    const TAlphaScope scope(Picture, Alpha);
    Canvas.Draw(Dest, Picture.BoundsRect(), Picture);
}

void DrawThreePieces(TBitmap32& Canvas, int Left, int Right, int YC, TBitmap32& L, TBitmap32& C,
                     TBitmap32& R, int YL, int YR, std::uint8_t Alpha) {
    DrawPicture(Canvas, Left, YL, L, Alpha);
    // Example: Left 0, Right 100 and 8-pixel ends stretch the centre over x 8 to 92.
    StretchDraw(Canvas, {Left + L.Width(), YC, Right - R.Width(), YC + C.Height()}, C, Alpha);
    DrawPicture(Canvas, Right - R.Width(), YR, R, Alpha);
}

void DrawThreePiecesCentred(TBitmap32& Canvas, const TRect& Area, TBitmap32& L, TBitmap32& C,
                            TBitmap32& R, std::uint8_t Alpha) {
    const auto y = [&](const TBitmap32& piece) {
        return Area.Top + (Area.Height() - piece.Height()) / 2;
    };
    DrawThreePieces(Canvas, Area.Left, Area.Right, y(C), L, C, R, y(L), y(R), Alpha);
}

void ComposeBox(TBitmap32& Target, TBitmap32& L, TBitmap32& C, TBitmap32& R) {
    PrepareTarget(Target);
    const TRect all = Target.BoundsRect();
    const TRect left = FitRectAligned(all, L.Width(), L.Height(), faLeftTop, faCenter);
    const TRect right = FitRectAligned(all, R.Width(), R.Height(), faRightBottom, faCenter);
    // An empty end takes no room, so the centre reaches that edge of the target.
    const int leftEnd = L.Empty() ? 0 : left.Right;
    const int rightStart = R.Empty() ? all.Right : right.Left;
    StretchDraw(Target, left, L);
    StretchDraw(Target, {leftEnd, 0, rightStart, all.Bottom}, C);
    StretchDraw(Target, right, R);
}

void ComposePanel(TBitmap32& Target, TBitmap32& L, TBitmap32& C, TBitmap32& R) {
    PrepareTarget(Target);
    const int width = Target.Width();
    DrawPicture(Target, 0, 0, L, 255);
    // Ends that meet or overlap leave no centre. For example, width 100 with 10-pixel ends
    // stretches it over x 10 to 90 at its own height.
    if (L.Width() + R.Width() < width)
        StretchDraw(Target, {L.Width(), 0, width - R.Width(), C.Height()}, C);
    DrawPicture(Target, width - R.Width(), 0, R, 255);
}

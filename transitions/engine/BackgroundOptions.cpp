/*
 * Setters of the background options store a value and raise OnChange only when it differs, so
 * setting the same value twice notifies once. The picture is the exception: it is cloned, and
 * every accepted call notifies even when the picture is the same. Painting fills the rectangle
 * first, then draws the picture and the glass tint over it, in that order.
 */
#include "transitions/engine/BackgroundOptions.h"

#include "transitions/pixels/PixelBlend.h"

void TFCBackgroundOptions::Changed() {
    if (OnChange)
        OnChange();
}

void TFCBackgroundOptions::SetOpaque(bool Value) {
    if (Value != FOpaque) {
        FOpaque = Value;
        Changed();
    }
}

void TFCBackgroundOptions::SetPictureVisible(bool Value) {
    if (Value != FPictureVisible) {
        FPictureVisible = Value;
        Changed();
    }
}

void TFCBackgroundOptions::SetPictureMode(TFCPictureMode Value) {
    if (Value != FPictureMode) {
        FPictureMode = Value;
        Changed();
    }
}

// A null or empty picture clears it. A clone that comes out empty leaves the old picture and
// raises no change.
void TFCBackgroundOptions::SetPicture(const TDib* Value) {
    if (Value && !Value->Empty()) {
        TDib copy = Value->Clone();
        if (copy.Empty())
            return;
        FPicture = std::move(copy);
    } else {
        FPicture.reset();
    }
    Changed();
}

void TFCBackgroundOptions::SetGlassColor(TColor Value) {
    if (Value != FGlassColor) {
        FGlassColor = Value;
        Changed();
    }
}

void TFCBackgroundOptions::SetGlassTranslucency(uint8_t Value) {
    if (Value != FGlassTranslucency) {
        FGlassTranslucency = Value;
        Changed();
    }
}

void TFCBackgroundOptions::SetGlassVisible(bool Value) {
    if (Value != FGlassVisible) {
        FGlassVisible = Value;
        Changed();
    }
}

bool TFCBackgroundOptions::Active() const {
    const bool picture = FPicture && FPictureVisible;
    const bool glass = FGlassVisible && FGlassTranslucency < 255;
    return !FOpaque || picture || glass;
}

void TFCBackgroundOptions::DrawBackGround(TDib& Target, const TRect& Rect, TPoint ClientSize,
                                          TColor Color) const {
    TCanvas& canvas = Target.Canvas();
    // Translucency 0 covers everything with the glass colour, so nothing under it is drawn.
    if (FGlassVisible && FGlassTranslucency == 0) {
        canvas.FillRect(Rect, FGlassColor);
        return;
    }
    canvas.FillRect(Rect, Color);
    if (!Active())
        return;
    if (FPicture && FPictureVisible)
        DrawPictureInRect(*FPicture, FPictureMode, 0, ClientSize, Rect, Target);
    if (FGlassVisible && FGlassTranslucency < 255) {
        const TPoint origin = canvas.OriginOffset();
        // Rect is in control coordinates; adding the canvas origin gives the bitmap pixels that
        // TintPicture works on.
        const TRect pixels{Rect.Left + origin.X, Rect.Top + origin.Y, Rect.Right + origin.X,
                           Rect.Bottom + origin.Y};
        TintPicture(Target.View(), nullptr, Target.Format(), FGlassTranslucency, pixels,
                    FGlassColor, FTintTables);
    }
}

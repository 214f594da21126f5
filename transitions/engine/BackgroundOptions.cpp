#include "transitions/engine/BackgroundOptions.h"

#include "platform/gdi/PixelCodec.h"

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
        // A plain mix toward the glass colour; these programs never switch the glass on.
        const TRect pixels = IntersectRect(
            {Rect.Left + canvas.OriginOffset().X, Rect.Top + canvas.OriginOffset().Y,
             Rect.Right + canvas.OriginOffset().X, Rect.Bottom + canvas.OriginOffset().Y},
            Target.BoundsRect());
        const uint32_t t = FGlassTranslucency;
        for (int32_t y = pixels.Top; y < pixels.Bottom; ++y)
            for (int32_t x = pixels.Left; x < pixels.Right; ++x) {
                const TColor c = GetDibPixel(Target.View(), x, y);
                const auto mix = [&](uint8_t from, uint8_t to) {
                    return uint8_t((from * t + to * (255 - t)) / 255);
                };
                SetDibPixel(Target.View(), x, y,
                            RGBColor(mix(GetRValue(c), GetRValue(FGlassColor)),
                                     mix(GetGValue(c), GetGValue(FGlassColor)),
                                     mix(GetBValue(c), GetBValue(FGlassColor))));
            }
    }
}

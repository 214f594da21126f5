#pragma once
// A font as the forms name it, and drawing one line of text with it into a TBitmap32 through the
// project's outline text engine (anti-aliased, composed over what the bitmap holds).
//
// Line metrics are taken from the em height: the baseline lies KAscent em below a line's top and
// lines are KLineHeight em apart, which suits the sans-serif faces the forms use.

#include <string>
#include <string_view>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/TrueTypeFont.h"

struct TUiFont {
    std::string Family = "Tahoma"; // falls back to Arial's metric twin when missing
    double Height = 13;            // em height in pixels
    TFontStyles Style = 0;
    TColor32 Color = 0xFF000000;

    static constexpr double KAscent = 0.93;
    static constexpr double KLineHeight = 1.2;
    int LineHeight() const { return int(Height * KLineHeight + 0.5); }

    // The advance of the text in pixels.
    int TextWidth(std::string_view Text) const;
    // Draws one line with its top-left corner at (X, Y).
    void Draw(TBitmap32& Target, int X, int Y, std::string_view Text) const;
};

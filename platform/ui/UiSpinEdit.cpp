/*
 * Edits ASCII text with the caret at FSelStart and a selection of FSelLength characters after it.
 * Each key goes first to the user handler, which may zero it, and then moves the caret, edits the
 * text or steps the value. Value parses the trimmed text, and Step writes the clamped result back
 * through SetText. Each change calls Invalidate so that Paint redraws the box, the selection and
 * the caret.
 */
#include "platform/ui/UiSpinEdit.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

void TUiSpinEdit::SetText(const std::string& Text) {
    // The cut keeps the first MaxLength characters.
    FText = MaxLength > 0 && int(Text.size()) > MaxLength ? Text.substr(0, MaxLength) : Text;
    FSelStart = int(FText.size());
    FSelLength = 0;
    Invalidate();
}

std::optional<double> TUiSpinEdit::Value() const {
    const char* begin = FText.data();
    const char* end = begin + FText.size();
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    double value = 0;
    // Only spaces are trimmed, and the fixed format accepts no exponent, so "1e3" is not a number.
    // The stop != end test rejects trailing text such as "12a", and isfinite rejects infinities
    // and NaN.
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (begin == end || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void TUiSpinEdit::SelectAll() {
    FSelStart = 0;
    FSelLength = int(FText.size());
    Invalidate();
}

void TUiSpinEdit::DeleteSelection() {
    FText.erase(FSelStart, FSelLength);
    FSelLength = 0;
}

void TUiSpinEdit::Step(double Delta) {
    // Text that is not a number counts as MinValue: empty text with Increment 1 and MinValue 0
    // gives "1.00". Clamping applies only when MaxValue > MinValue, so with 0..10, stepping 9.5 up
    // gives "10.00".
    double value = Value().value_or(MinValue) + Delta;
    if (MaxValue > MinValue)
        value = std::clamp(value, MinValue, MaxValue);
    SetText(fmt::format("{:.{}f}", value, std::max(DecimalPlaces, 0)));
}

void TUiSpinEdit::KeyDown(int& Key, TShiftState Shift) {
    if (OnKeyDown)
        OnKeyDown(*this, Key, Shift);
    const int length = int(FText.size());
    switch (Key) {
    case vkLeft:
        // With a selection, Left collapses it to its start. Otherwise the caret moves one left,
        // never below 0.
        FSelStart = std::max(FSelLength > 0 ? FSelStart : FSelStart - 1, 0);
        FSelLength = 0;
        break;
    case vkRight:
        // With a selection, Right moves the caret to its end. Otherwise the caret moves one right,
        // capped at the length.
        FSelStart = std::min(FSelStart + std::max(FSelLength, 1), length);
        FSelLength = 0;
        break;
    case vkHome:
        FSelStart = FSelLength = 0;
        break;
    case vkEnd:
        FSelStart = length;
        FSelLength = 0;
        break;
    case vkDelete:
        // With no selection, Delete removes the character after the caret. At the end of the text
        // it removes nothing.
        if (FSelLength == 0 && FSelStart < length)
            FSelLength = 1;
        DeleteSelection();
        break;
    case vkUp:
        Step(Increment);
        break;
    case vkDown:
        Step(-Increment);
        break;
    default:
        return;
    }
    Invalidate();
}

void TUiSpinEdit::KeyPress(char32_t& Key) {
    if (OnKeyPress)
        OnKeyPress(*this, Key);
    if (Key == 0)
        return;
    // Backspace deletes the selection, or else the character before the caret.
    if (Key == 8) {
        if (FSelLength == 0 && FSelStart > 0) {
            --FSelStart;
            FSelLength = 1;
        }
        DeleteSelection();
    } else if (Key >= 32 && Key < 127) {
        // The selection is removed before the length check, so typing over a selection in a full
        // text still fits.
        DeleteSelection();
        if (MaxLength > 0 && int(FText.size()) >= MaxLength)
            return;
        FText.insert(FText.begin() + FSelStart, char(Key));
        ++FSelStart;
    } else {
        return;
    }
    Invalidate();
}

void TUiSpinEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The focus is taken first, so DoEnter selects the whole text before the base class handles
    // the press.
    SetFocus();
    TUiControl::MouseDown(Button, Shift, X, Y);
}

void TUiSpinEdit::DoExit() {
    FSelLength = 0;
    if (OnExit)
        OnExit(*this);
}

void TUiSpinEdit::Paint(TBitmap32& Canvas, TPoint Origin) {
    const TRect box{Origin.X, Origin.Y, Origin.X + Width(), Origin.Y + Height()};
    Canvas.FillRect(box, 0xFF7A7A7A);
    Canvas.FillRect({box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1}, 0xFFFFFFFF);
    const int textWidth = FPainter.TextWidth(Font, FText);
    // The text sits 3 pixels in from the right edge when RightJustify is set, otherwise 3 pixels
    // in from the left.
    const int x = RightJustify ? box.Right - 3 - textWidth : box.Left + 3;
    const int y = box.Top + (Height() - Font.LineHeight()) / 2;
    // The caret's x is the width of the text before FSelStart.
    const int selLeft = x + FPainter.TextWidth(Font, std::string_view(FText).substr(0, FSelStart));
    if (FSelLength > 0) {
        const int selRight =
            x + FPainter.TextWidth(Font, std::string_view(FText).substr(0, FSelStart + FSelLength));
        Canvas.FillRect({selLeft, y, selRight, y + Font.LineHeight()}, 0xFF3875D7);
    }
    FPainter.Draw(Canvas, x, y, Font, FText);
    // The caret is one pixel wide and is drawn only while focused with no selection.
    if (Focused() && FSelLength == 0)
        Canvas.FillRect({selLeft, y, selLeft + 1, y + Font.LineHeight()}, 0xFF000000);
}

#pragma once
// A one-line editor for a decimal number: typed characters, Backspace and Delete, the caret
// moved by Left, Right, Home and End, Up and Down stepping the value by Increment within
// MinValue .. MaxValue. Gaining the focus selects the whole text, so typing replaces it. The text
// is at most MaxLength characters; the decimal separator is ".".
//
// OnKeyDown and OnKeyPress see each key first and may swallow it by setting it to 0; OnExit runs
// when the editor loses the focus. GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/UiControl.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiTextPainter.h"

class TUiSpinEdit : public TUiControl {
  public:
    explicit TUiSpinEdit(TUiControlHost& Host) : TUiControl(Host) {}
    explicit TUiSpinEdit(TUiControl& Parent) : TUiControl(Parent) {}

    int MaxLength = 0; // 0: no limit
    double MinValue = 0;
    double MaxValue = 0; // MinValue = MaxValue: no limit
    double Increment = 1;
    int DecimalPlaces = 2;
    bool RightJustify = false;
    TUiFont Font{"Tahoma", 11, 0, 0xFF000000};

    std::function<void(TUiSpinEdit& Sender, int& Key, TShiftState Shift)> OnKeyDown;
    std::function<void(TUiSpinEdit& Sender, char32_t& Key)> OnKeyPress;
    std::function<void(TUiSpinEdit& Sender)> OnExit;

    const std::string& Text() const { return FText; }
    // Replaces the text (cut to MaxLength); the caret goes to its end.
    void SetText(const std::string& Text);
    // The text as a number; none when it is not one.
    std::optional<double> Value() const;
    void SelectAll();
    int SelStart() const { return FSelStart; }
    int SelLength() const { return FSelLength; }

    void Paint(TBitmap32& Canvas, TPoint Origin) override;
    void KeyDown(int& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DoEnter() override { SelectAll(); }
    void DoExit() override;

  private:
    void DeleteSelection();
    void Step(double Delta);

    std::string FText;
    TUiTextPainter FPainter;
    int FSelStart = 0; // caret, in characters (the text is ASCII)
    int FSelLength = 0;
};

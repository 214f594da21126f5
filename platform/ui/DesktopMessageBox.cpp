/*
 * Shows a modal message box built from the widget kit and returns which button closed it. The text
 * is first written to standard error as one line. A throwaway wrapped label counts the text's
 * lines, and that count sets the window's height. An icon, the text label and one or two buttons
 * go on a form; each button's click stores its result and closes the form. The message loop is
 * then pumped until the form closes or the loop ends, and focus goes back to the window that had
 * it.
 */
#include "platform/ui/DesktopMessageBox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fmt/format.h>

#include "platform/ui/UiButton.h"
#include "platform/ui/UiForm.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPicture.h"
#include "platform/ui/UiSystem.h"
#include "platform/win/MessageLoop.h"

namespace {

enum : int { KOk = 1, KYes = 6, KNo = 7 };

constexpr int KTextWidth = 420, KMargin = 20, KIconSize = 32, KButtonWidth = 90, KButtonHeight = 28;

TColor32 IconColor(int Flags) {
    // Only bits 0x70 pick the icon; 64 and any unknown value fall to information, e.g. Flags 0x34
    // gives 0x30 = 48, a warning.
    switch (Flags & 0x70) {
    case 16:
        return 0xFFD93025; // error
    case 48:
        return 0xFFF2A600; // warning
    case 32:
        return 0xFF4A90D9; // question
    default:
        return 0xFF3C8DDE; // information
    }
}

std::string OneLine(const std::string& Text) {
    std::string line;
    for (const char c : Text)
        if (c == '\n')
            line += " | ";
        else if (c != '\r')
            line += c;
    return line;
}

} // namespace

int ShowDesktopMessageBox(TUiSystem& System, const std::string& Caption, const std::string& Text,
                          int Flags) {
    fmt::print(stderr, "message box: {}\n", OneLine(Text));
    std::fflush(stderr);
    // Only the low nibble picks the buttons, so 0x24 is Yes/No with a question icon.
    const bool yesNo = (Flags & 0x0F) == 4;
    const TUiFont font{"Liberation Sans", 14, 0, 0xFFE8EAED};
    const int textLeft = KMargin + KIconSize + 16;
    // This label has zero height and is never shown; it only counts the lines the text wraps into
    // at KTextWidth.
    TUiLabel measure({textLeft, KMargin, textLeft + KTextWidth, KMargin}, Text, font);
    measure.WordWrap = true;
    const int lines = int(measure.Lines().size());
    // The text area is never shorter than the icon: three lines at a line height of 18 give 54,
    // one line gives 32.
    const int textHeight = std::max(KIconSize, lines * font.LineHeight());
    const int width = textLeft + KTextWidth + KMargin;
    // With the constants, width is 20 + 32 + 16 + 420 + 20 = 508, and height is 20 + textHeight +
    // 16 + 28 + 20.
    const int height = KMargin + textHeight + 16 + KButtonHeight + KMargin;

    void* covered = System.FocusedWindow();
    TUiForm box(System, {TUiWindow::TKind::Dialog, Caption, width, height, false});
    // Kept when the box closes without a button or the loop terminates: No for Yes/No, otherwise
    // OK.
    int chosen = yesNo ? KNo : KOk;
    box.Add(std::make_unique<TUiPicture>(
        TRect{KMargin, KMargin, KMargin + KIconSize, KMargin + KIconSize}, IconColor(Flags)));
    auto& label = box.Add(std::make_unique<TUiLabel>(
        TRect{textLeft, KMargin, textLeft + KTextWidth, KMargin + textHeight}, Text, font));
    label.WordWrap = true;
    const int top = height - KMargin - KButtonHeight;
    const auto addButton = [&](int right, const char* caption, int result, bool isDefault,
                               bool isCancel) {
        auto& button = box.Add(std::make_unique<TUiButton>(
            TRect{right - KButtonWidth, top, right, top + KButtonHeight}, caption, font));
        button.Default = isDefault;
        button.Cancel = isCancel;
        // Capturing box and chosen by reference holds because the loop below runs until the box is
        // closed, inside this call.
        button.OnClick = [&box, &chosen, result] {
            chosen = result;
            box.Close();
        };
    };
    if (yesNo) {
        // The program's boxes speak Russian, so do their buttons.
        addButton(width - KMargin, "Нет", KNo, false, true);
        // Yes sits one button width plus a 10-pixel gap to the left of No, which hugs the right
        // margin.
        addButton(width - KMargin - KButtonWidth - 10, "Да", KYes, true, false);
    } else {
        addButton(width - KMargin, "OK", KOk, true, true);
    }
    box.Show();
    TMessageLoop& loop = System.Loop();
    // Each wait lasts at most 100 ms, so Closed and Terminated are checked again even when no
    // message arrives.
    while (!box.Closed() && !loop.Terminated())
        loop.HandleMessage(std::chrono::milliseconds(100));
    System.RestoreFocus(covered);
    return chosen;
}

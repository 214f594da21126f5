/*
 * Routes the window's paint, close, click and key-up events into the form. Each repaint renders
 * every visible widget, in the order added, onto Color and presents the picture.
 */
#include "platform/ui/UiForm.h"

#include "platform/ui/UiButton.h"

TUiForm::TUiForm(TUiSystem& System, const TUiWindow::TOptions& Options) : FWindow(System, Options) {
    FWindow.OnPaint = [this] { Repaint(); };
    FWindow.OnCloseQuery = [this] { Close(); };
    FWindow.OnClick = [this](TPoint p) { Click(p); };
    FWindow.OnKeyUp = [this](int key) { Key(key); };
}

TUiForm::~TUiForm() = default;

TBitmap32 TUiForm::Render() const {
    TBitmap32 picture;
    const TPoint size = FWindow.ClientSize();
    // When the bitmap cannot take the client size, the picture comes back empty.
    if (!picture.SetSize(size.X, size.Y))
        return picture;
    picture.Clear(Color);
    for (const auto& widget : FWidgets)
        if (widget->Visible)
            widget->Paint(picture);
    return picture;
}

void TUiForm::Repaint() {
    // After Close, repaint requests are ignored.
    if (!FClosed)
        FWindow.Present(Render());
}

void TUiForm::Show() {
    FWindow.Show();
    // The form is raised and painted at once, without waiting for a paint event.
    FWindow.Raise();
    Repaint();
}

void TUiForm::Close() {
    if (FClosed)
        return;
    // FClosed is set before OnClose runs, so a Close made from inside OnClose returns at once.
    FClosed = true;
    FWindow.Hide();
    if (OnClose)
        OnClose();
}

void TUiForm::Click(TPoint P) {
    // The search runs from the last widget added, so the topmost widget wins, and only one widget
    // gets the click.
    for (auto it = FWidgets.rbegin(); it != FWidgets.rend(); ++it)
        if ((*it)->Visible && (*it)->OnClick && (*it)->Contains(P)) {
            (*it)->OnClick();
            return;
        }
}

void TUiForm::Key(int VirtualKey) {
    if (VirtualKey != vkReturn && VirtualKey != vkEscape)
        return;
    // The first button in the order added whose Default (for Return) or Cancel (for Escape) flag
    // is set gets the key.
    for (const auto& widget : FWidgets) {
        const auto* button = dynamic_cast<const TUiButton*>(widget.get());
        if (button && button->OnClick &&
            (VirtualKey == vkReturn ? button->Default : button->Cancel)) {
            button->OnClick();
            return;
        }
    }
}

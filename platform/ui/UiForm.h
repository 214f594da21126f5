#pragma once
// A form of the widget kit: a window whose contents are its widgets, painted in order onto its
// background colour in one picture and presented whole. A click goes to the topmost visible widget
// under it that takes clicks; Return presses the default button and Escape the cancel button.
// Close() hides the window and calls OnClose once; the owner then ends the loop or frees the form.
//
// GUI thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/UiWidget.h"
#include "platform/ui/UiWindow.h"

class TUiButton;

class TUiForm {
  public:
    TUiForm(TUiSystem& System, const TUiWindow::TOptions& Options);
    virtual ~TUiForm();
    TUiForm(const TUiForm&) = delete;
    TUiForm& operator=(const TUiForm&) = delete;

    TUiWindow& Window() { return FWindow; }
    TColor32 Color = 0xFF2B2D31;
    // Called once by the first Close().
    std::function<void()> OnClose;

    // Adds a widget on top of the others and returns it.
    template <class W> W& Add(std::unique_ptr<W> Widget) {
        W& added = *Widget;
        FWidgets.push_back(std::move(Widget));
        return added;
    }
    // The form's picture as it is painted now (for tests).
    TBitmap32 Render() const;
    void Repaint();
    void Show();
    void Close();
    bool Closed() const { return FClosed; }

  private:
    void Click(TPoint P);
    void Key(int VirtualKey);

    TUiWindow FWindow;
    std::vector<std::unique_ptr<TUiWidget>> FWidgets;
    bool FClosed = false;
};

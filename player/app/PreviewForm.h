#pragma once
// TFormScreenSaverPreview: the fixed preview picture inside a window of the desktop's screen saver
// settings, filling it. Nothing of the show is loaded.

#include <memory>
#include <string>

#include "platform/ui/UiWindow.h"

class TFormScreenSaverPreview {
  public:
    // None, with Error set, when Parent names no window.
    static std::unique_ptr<TFormScreenSaverPreview> Create(TUiSystem& System, unsigned long Parent,
                                                           std::string& Error);
    TUiWindow& Window() { return *FWindow; }
    static TBitmap32 PreviewPicture();

  private:
    explicit TFormScreenSaverPreview(std::unique_ptr<TUiWindow> Window);
    void FormShow();

    std::unique_ptr<TUiWindow> FWindow;
};

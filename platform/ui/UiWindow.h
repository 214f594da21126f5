#pragma once
// A top-level or embedded window of the desktop (an SDL window) with the events a form reads:
// activation, close requests, keys and typed text, clicks, double clicks, presses, releases,
// mouse moves, the wheel and the mouse leaving, and repaint requests.
// Pictures are shown by Present (a 32-bit picture copied onto the window); a window made for
// OpenGL leaves its drawing to a GL context made on Native() instead.
//
// Threads: the GUI thread of its TUiSystem only. Handlers may destroy other windows, not their
// own (close requests are handled by whoever owns the window).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Geometry.h"
#include "platform/ui/UiInput.h"

class TUiSystem;
struct SDL_Window;
union SDL_Event;

class TUiWindow {
  public:
    enum class TKind {
        FullScreen, // borderless, covering the whole screen, above the desktop's panels
        Dialog,     // a decorated window of fixed size, centred on the screen
        Popup,      // borderless, fixed size, centred on the screen
        Floating,   // borderless, above every window, placed by SetPosition; showing it leaves
                    // the keyboard where it was
    };
    struct TOptions {
        TKind Kind = TKind::Dialog;
        std::string Caption;
        int Width = 0; // ignored for FullScreen
        int Height = 0;
        // The window will carry an OpenGL context. Where the display has no OpenGL for it (an
        // X server without GLX), the window is made without and shows pictures by Present.
        bool OpenGL = false;
        // The mouse passes through to the windows below (a Floating picture that follows it).
        bool MouseTransparent = false;
    };

    // Made hidden; Show() maps it. Valid() is false when the desktop refused the window; Error()
    // then says why, or, for a window that was asked for OpenGL and made without it, why not.
    TUiWindow(TUiSystem& System, const TOptions& Options);
    ~TUiWindow();
    TUiWindow(const TUiWindow&) = delete;
    TUiWindow& operator=(const TUiWindow&) = delete;

    // Makes a borderless window filling the foreign window with the X11 id Parent, at the size
    // that window has now. None, with Error set, when Parent names no window of the display or
    // it went away meanwhile. The foreign window may go at any moment: while such a window
    // lives, the display's errors (requests on a window that is gone) are harmless instead of
    // ending the process as Xlib does by default, and OnGone tells when it went.
    static std::unique_ptr<TUiWindow> CreateChild(TUiSystem& System, unsigned long Parent,
                                                  std::string& Error);

    bool Valid() const { return FWindow != nullptr; }
    bool OpenGL() const { return FOpenGL; }
    const std::string& Error() const { return FError; }
    SDL_Window* Native() const { return FWindow; }
    // The window's X11 id; 0 with another video driver.
    unsigned long XWindow() const;
    TPoint ClientSize() const;

    void Show();
    void Hide();
    void Raise();
    void SetCaption(const std::string& Caption);
    // The top-left corner of the client area on the screen.
    TPoint Position() const;
    void SetPosition(TPoint Screen);
    void SetClientSize(TPoint Size);
    // 0 (invisible) .. 1 (opaque), where the desktop composes windows.
    void SetOpacity(float Opacity);
    // Copies the picture onto the window, stretched to the client area when the sizes differ.
    void Present(const TBitmap32& Picture);

    std::function<void()> OnActivate;   // the window got the input focus
    std::function<void()> OnCloseQuery; // the user asked to close it (title bar, window manager)
    std::function<void()> OnPaint;      // the window's contents were lost and must be drawn again
    std::function<void(int VirtualKey, TShiftState Shift)> OnKeyDown;
    std::function<void(int VirtualKey)> OnKeyUp;
    // Text typed on the keyboard, UTF-8.
    std::function<void(const std::string& Text)> OnTextInput;
    std::function<void(TPoint Client)> OnMouseMove;
    std::function<void(TPoint Client)> OnClick;
    std::function<void(TPoint Client)> OnDoubleClick;
    // Every press and release; the second press of a double click carries ssDouble.
    std::function<void(TMouseButton Button, TShiftState Shift, TPoint Client)> OnMouseDown;
    std::function<void(TMouseButton Button, TShiftState Shift, TPoint Client)> OnMouseUp;
    // Delta is +120 a notch away from the user; Client is where the mouse is.
    std::function<void(int Delta, TShiftState Shift, TPoint Client)> OnMouseWheel;
    std::function<void()> OnMouseLeave;
    // The window lost the keyboard focus.
    std::function<void()> OnDeactivate;
    // A window inside a foreign one (CreateChild): that window went, and took this one with it.
    // Nothing shows on it any more; its owner only destroys it.
    std::function<void()> OnGone;

  private:
    friend class TUiSystem;
    TUiWindow(TUiSystem& System, SDL_Window* Window);
    void Register();
    void HandleEvent(const SDL_Event& Event);
    // The display says our X window was destroyed.
    void Destroyed();

    TUiSystem& FSystem;
    SDL_Window* FWindow = nullptr;
    unsigned FId = 0;
    TKind FKind = TKind::Dialog;
    // Inside a window of another program, which may have gone with our window in it.
    bool FForeignParent = false;
    bool FGone = false;
    // That window's X11 id, made by us inside the foreign one.
    unsigned long FXWindow = 0;
    // The display's error handler before this window made errors on it harmless.
    void* FPreviousErrorHandler = nullptr;
    bool FOpenGL = false;
    std::string FError;
};

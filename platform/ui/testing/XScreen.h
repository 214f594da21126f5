#pragma once
// The tests' own connection to the X server: screenshots of the whole screen, key presses and
// mouse moves as a user makes them (through the XTEST extension), windows of our own to embed
// into, and a look at which top-level windows are on screen.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/gr32/Bitmap32.h"

class TXScreen {
  public:
    // Connects to $DISPLAY; Connected() is false when that fails.
    TXScreen();
    ~TXScreen();
    TXScreen(const TXScreen&) = delete;
    TXScreen& operator=(const TXScreen&) = delete;

    bool Connected() const { return FDisplay != nullptr; }
    TPoint Size() const;

    // The screen as it is shown now, opaque.
    TBitmap32 Screenshot() const;
    TColor32 PixelAt(int X, int Y) const;

    // Presses and releases a key given by its X keysym name ("space", "Shift_L", "Return").
    void TapKey(const std::string& KeysymName);
    void MoveMouse(int X, int Y);
    void DoubleClick();
    // Button 1 is the left one, 3 the right one.
    void PressButton(int Button);
    void ReleaseButton(int Button);
    void Click(int Button = 1);

    // A mapped window of our own at (X, Y); its id. Destroyed with the object or by DestroyWindow.
    unsigned long CreateWindow(int X, int Y, int Width, int Height, unsigned long Background);
    void DestroyWindow(unsigned long Window);

    // The mapped windows that are children of the root or of our test windows (window managers
    // aside, that is every visible window of a program): their WM_NAME and WM_CLASS.
    struct TMappedWindow {
        std::string Name, Instance, Class;
        unsigned long Id = 0;
        int Width = 0, Height = 0;
    };
    std::vector<TMappedWindow> MappedWindows() const;
    // Their names alone.
    std::vector<std::string> MappedWindowNames() const;
    // The id of the window that takes the keys, as MappedWindows gives ids (the top-level window
    // that holds the input focus); 0 when no window holds it.
    unsigned long FocusedWindow() const;

    // Polls Done every 20 ms until it holds or Timeout passes; returns Done().
    static bool WaitFor(const std::function<bool()>& Done, std::chrono::milliseconds Timeout);

  private:
    void* FDisplay = nullptr;
    std::vector<unsigned long> FWindows;
};

/*
 * Binds a TUiWindow's events to the control host's input and painting. The constructor installs
 * handlers that capture this host, and the destructor clears them again. Paints are coalesced:
 * Invalidated queues at most one PaintNow on the loop, and the FAlive watch keeps a paint from
 * running after the host is destroyed.
 */
#include "platform/ui/UiWindowHost.h"

#include "platform/ui/UiSystem.h"
#include "platform/ui/UiWindow.h"
#include "platform/win/MessageLoop.h"

TUiWindowHost::TUiWindowHost(TUiWindow& Window, IUiPorts& Ports, TMessageLoop& Loop)
    : TUiControlHost(Ports), FWindow(Window), FLoop(Loop) {
    Layout();
    Window.OnPaint = [this] {
        Layout();
        PaintNow();
    };
    Window.OnMouseDown = [this](TMouseButton button, TShiftState shift, TPoint p) {
        // The window may have moved since the last layout, so the screen origin is taken again
        // before a press is passed on.
        SetScreenOrigin(FWindow.Position());
        MouseDown(button, shift, p);
    };
    Window.OnMouseUp = [this](TMouseButton button, TShiftState shift, TPoint p) {
        MouseUp(button, shift, p);
    };
    Window.OnMouseMove = [this](TPoint p) {
        SetScreenOrigin(FWindow.Position());
        // A move carries no shift state, so the current one is read from the system.
        MouseMove(TUiSystem::ShiftState(), p);
    };
    Window.OnMouseWheel = [this](int delta, TShiftState shift, TPoint p) {
        MouseWheel(shift, delta, p);
    };
    Window.OnMouseLeave = [this] { MouseLeave(); };
    Window.OnKeyDown = [this](int key, TShiftState shift) {
        KeyDown(key, shift);
        // The desktop types no character for Backspace; the controls take it as one.
        if (key == vkBack)
            KeyPress(8);
    };
    Window.OnTextInput = [this](const std::string& text) {
        // Every byte of a multi-byte UTF-8 sequence is 0x80 or above, so non-ASCII characters are
        // dropped whole.
        for (const unsigned char c : text)
            if (c < 0x80) // the controls take plain characters only
                KeyPress(char32_t(c));
    };
}

TUiWindowHost::~TUiWindowHost() {
    FAlive.End();
    // Only the handlers this host set are cleared; the window keeps its other handlers.
    for (auto* handler : {&FWindow.OnPaint, &FWindow.OnMouseLeave})
        *handler = nullptr;
    FWindow.OnMouseDown = FWindow.OnMouseUp = nullptr;
    FWindow.OnMouseMove = nullptr;
    FWindow.OnMouseWheel = nullptr;
    FWindow.OnKeyDown = nullptr;
    FWindow.OnTextInput = nullptr;
}

void TUiWindowHost::Layout() {
    const TPoint size = FWindow.ClientSize();
    SetScreenOrigin(FWindow.Position());
    // Only an actual size change reaches SetClientSize.
    if (size == ClientSize())
        return;
    SetClientSize(size);
}

void TUiWindowHost::PaintNow() {
    // Cleared before rendering, so an invalidation during Render queues a further paint.
    FPaintQueued = false;
    FWindow.Present(Render());
}

void TUiWindowHost::Invalidated() {
    if (FPaintQueued)
        return;
    FPaintQueued = true;
    FLoop.Queue([this, alive = FAlive.Watch()] {
        if (alive.Alive())
            PaintNow();
    });
}

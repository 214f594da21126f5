/*
 * Drives an X server for the tests over one connection of its own, opened in the constructor
 * together with a process-wide error handler that drops every X error. Each query first calls
 * XSync so it sees the effect of earlier requests on this connection, and each fake input goes
 * through XTEST and is synced before the call returns. Windows made by CreateWindow are kept in
 * FWindows. They are destroyed with the object, left out when listing mapped windows, and searched
 * like the root both when listing children and when climbing up from the focused window.
 */
#include "platform/ui/testing/XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <thread>

namespace {

Display* Dpy(void* p) {
    return static_cast<Display*>(p);
}

// Returning 0 lets Xlib carry on, so a request on a window that is already gone does not end the
// test process.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

TXScreen::TXScreen() {
    FDisplay = XOpenDisplay(nullptr);
    if (FDisplay)
        XSetErrorHandler(IgnoreErrors);
}

TXScreen::~TXScreen() {
    if (!FDisplay)
        return;
    // Only windows still listed are destroyed here, because DestroyWindow erases the windows it
    // has already destroyed.
    for (const unsigned long w : FWindows)
        XDestroyWindow(Dpy(FDisplay), w);
    XCloseDisplay(Dpy(FDisplay));
}

TPoint TXScreen::Size() const {
    if (!FDisplay)
        return {};
    const int screen = DefaultScreen(Dpy(FDisplay));
    return {DisplayWidth(Dpy(FDisplay), screen), DisplayHeight(Dpy(FDisplay), screen)};
}

TBitmap32 TXScreen::Screenshot() const {
    TBitmap32 shot;
    if (!FDisplay)
        return shot;
    Display* d = Dpy(FDisplay);
    // Requests sent earlier on this connection, such as a map or a paint, are processed before the
    // root's pixels are read.
    XSync(d, False);
    const TPoint size = Size();
    XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, unsigned(size.X), unsigned(size.Y),
                              AllPlanes, ZPixmap);
    if (!image)
        return shot;
    // The top byte is forced to 0xFF so every pixel comes back opaque. If SetSize fails, the image
    // is still freed and an empty bitmap is returned.
    if (shot.SetSize(size.X, size.Y))
        for (int y = 0; y < size.Y; ++y)
            for (int x = 0; x < size.X; ++x)
                shot.Pixel(x, y) = TColor32(XGetPixel(image, x, y)) | 0xFF000000u;
    XDestroyImage(image);
    return shot;
}

TColor32 TXScreen::PixelAt(int X, int Y) const {
    if (!FDisplay)
        return 0;
    Display* d = Dpy(FDisplay);
    XSync(d, False);
    // A 1x1 image of the root at (X, Y). A point off the screen makes XGetImage return null, and
    // the result is then 0, which differs from opaque black 0xFF000000.
    XImage* image = XGetImage(d, DefaultRootWindow(d), X, Y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const TColor32 pixel = TColor32(XGetPixel(image, 0, 0)) | 0xFF000000u;
    XDestroyImage(image);
    return pixel;
}

void TXScreen::TapKey(const std::string& KeysymName) {
    if (!FDisplay)
        return;
    Display* d = Dpy(FDisplay);
    // The name is turned into a keysym, and the keysym into the keycode that the current keyboard
    // mapping gives it. The press and the release go out back to back.
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(KeysymName.c_str()));
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
}

void TXScreen::MoveMouse(int X, int Y) {
    if (!FDisplay)
        return;
    // Screen -1 means the screen the pointer is on, so X and Y are absolute coordinates on that
    // screen.
    XTestFakeMotionEvent(Dpy(FDisplay), -1, X, Y, CurrentTime);
    XSync(Dpy(FDisplay), False);
}

void TXScreen::DoubleClick() {
    if (!FDisplay)
        return;
    Display* d = Dpy(FDisplay);
    // Two press-and-release pairs of button 1 are sent with no pause between them and only one
    // sync, after the fourth event.
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
    }
    XSync(d, False);
}

void TXScreen::PressButton(int Button) {
    if (!FDisplay)
        return;
    XTestFakeButtonEvent(Dpy(FDisplay), Button, True, CurrentTime);
    XSync(Dpy(FDisplay), False);
}

void TXScreen::ReleaseButton(int Button) {
    if (!FDisplay)
        return;
    XTestFakeButtonEvent(Dpy(FDisplay), Button, False, CurrentTime);
    XSync(Dpy(FDisplay), False);
}

void TXScreen::Click(int Button) {
    // Each half syncs on its own, so the press has been processed before the release is sent.
    PressButton(Button);
    ReleaseButton(Button);
}

unsigned long TXScreen::CreateWindow(int X, int Y, int Width, int Height,
                                     unsigned long Background) {
    if (!FDisplay)
        return 0;
    Display* d = Dpy(FDisplay);
    // Border width and border pixel are both 0. Background is a raw pixel value for the default
    // screen.
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), X, Y, unsigned(Width),
                                         unsigned(Height), 0, 0, Background);
    XStoreName(d, w, "test parent");
    XMapWindow(d, w);
    XSync(d, False);
    FWindows.push_back(w);
    return w;
}

void TXScreen::DestroyWindow(unsigned long Window) {
    if (!FDisplay)
        return;
    XDestroyWindow(Dpy(FDisplay), Window);
    XSync(Dpy(FDisplay), False);
    // Every copy of the id is removed from FWindows so the destructor will not destroy it again.
    FWindows.erase(std::remove(FWindows.begin(), FWindows.end(), Window), FWindows.end());
}

std::vector<std::string> TXScreen::MappedWindowNames() const {
    std::vector<std::string> names;
    for (const TMappedWindow& window : MappedWindows())
        names.push_back(window.Name);
    return names;
}

std::vector<TXScreen::TMappedWindow> TXScreen::MappedWindows() const {
    std::vector<TMappedWindow> windows;
    if (!FDisplay)
        return windows;
    Display* d = Dpy(FDisplay);
    // The root comes first, then each test window. A window embedded into a test window is
    // therefore listed like a top-level one. For example, a test window T holding E: T is skipped
    // as ours among the root's children, and E is found among T's children.
    std::vector<Window> parents = {DefaultRootWindow(d)};
    parents.insert(parents.end(), FWindows.begin(), FWindows.end());
    for (const Window parent : parents) {
        Window root = 0, up = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, parent, &root, &up, &children, &count))
            continue;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            // Unviewable windows and the test windows themselves are skipped. A child that
            // vanished after XQueryTree fails XGetWindowAttributes and is skipped too.
            if (!XGetWindowAttributes(d, children[i], &attributes) ||
                attributes.map_state != IsViewable ||
                std::find(FWindows.begin(), FWindows.end(), children[i]) != FWindows.end())
                continue;
            TMappedWindow window;
            window.Id = children[i];
            window.Width = attributes.width;
            window.Height = attributes.height;
            char* name = nullptr;
            // The name stays empty when WM_NAME is unset. Anything XFetchName hands back is freed
            // after it has been copied.
            if (XFetchName(d, children[i], &name) && name)
                window.Name = name;
            if (name)
                XFree(name);
            XClassHint hint{};
            // Both class strings are copied into the result before XFree releases them.
            if (XGetClassHint(d, children[i], &hint)) {
                window.Instance = hint.res_name ? hint.res_name : "";
                window.Class = hint.res_class ? hint.res_class : "";
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
            windows.push_back(std::move(window));
        }
        if (children)
            XFree(children);
    }
    return windows;
}

unsigned long TXScreen::FocusedWindow() const {
    if (!FDisplay)
        return 0;
    Display* d = Dpy(FDisplay);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // None means nothing has the focus, and PointerRoot means the focus follows the pointer. Both
    // give 0.
    if (focus == None || focus == PointerRoot)
        return 0;
    // Up to the child of the root, or of a window of ours, that holds it.
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, focus, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        // The climb stops at the first window whose parent is the root or a test window, which
        // gives the same id MappedWindows reports. If a window vanishes during the climb,
        // XQueryTree fails and the result is 0.
        if (parent == root || std::find(FWindows.begin(), FWindows.end(), parent) != FWindows.end())
            return focus;
        focus = parent;
    }
}

bool TXScreen::WaitFor(const std::function<bool()>& Done, std::chrono::milliseconds Timeout) {
    const auto end = std::chrono::steady_clock::now() + Timeout;
    // Done is checked once more at the deadline, so a condition that comes true during the last 20
    // ms sleep still counts.
    while (!Done()) {
        if (std::chrono::steady_clock::now() >= end)
            return Done();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

#include "platform/ui/UiWindow.h"

#include "platform/ui/UiSystem.h"

// The system headers come last: Xlib's macros would spoil the declarations above.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace {

int VirtualKey(SDL_Keycode Key) {
    static const struct {
        SDL_Keycode Key;
        int Virtual;
    } keys[] = {
        {SDLK_LSHIFT, vkShift},    {SDLK_RSHIFT, vkShift},  {SDLK_RETURN, vkReturn},
        {SDLK_KP_ENTER, vkReturn}, {SDLK_ESCAPE, vkEscape}, {SDLK_BACKSPACE, vkBack},
        {SDLK_TAB, vkTab},         {SDLK_LCTRL, vkControl}, {SDLK_RCTRL, vkControl},
        {SDLK_END, vkEnd},         {SDLK_HOME, vkHome},     {SDLK_LEFT, vkLeft},
        {SDLK_UP, vkUp},           {SDLK_RIGHT, vkRight},   {SDLK_DOWN, vkDown},
        {SDLK_DELETE, vkDelete},
    };
    for (const auto& key : keys)
        if (key.Key == Key)
            return key.Virtual;
    return vkOther;
}

std::optional<TMouseButton> ButtonOf(Uint8 Button) {
    switch (Button) {
    case SDL_BUTTON_LEFT:
        return mbLeft;
    case SDL_BUTTON_RIGHT:
        return mbRight;
    case SDL_BUTTON_MIDDLE:
        return mbMiddle;
    default:
        return std::nullopt;
    }
}

Display* XDisplayOf(TUiSystem& System) {
    return static_cast<Display*>(System.XDisplay());
}

// X11 reports a request on a window that does not exist as an error event, through a handler
// that is process-wide; while a foreign window is looked at, such errors are only counted.
int GForeignErrors = 0;
int CountError(Display*, XErrorEvent*) {
    ++GForeignErrors;
    return 0;
}

std::optional<TPoint> ForeignSize(Display* Dpy, unsigned long Window) {
    if (!Dpy || Window == 0)
        return std::nullopt;
    XSync(Dpy, False);
    GForeignErrors = 0;
    auto* previous = XSetErrorHandler(CountError);
    XWindowAttributes attributes{};
    const Status got = XGetWindowAttributes(Dpy, Window, &attributes);
    XSync(Dpy, False);
    XSetErrorHandler(previous);
    if (!got || GForeignErrors > 0)
        return std::nullopt;
    return TPoint{attributes.width, attributes.height};
}

} // namespace

TUiWindow::TUiWindow(TUiSystem& System, const TOptions& Options) : FSystem(System) {
    if (!System.Valid()) {
        FError = "no display";
        return;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    int w = Options.Width, h = Options.Height;
    switch (Options.Kind) {
    case TKind::FullScreen: {
        const TPoint screen = System.ScreenSize();
        x = y = 0;
        w = screen.X;
        h = screen.Y;
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP;
        break;
    }
    case TKind::Popup:
        flags |= SDL_WINDOW_BORDERLESS;
        break;
    case TKind::Floating:
        x = y = 0;
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR |
                 SDL_WINDOW_TOOLTIP;
        break;
    case TKind::Dialog:
        break;
    }
    const auto make = [&](Uint32 Flags) {
        return SDL_CreateWindow(Options.Caption.c_str(), x, y, std::max(w, 1), std::max(h, 1),
                                Flags);
    };
    FKind = Options.Kind;
    // SDL does not say why in every case.
    const auto why = [] {
        const char* error = SDL_GetError();
        return std::string(error && *error ? error : "the display refused the window");
    };
    if (Options.OpenGL) {
        SDL_ClearError();
        FWindow = make(flags | SDL_WINDOW_OPENGL);
        FOpenGL = FWindow != nullptr;
        if (!FWindow)
            FError = "no OpenGL on the display: " + why();
    }
    if (!FWindow) {
        SDL_ClearError();
        FWindow = make(flags);
    }
    if (!FWindow) {
        FError = why();
        return;
    }
    Register();
    if (Options.MouseTransparent)
        if (Display* dpy = XDisplayOf(System); dpy && XWindow() != 0) {
            // An empty input shape: pointer events go to whatever lies below.
            XShapeCombineRectangles(dpy, XWindow(), ShapeInput, 0, 0, nullptr, 0, ShapeSet,
                                    Unsorted);
            XFlush(dpy);
        }
}

TUiWindow::TUiWindow(TUiSystem& System, SDL_Window* Window) : FSystem(System), FWindow(Window) {
    if (FWindow)
        Register();
}

void TUiWindow::Register() {
    FId = SDL_GetWindowID(FWindow);
    FSystem.AddWindow(FId, this);
    const std::string& name = FSystem.ApplicationName();
    if (name.empty())
        return;
    if (const char* title = SDL_GetWindowTitle(FWindow); !title || !*title)
        SDL_SetWindowTitle(FWindow, name.c_str());
    if (Display* dpy = XDisplayOf(FSystem); dpy && XWindow() != 0) {
        std::string instance = name, type = name;
        XClassHint hint{instance.data(), type.data()};
        XSetClassHint(dpy, XWindow(), &hint);
        XFlush(dpy);
    }
}

TUiWindow::~TUiWindow() {
    if (!FWindow)
        return;
    FSystem.RemoveWindow(FId);
    if (!FForeignParent) {
        SDL_DestroyWindow(FWindow);
        return;
    }
    // SDL only forgets a window it did not make: it neither hides it (which waits for the
    // server's word that it is unmapped, a word that never comes for a window the server has
    // destroyed with its parent) nor destroys it.
    SDL_DestroyWindow(FWindow);
    Display* dpy = XDisplayOf(FSystem);
    if (!dpy)
        return;
    auto* previous = XSetErrorHandler(CountError);
    if (!FGone) {
        // The parent may still go first; destroying ours then is an error, and harmless. The
        // destruction is waited for, so a parent destroyed right after this by its owner cannot
        // overtake it.
        XDestroyWindow(dpy, FXWindow);
        XSync(dpy, False);
    }
    XSetErrorHandler(FPreviousErrorHandler ? reinterpret_cast<XErrorHandler>(FPreviousErrorHandler)
                                           : previous);
}

void TUiWindow::Destroyed() {
    if (!FForeignParent || FGone)
        return;
    FGone = true;
    if (OnGone)
        OnGone();
}

std::unique_ptr<TUiWindow> TUiWindow::CreateChild(TUiSystem& System, unsigned long Parent,
                                                  std::string& Error) {
    if (!System.Valid()) {
        Error = "no display";
        return nullptr;
    }
    Display* dpy = XDisplayOf(System);
    if (!dpy) {
        // The display connection SDL uses is known from a window of its own; one never shown
        // goes again without waiting for anything.
        if (SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN)) {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (SDL_GetWindowWMInfo(probe, &info) && info.subsystem == SDL_SYSWM_X11)
                System.WatchDisplay(info.info.x11.display);
            SDL_DestroyWindow(probe);
        }
        dpy = XDisplayOf(System);
        if (!dpy) {
            Error = "embedding a window needs the X11 display";
            return nullptr;
        }
    }
    const std::optional<TPoint> size = ForeignSize(dpy, Parent);
    if (!size) {
        Error = "there is no window " + std::to_string(Parent);
        return nullptr;
    }
    // The window is made here and SDL only wraps it, as a window it did not make: SDL's own
    // windows wait for the server's word on every hide, and a window inside a foreign one can
    // be destroyed with its parent at any moment, after which no word comes.
    XSync(dpy, False);
    GForeignErrors = 0;
    auto* previous = XSetErrorHandler(CountError);
    const int screen = DefaultScreen(dpy);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(dpy, screen);
    attributes.border_pixel = 0;
    attributes.colormap = DefaultColormap(dpy, screen);
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    const Window own = XCreateWindow(
        dpy, Parent, 0, 0, unsigned(std::max(size->X, 1)), unsigned(std::max(size->Y, 1)), 0,
        DefaultDepth(dpy, screen), InputOutput, DefaultVisual(dpy, screen),
        CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    XMapRaised(dpy, own);
    XSync(dpy, False);
    const auto fail = [&](std::string Why) -> std::unique_ptr<TUiWindow> {
        XDestroyWindow(dpy, own);
        XSync(dpy, False);
        XSetErrorHandler(previous);
        Error = std::move(Why);
        return nullptr;
    };
    // The parent may vanish at any moment; an error then only means it went.
    if (GForeignErrors > 0)
        return fail("the window " + std::to_string(Parent) + " went away");
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "0");
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_VULKAN, "0");
    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(own));
    if (!window)
        return fail(SDL_GetError());
    auto made = std::unique_ptr<TUiWindow>(new TUiWindow(System, window));
    made->FForeignParent = true;
    made->FXWindow = own;
    // From now on the parent can go between any two requests on our window: errors stay
    // harmless while the window lives, and the display's word that it was destroyed comes as
    // an event.
    made->FPreviousErrorHandler = reinterpret_cast<void*>(previous);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return made;
}

unsigned long TUiWindow::XWindow() const {
    if (!FWindow)
        return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(FWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

TPoint TUiWindow::ClientSize() const {
    int w = 0, h = 0;
    if (FWindow)
        SDL_GetWindowSize(FWindow, &w, &h);
    return {w, h};
}

void TUiWindow::Show() {
    if (!FWindow)
        return;
    if (FKind != TKind::Floating) {
        SDL_ShowWindow(FWindow);
        return;
    }
    // A hint or a picture that appears must not take the keys from the window being used.
    SDL_Window* focused = SDL_GetKeyboardFocus();
    SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
    SDL_ShowWindow(FWindow);
    SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "0");
    if (focused && focused != FWindow)
        SDL_SetWindowInputFocus(focused);
}

void TUiWindow::Hide() {
    if (FWindow)
        SDL_HideWindow(FWindow);
}

void TUiWindow::Raise() {
    if (FWindow)
        SDL_RaiseWindow(FWindow);
}

void TUiWindow::SetCaption(const std::string& Caption) {
    if (FWindow)
        SDL_SetWindowTitle(FWindow,
                           (Caption.empty() ? FSystem.ApplicationName() : Caption).c_str());
}

TPoint TUiWindow::Position() const {
    int x = 0, y = 0;
    if (FWindow)
        SDL_GetWindowPosition(FWindow, &x, &y);
    return {x, y};
}

void TUiWindow::SetPosition(TPoint Screen) {
    if (FWindow)
        SDL_SetWindowPosition(FWindow, Screen.X, Screen.Y);
}

void TUiWindow::SetClientSize(TPoint Size) {
    if (FWindow)
        SDL_SetWindowSize(FWindow, std::max(Size.X, 1), std::max(Size.Y, 1));
}

void TUiWindow::SetOpacity(float Opacity) {
    if (FWindow)
        SDL_SetWindowOpacity(FWindow, Opacity);
}

void TUiWindow::Present(const TBitmap32& Picture) {
    if (!FWindow || FGone || Picture.Empty())
        return;
    SDL_Surface* target = SDL_GetWindowSurface(FWindow);
    if (!target)
        return;
    // Our pixels are B, G, R, A bytes in memory: ARGB8888 read as 32-bit words.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<TColor32*>(Picture.Bits()), Picture.Width(), Picture.Height(), 32,
        Picture.Width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!source)
        return;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    if (source->w == target->w && source->h == target->h)
        SDL_BlitSurface(source, nullptr, target, nullptr);
    else
        SDL_BlitScaled(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(FWindow);
}

void TUiWindow::HandleEvent(const SDL_Event& Event) {
    switch (Event.type) {
    case SDL_WINDOWEVENT:
        switch (Event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (OnActivate)
                OnActivate();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (OnDeactivate)
                OnDeactivate();
            break;
        case SDL_WINDOWEVENT_LEAVE:
            if (OnMouseLeave)
                OnMouseLeave();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            if (OnCloseQuery)
                OnCloseQuery();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (OnPaint)
                OnPaint();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        if (OnKeyDown)
            OnKeyDown(VirtualKey(Event.key.keysym.sym), TUiSystem::ShiftState());
        break;
    case SDL_TEXTINPUT:
        if (OnTextInput)
            OnTextInput(Event.text.text);
        break;
    case SDL_MOUSEWHEEL:
        if (OnMouseWheel && Event.wheel.y != 0) {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            const int notches =
                Event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -Event.wheel.y : Event.wheel.y;
            OnMouseWheel(notches * 120, TUiSystem::ShiftState(), {x, y});
        }
        break;
    case SDL_KEYUP:
        if (OnKeyUp)
            OnKeyUp(VirtualKey(Event.key.keysym.sym));
        break;
    case SDL_MOUSEMOTION:
        if (OnMouseMove)
            OnMouseMove({Event.motion.x, Event.motion.y});
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (const auto button = ButtonOf(Event.button.button); button && OnMouseDown)
            OnMouseDown(*button,
                        TUiSystem::ShiftState() | (Event.button.clicks == 2 ? ssDouble : 0),
                        {Event.button.x, Event.button.y});
        if (Event.button.clicks == 2 && OnDoubleClick)
            OnDoubleClick({Event.button.x, Event.button.y});
        break;
    case SDL_MOUSEBUTTONUP:
        if (const auto button = ButtonOf(Event.button.button); button && OnMouseUp)
            OnMouseUp(*button, TUiSystem::ShiftState(), {Event.button.x, Event.button.y});
        if (Event.button.button == SDL_BUTTON_LEFT && OnClick)
            OnClick({Event.button.x, Event.button.y});
        break;
    default:
        break;
    }
}

#include "platform/ui/UiSystem.h"

#include "platform/ui/UiWindow.h"
#include "platform/win/FdWatch.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/PollUntil.h"
#include "platform/win/ProcessDescriptor.h"
#include "platform/win/Timer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// The system headers come last: Xlib's macros would spoil the declarations above.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

TUiSystem* GSystem = nullptr;

// Events the display library has already read from its connection raise no input on it; this
// timer collects them within a moment.
constexpr unsigned KSafetyPumpMilliseconds = 100;

} // namespace

namespace {

// Long enough for a server across a slow link to answer the few requests a connection takes.
constexpr int KDisplayPatienceMilliseconds = 5000;
// How long a probe that was killed may take to be gone before it is left to the system to reap.
// A busy machine takes seconds to tear down a process of a checked build; only one the kernel
// holds (stuck in a device's wait) takes this long.
constexpr int KProbeEndMilliseconds = 60000;
// How often the end of a killed probe is looked for where the system cannot tell it.
constexpr int KProbeLookMilliseconds = 2;

// The connection is tried in a process of its own. Once a wait has given up, the attempt may
// stay inside the display library for ever; a thread of ours in there would be there while the
// process ends, and the library's exit handlers free what it is writing. A child is killed
// instead. The child calls nothing but the display library and ends without exit handlers.
[[noreturn]] void ProbeInChild(int Answer) {
    // The termination signals end the probe, not a handler made for the program.
    for (const int number : {SIGHUP, SIGINT, SIGTERM})
        ::signal(number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    Display* display = XOpenDisplay(nullptr);
    const char answered = display != nullptr;
    if (display)
        XCloseDisplay(display);
    (void)!::write(Answer, &answered, 1);
    ::_exit(0);
}

// Ends the probe at once and reaps it. Its pipe hangs up while it is still on its way out (its
// files close before it can be reaped), so its end is awaited on a descriptor of the process
// itself, readable once it can be reaped. A termination signal (InterruptFd) leaves it, as does a
// probe the system does not let go (stuck in the kernel): it is reaped when this process ends.
void EndProbe(pid_t Child, int InterruptFd) {
    ::kill(Child, SIGKILL);
    const int process = OpenProcessDescriptor(Child);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(KProbeEndMilliseconds);
    for (;;) {
        const pid_t reaped = ::waitpid(Child, nullptr, WNOHANG);
        if (reaped < 0 && errno == EINTR)
            continue;
        if (reaped != 0 || std::chrono::steady_clock::now() >= deadline)
            break;
        pollfd watch[2] = {{process, POLLIN, 0}, {InterruptFd, POLLIN, 0}};
        // Without such a descriptor (an older kernel) its end is looked for every few
        // milliseconds.
        const auto until =
            process < 0 ? std::min(deadline, std::chrono::steady_clock::now() +
                                                 std::chrono::milliseconds(KProbeLookMilliseconds))
                        : deadline;
        if (PollUntil(watch, 2, until) < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(KProbeLookMilliseconds));
        else if (watch[1].revents & POLLIN)
            break;
    }
    if (process >= 0)
        ::close(process);
}

// Mesa's GL drivers keep what they make once, at their first use, in their own globals for good
// and never free it. SDL unloads the driver with the display when the video subsystem quits, so
// that memory would be left behind with nothing to tell it by (a checked build's leak checker
// finds it in no module any more). Kept loaded until the process ends, the driver still holds it.
void KeepGLDriversLoaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* Info, std::size_t, void* Drivers) {
            const std::string_view name = Info->dlpi_name ? Info->dlpi_name : "";
            if (name.ends_with("_dri.so"))
                static_cast<std::vector<std::string>*>(Drivers)->emplace_back(name);
            return 0;
        },
        &drivers);
    // Not while the loader's list is walked: dlopen takes its lock.
    for (const std::string& driver : drivers)
        (void)::dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

namespace {

// A probe under way: its child and the read end of its answer, or why it could not start.
struct TDisplayProbe {
    std::string Name; // the display it tries
    pid_t Child = -1;
    int Answer = -1;
    std::string Problem; // it could not start
};

TDisplayProbe StartProbe() {
    TDisplayProbe probe;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        probe.Problem = "DISPLAY is not set";
        return probe;
    }
    probe.Name = name;
    int answer[2] = {-1, -1};
    if (::pipe2(answer, O_CLOEXEC) != 0) {
        probe.Problem = std::string("cannot wait for the display: ") + std::strerror(errno);
        return probe;
    }
    const pid_t parent = ::getpid();
    // No signal reaches the child before it has put back the default actions.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t child = ::fork();
    if (child == 0) {
        // Nothing is left of a probe whose program is gone.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(0);
        ::close(answer[0]);
        ProbeInChild(answer[1]);
    }
    const int error = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(answer[1]);
    if (child < 0) {
        ::close(answer[0]);
        probe.Problem = std::string("cannot wait for the display: ") + std::strerror(error);
        return probe;
    }
    probe.Child = child;
    probe.Answer = answer[0];
    return probe;
}

// The display library has no time limit of its own: a server that accepts the connection and
// never speaks keeps it waiting for ever, and signals only restart its wait.
std::string AwaitProbe(const TDisplayProbe& Probe, int InterruptFd) {
    if (!Probe.Problem.empty())
        return Probe.Problem;
    pollfd watch[2] = {{Probe.Answer, POLLIN, 0}, {InterruptFd, POLLIN, 0}};
    const int ready = PollUntil(watch, InterruptFd >= 0 ? 2 : 1,
                                std::chrono::steady_clock::now() +
                                    std::chrono::milliseconds(KDisplayPatienceMilliseconds));
    char answered = 0;
    const bool spoke = ready > 0 && (watch[0].revents & (POLLIN | POLLHUP)) &&
                       ::read(Probe.Answer, &answered, 1) == 1;
    EndProbe(Probe.Child, InterruptFd);
    ::close(Probe.Answer);
    const std::string& name = Probe.Name;
    if (spoke)
        return answered ? "" : "no X server answers at " + name;
    if (ready > 0 && (watch[1].revents & POLLIN))
        return "the wait for the display was interrupted";
    if (ready > 0)
        return "no X server answers at " + name;
    return "the X server at " + name + " does not answer";
}

// The probe StartDisplayProbe started, until X11DisplayProblem takes it.
std::optional<TDisplayProbe> GStartedProbe;

} // namespace

void StartDisplayProbe() {
    if (!GStartedProbe)
        GStartedProbe = StartProbe();
}

std::string X11DisplayProblem(int InterruptFd) {
    const TDisplayProbe probe =
        GStartedProbe ? *std::exchange(GStartedProbe, std::nullopt) : StartProbe();
    return AwaitProbe(probe, InterruptFd);
}

TUiSystem::TUiSystem(TMessageLoop& Loop, int InterruptFd) : FLoop(Loop) {
    GSystem = this;
    // SDL would fall back to a driver whose windows no one sees, and the program would run on
    // unseen.
    FError = X11DisplayProblem(InterruptFd);
    if (!FError.empty())
        return;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Our own pictures go onto plain windows through the window's framebuffer, never through an
    // SDL renderer, so that the player window's GL context is the only thing drawing there.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        FError = SDL_GetError();
        return;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); !driver || std::strcmp(driver, "x11")) {
        FError = std::string("the video driver is ") + (driver ? driver : "none") + ", not X11";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    FValid = true;
    SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
    FSafetyTimer =
        std::make_unique<TTimer>(FLoop, KSafetyPumpMilliseconds, [this] { PumpEvents(); });
    FSafetyTimer->SetEnabled(true);
}

TUiSystem::~TUiSystem() {
    FWatch.reset();
    FSafetyTimer.reset();
    for (void* cursor : FCursors)
        if (cursor)
            SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
    if (FValid) {
        KeepGLDriversLoaded();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    GSystem = nullptr;
}

TUiSystem* TUiSystem::Current() {
    return GSystem;
}

TPoint TUiSystem::ScreenSize() const {
    SDL_DisplayMode mode;
    if (!FValid || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return {};
    return {mode.w, mode.h};
}

TPoint TUiSystem::CursorPosition() const {
    int x = 0, y = 0;
    if (FValid)
        SDL_GetGlobalMouseState(&x, &y);
    return {x, y};
}

TShiftState TUiSystem::ShiftState() {
    const SDL_Keymod mod = SDL_GetModState();
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    TShiftState shift = 0;
    if (mod & KMOD_SHIFT)
        shift |= ssShift;
    if (mod & KMOD_CTRL)
        shift |= ssCtrl;
    if (mod & KMOD_ALT)
        shift |= ssAlt;
    if (buttons & SDL_BUTTON_LMASK)
        shift |= ssLeft;
    if (buttons & SDL_BUTTON_RMASK)
        shift |= ssRight;
    if (buttons & SDL_BUTTON_MMASK)
        shift |= ssMiddle;
    return shift;
}

void TUiSystem::SetCursorShape(TUiCursor Shape) {
    if (!FValid)
        return;
    const SDL_SystemCursor ids[] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_HAND,
                                    SDL_SYSTEM_CURSOR_SIZEALL};
    const size_t which = size_t(Shape);
    if (!FCursors[which])
        FCursors[which] = SDL_CreateSystemCursor(ids[which]);
    if (FCursors[which])
        SDL_SetCursor(static_cast<SDL_Cursor*>(FCursors[which]));
}

void TUiSystem::SetCursorVisible(bool Visible) {
    if (FValid)
        SDL_ShowCursor(Visible ? SDL_ENABLE : SDL_DISABLE);
}

void TUiSystem::KeepAwake() {
    if (!FValid)
        return;
    SDL_DisableScreenSaver();
    if (FXDisplay) {
        XResetScreenSaver(static_cast<Display*>(FXDisplay));
        XFlush(static_cast<Display*>(FXDisplay));
    }
}

void* TUiSystem::FocusedWindow() const {
    return FValid ? SDL_GetKeyboardFocus() : nullptr;
}

void TUiSystem::RestoreFocus(void* Window) {
    if (!Window)
        return;
    for (const auto& [id, window] : FWindows)
        if (window->Native() == Window) {
            SDL_RaiseWindow(static_cast<SDL_Window*>(Window));
            SDL_SetWindowInputFocus(static_cast<SDL_Window*>(Window));
            return;
        }
}

void TUiSystem::PumpEvents() {
    if (!FValid)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Dispatch(event);
}

void TUiSystem::PumpEventsSoon() {
    if (!FValid || FPumpQueued)
        return;
    FPumpQueued = true;
    (void)FLoop.Queue([this, alive = FAlive.Watch()] {
        if (!alive.Alive())
            return;
        FPumpQueued = false;
        PumpEvents();
    });
}

void TUiSystem::Dispatch(const SDL_Event& Event) {
    if (Event.type == SDL_QUIT) {
        if (FOnQuit)
            FOnQuit();
        return;
    }
    if (Event.type == SDL_SYSWMEVENT) {
        DispatchDestroyed(Event);
        return;
    }
    unsigned id = 0;
    switch (Event.type) {
    case SDL_WINDOWEVENT:
        id = Event.window.windowID;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        id = Event.key.windowID;
        break;
    case SDL_MOUSEMOTION:
        id = Event.motion.windowID;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        id = Event.button.windowID;
        break;
    case SDL_MOUSEWHEEL:
        id = Event.wheel.windowID;
        break;
    case SDL_TEXTINPUT:
        id = Event.text.windowID;
        break;
    default:
        return;
    }
    const auto found = FWindows.find(id);
    if (found != FWindows.end())
        found->second->HandleEvent(Event);
}

// The display's own events come only while a window lives inside a foreign one, which tells here
// that the foreign window went with ours in it.
void TUiSystem::DispatchDestroyed(const SDL_Event& Event) {
    const SDL_SysWMmsg* message = Event.syswm.msg;
    if (!message || message->subsystem != SDL_SYSWM_X11 ||
        message->msg.x11.event.type != DestroyNotify)
        return;
    const unsigned long destroyed = message->msg.x11.event.xdestroywindow.window;
    for (const auto& [id, window] : FWindows)
        if (window->XWindow() == destroyed) {
            window->Destroyed();
            return;
        }
}

void TUiSystem::AddWindow(unsigned Id, TUiWindow* Window) {
    FWindows[Id] = Window;
    if (!FWatch) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(Window->Native(), &info) && info.subsystem == SDL_SYSWM_X11)
            WatchDisplay(info.info.x11.display);
    }
}

void TUiSystem::RemoveWindow(unsigned Id) {
    FWindows.erase(Id);
}

void TUiSystem::WatchDisplay(void* Display) {
    FXDisplay = Display;
    FWatch = std::make_unique<TFdWatch>(FLoop, ConnectionNumber(static_cast<::Display*>(Display)),
                                        [this] { PumpEvents(); });
}

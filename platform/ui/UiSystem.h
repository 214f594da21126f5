#pragma once
// The desktop's windowing for one GUI thread: SDL's video subsystem joined to the thread's message
// loop. Window events are read when the display connection has input (a TFdWatch on it) and, as a
// safety net for events the display library has already taken off the connection, on a slow
// timer; each event goes to the TUiWindow it names. An idle player therefore sleeps in the loop's
// one ppoll().
//
// One system per process, made and used on the loop's thread; its windows must be gone before it
// is. Only an X11 display counts: SDL's other drivers (off-screen, Wayland) give no window a user
// sees. Failure: without one Valid() is false and Error() says why; no window can then be made.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gr32/Geometry.h"
#include "platform/ui/UiInput.h"
#include "platform/win/LifeToken.h"

class TMessageLoop;
class TFdWatch;
class TTimer;
class TUiWindow;
union SDL_Event;

// Why no X11 display can be used (DISPLAY unset, no server answering it within a few seconds);
// empty when one answers. A server that takes the connection and then stays silent (stopped, or
// behind a forwarding whose far end is gone) counts as none. InterruptFd, when it becomes
// readable (a termination signal's descriptor), ends the wait at once with a problem too.
// The connection is tried by a child process, killed once the wait ends without its answer (and
// reaped before this returns, whichever way it ended), so no thread of this process is ever left
// inside the display library; the child runs only the display library and signal calls, so call
// this where no other thread of the process may be holding a lock that the display library takes.
std::string X11DisplayProblem(int InterruptFd = -1);
// Starts that child now, before the program has started any thread, so that the display answers
// while the program gets ready; the next X11DisplayProblem takes its answer instead of trying
// again (the patience counts from then). A child never taken goes with this process. Call from
// the thread that calls X11DisplayProblem.
void StartDisplayProbe();

class TUiSystem {
  public:
    // InterruptFd as for X11DisplayProblem.
    explicit TUiSystem(TMessageLoop& Loop, int InterruptFd = -1);
    ~TUiSystem();
    TUiSystem(const TUiSystem&) = delete;
    TUiSystem& operator=(const TUiSystem&) = delete;

    // The process's system, or none.
    static TUiSystem* Current();

    bool Valid() const { return FValid; }
    const std::string& Error() const { return FError; }
    TMessageLoop& Loop() const { return FLoop; }

    // The primary screen's size in pixels; (0, 0) when unknown.
    TPoint ScreenSize() const;
    // The mouse cursor's position on the screen.
    TPoint CursorPosition() const;
    // The keys and mouse buttons held now.
    static TShiftState ShiftState();
    // The shape of the mouse cursor over the program's windows.
    void SetCursorShape(TUiCursor Shape);
    // Shows or hides the mouse cursor over every window of the program.
    void SetCursorVisible(bool Visible);
    // Tells the display that the user is still there, so neither its screen saver nor its
    // power saving starts while a show plays.
    void KeepAwake();
    // The window that has the keyboard focus (an SDL window), or none; and giving it back, so
    // that a box closing returns the keys to the window it covered.
    void* FocusedWindow() const;
    void RestoreFocus(void* Window);
    // Handles the window events that have arrived.
    void PumpEvents();
    // Handles them in the loop's next pass. For whoever has just drawn on a window: showing a
    // picture (a GL swap, a framebuffer update) waits for the display, and the display library
    // then takes the events that arrived meanwhile off the connection, where the loop no longer
    // sees them. Several calls before that pass handle the events once.
    void PumpEventsSoon();
    // Called when the desktop asks the program to end (the user logs out, Ctrl+C in a terminal).
    void SetOnQuit(std::function<void()> OnQuit) { FOnQuit = std::move(OnQuit); }

    // The display connection of the X11 video driver; none with another driver.
    void* XDisplay() const { return FXDisplay; }

    // The name windows made from now on give the desktop as their class (which window lists and
    // rules go by), in place of what the system knows of the running file, which says nothing for
    // a program run from memory; and their title while they have no caption of their own.
    void SetApplicationName(std::string Name) { FApplicationName = std::move(Name); }
    const std::string& ApplicationName() const { return FApplicationName; }

  private:
    friend class TUiWindow;
    void AddWindow(unsigned Id, TUiWindow* Window);
    void RemoveWindow(unsigned Id);
    void Dispatch(const SDL_Event& Event);
    void DispatchDestroyed(const SDL_Event& Event);
    void WatchDisplay(void* Display);

    TMessageLoop& FLoop;
    bool FValid = false;
    std::string FError;
    void* FXDisplay = nullptr;
    std::unordered_map<unsigned, TUiWindow*> FWindows;
    std::unique_ptr<TFdWatch> FWatch;
    std::unique_ptr<TTimer> FSafetyTimer;
    std::function<void()> FOnQuit;
    std::string FApplicationName;
    void* FCursors[3] = {}; // SDL cursors by TUiCursor, made on first use
    bool FPumpQueued = false;
    // Lives as long as the system: a pump queued for a loop pass after it finds it gone.
    TLifeToken FAlive;
};

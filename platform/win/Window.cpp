#include "platform/win/Window.h"

#include "platform/win/MessageLoop.h"

TWindow::TWindow(TMessageLoop& Loop, TWindowProc Proc)
    : TWindow(Loop, std::move(Proc), TReach::Process) {}

TWindow::TWindow(TMessageLoop& Loop, TWindowProc Proc, TReach Reach) : FLoop(Loop) {
    // In the body, so that the error has its string to go into whatever order the members are
    // declared in.
    FHandle = Loop.AddWindow(std::move(Proc), Reach == TReach::Published, FPublishError);
    FPublished = Reach == TReach::Published && FPublishError.empty();
}

TWindow::~TWindow() {
    FLoop.RemoveWindow(FHandle);
}

void TWindow::AcceptOnlyFrom(pid_t Pid) {
    FLoop.SetOnlyFrom(FHandle, Pid);
}

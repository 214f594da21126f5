#pragma once
// The signals that ask a program to end (SIGHUP from a closed terminal, SIGINT, SIGTERM) are
// turned into an event the program handles like a request to close, so that it ends the way it
// ends on a key: its window closed, its helpers ended and its temporary files removed.
//
// Install once, early in main, before any thread is started or any library installs handlers
// of its own (a library that only takes over signals left at their default then leaves these).

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>

#include "core/util/basics/Result.h"

// Installs the handlers, for each signal that does not come ignored (as nohup and a shell's
// background jobs hand them over): those stay ignored. Safe to call more than once.
void CatchTerminationSignals();

// A signal came since the handlers were installed.
bool TerminationRequested();

// Fails once a termination signal has come, so that long loops and writes stop there; cheap
// enough to call for every chunk or frame.
TStatus NotStopped();

// The number of the first signal that came, 0 before any.
int TerminationSignal();

// Readable when a signal has come, until DrainTerminationFd reads it empty (the request itself
// stays); -1 before CatchTerminationSignals.
int TerminationFd();
void DrainTerminationFd();

// A way out can hang on something that no longer answers (an X server that was stopped, a
// connection whose far end is gone), and the signal that asked for it cannot interrupt a call
// that only restarts. Once this is called, a process that has not ended within Bound of the
// first termination signal removes the paths registered below and ends at once with Status,
// from a thread of its own, after calling Cleanup there (which must not wait for anything the
// process's other threads hold). Call once, after CatchTerminationSignals.
void BoundTheEndAfterTermination(std::chrono::milliseconds Bound, int Status,
                                 std::function<void()> Cleanup = {});
// The status such a cut-short end ends with from now on, in place of the one given above: a
// program that has failed says so however its way out ends. Thread-safe.
void SetStatusAfterTermination(int Status);

// What such a cut-short end removes: files, and folders with all they hold, that the normal way
// out would have removed. Register a path while it exists. Thread-safe.
void AddPathToRemoveAtEnd(const std::string& Path);
void ForgetPathToRemoveAtEnd(const std::string& Path);

// And the programs this process started that the normal way out would have ended: each is asked
// to end (SIGTERM, so that it removes what it made) and killed when it has not ended within a
// second; one of a process group of its own (OwnGroup, named by its number) is asked and killed
// with its whole group, and what it left running is killed even when it ended in time or had
// ended before. The cut-short end then waits a moment for the killed to be gone, so that nothing
// they held stays bound when the cleanup runs. Register a child while it runs, by the process
// descriptor its owner holds (`OpenProcessDescriptor`), so a reaped child's number taken by another
// process is never signalled; the descriptor stays the caller's, who forgets the program before
// reaping it or closing the descriptor (a cut-short end in progress holds the forgetting until it
// is done), so the number names it and its group for as long as it is registered. Thread-safe.
// `TChildProcess::EndWithThisProcess` does all that for a program it started.
//
// Without process descriptors no program can be held so: there is nothing to register, and a
// cut-short end neither signals nor kills it. It is then left to end on its own when this process
// is gone (the renderer asks the system for a signal then).
void AddProgramToEndAtEnd(pid_t Pid, int ProcessFd, bool OwnGroup = false);
void ForgetProgramToEndAtEnd(pid_t Pid);

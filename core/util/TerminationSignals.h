#pragma once
// The signals that ask a program to end (SIGHUP from a closed terminal, SIGINT, SIGTERM) are
// turned into an event the program handles like a request to close, so that it ends the way it
// ends on a key: its window closed, its helpers ended and its temporary files removed.
//
// Install once, early in main, before any thread is started or any library installs handlers
// of its own (a library that only takes over signals left at their default then leaves these).

// Installs the handlers. Safe to call more than once.
void CatchTerminationSignals();

// A signal came since the handlers were installed.
bool TerminationRequested();

// The number of the first signal that came, 0 before any.
int TerminationSignal();

// Readable when a signal has come, until DrainTerminationFd reads it empty (the request itself
// stays); -1 before CatchTerminationSignals.
int TerminationFd();
void DrainTerminationFd();

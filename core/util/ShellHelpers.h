#pragma once
// Starting other programs and opening web addresses. No shell is ever involved: every argument
// reaches the started program exactly as given, so no text can turn into a command.

#include <string>
#include <vector>

#include "core/util/Result.h"

// Starts the program file (a path; no search along PATH) with the given arguments, in the
// program's own folder, with this process's environment. Returns as soon as the program has been
// started; it runs on independently and is reaped in the background when it ends, so it never
// lingers as a zombie. Fails with an error text when the program cannot be started (missing,
// not executable, not a regular file).
TStatus RunProgram(const std::string& program, const std::vector<std::string>& arguments);

// Hands a web address to the desktop's opener (xdg-open, found along PATH) as its one argument.
// Succeeds when the opener has been started; whether a browser then shows the page is up to the
// desktop.
TStatus OpenUrl(const std::string& address);

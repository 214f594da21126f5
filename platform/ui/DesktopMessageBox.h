#pragma once
// The message boxes of the desktop: a modal box over the window that has the input focus, with
// an icon and buttons by the flags (16 error, 48 warning, 64 information, 32 question; the low
// nibble 4 asks for Yes and No, anything else for OK). Each box is also written to standard error
// as one line, so that what a user was told can be read back from a log. While a box is open the
// program's other work waits. Returns 1 for OK, 6 for Yes, 7 for No.
//
// GUI thread only, with a TUiSystem in place.

#include <string>

int ShowDesktopMessageBox(const std::string& Caption, const std::string& Text, int Flags);

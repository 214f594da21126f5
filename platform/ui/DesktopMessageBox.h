#pragma once
// The message boxes of the desktop: a modal dialog of our widget kit with an icon by the flags
// (16 error, 48 warning, 64 information, 32 question), the text broken into lines, and OK, or Yes
// and No when the low nibble of the flags is 4. Return presses the default button (OK, Yes),
// Escape and the window's close button the other (OK, No). While it is open the loop goes on
// serving messages, timers and other windows, as a desktop's modal box does.
//
// Each box is also written to standard error as one line, so what a user was told can be read
// back from a log. Returns 1 for OK, 6 for Yes, 7 for No.
//
// GUI thread only, with a valid TUiSystem.

#include <string>

class TUiSystem;

int ShowDesktopMessageBox(TUiSystem& System, const std::string& Caption, const std::string& Text,
                          int Flags);

#pragma once
// The reelrunner program: plays a show container, or works as a screen saver by its command
// line. Without arguments it shows the About box when the program carries a show. A first
// argument that is a mode ("/p" or "-p", "/s" or "-s", letters in either case) and names no file
// picks that mode: P with a window id in decimal shows the preview inside that window; S plays
// the program's own show through a temporary copy of the program. Any other first argument names
// a show file to play full-screen; one that cannot be played is named with the cause (status 1).

#include <optional>
#include <string>
#include <vector>

#include "player/app/ShowUnpacker.h"

// What the program sets up before it looks at its command line: the theme frame loader, the
// private fonts, the auto-text keyword lists, the user's standard folders and the design engine's
// registration. PlayerMain calls it first.
void StartPlayerModules();

// The mode an argument asks for, 'P' or 'S'; none for an argument that is no mode (a show file).
std::optional<char> ModeLetter(const std::string& Arg);

// Returns the process's exit code. Libraries: what the program carries, written out while a show
// plays.
int PlayerMain(int argc, char** argv, std::vector<TShowUnpacker::TEmbeddedLibrary> Libraries = {});

#pragma once
// The reelrunner program: plays a show container, or works as a screen saver by its command
// line. An existing file as the first argument is played full-screen. Otherwise the second
// character of the first argument decides (letters in either case, so "/p", "-P" and "xp" agree):
// P with a window id in decimal shows the preview inside that window; S plays the program's own
// show through a temporary copy of the program; anything else, no argument included, shows the
// About box when the program carries a show.

#include <optional>
#include <string>
#include <vector>

#include "player/app/ShowUnpacker.h"

// What the program sets up before it looks at its command line: the theme frame loader, the
// private fonts, the auto-text keyword lists, the user's standard folders and the design engine's
// registration. PlayerMain calls it first.
void StartPlayerModules();

// The mode letter of the arguments after the program name, upper-cased; none when there is no
// argument or the first is shorter than 2 characters.
std::optional<char> ModeLetter(const std::vector<std::string>& Args);

// Returns the process's exit code. Libraries: what the program carries, written out while a show
// plays.
int PlayerMain(int argc, char** argv, std::vector<TShowUnpacker::TEmbeddedLibrary> Libraries = {});

#pragma once
// mkshow's command line and what it checks before ShowBuilder writes the container.

#include <string>
#include <vector>

#include "core/model/ShowBuilder.h"
#include "core/util/basics/Result.h"

extern const char* const kShowUsage;

// Reads the arguments that follow the program name. Fails on an unknown or repeated option, a
// missing value or a missing required option.
TResult<TShowOptions> ParseShowArguments(const std::vector<std::string>& args);

// What a checked show will hold, and what the user is to hear about it.
struct TShowCheck {
    int Slides = 0;
    int Tracks = 0;
    // One line each, without the program's name.
    std::vector<std::string> Warnings;
};

// What the show will be made of, checked before anything is written: the player and the renderer
// are this system's two programs, each in its place; no stored name is given twice; the language
// file has a section of auto-text captions; the project loads as the player loads it
// and has slides; the output is none of the files it names (ProjectFiles.h); every file the show
// plays (pictures, masks, theme frames, textures, the pictures of photo effects, music) is added
// under the name the project gives it. The files used but not added fail the check (a name that
// was added as written but reads otherwise for want of a byte-order mark is said to be so), or
// with AllowMissing come back as warnings. So do what would load without a word and then play
// otherwise than meant: a project without a byte-order mark whose text is UTF-8 beyond ASCII
// (the player reads it in the Windows Cyrillic code page), a slide whose transition is none of
// the catalogue's, and an added file the project never uses (as when a mistyped closing tag
// swallowed the slides after it); a file the project names without the show playing it (an
// overlay layer's picture, say) is neither required nor called unused.
TResult<TShowCheck> CheckShowInputs(const TShowOptions& options);

// The line a successful run ends with: "2 slides and 1 track packed into OUT".
std::string PackedSummary(const TShowCheck& check, const std::string& outPath);

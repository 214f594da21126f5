#pragma once
// Builds a show container: the player program's bytes followed by an archive whose entries are
// 0 the project (stored as "project.xml"), 1 the renderer program, 2 an empty entry, 3 the
// language file when there is one, then every added file under its lower-cased stored name.

#include <string>
#include <utility>
#include <vector>

#include "core/util/Result.h"

struct TShowOptions {
    std::string OutPath;
    std::string PlayerPath;
    std::string RendererPath;
    std::string ProjectPath;
    std::string LangPath; // empty: no language file
    // Stored name (lower-cased when stored) and the file that supplies its bytes.
    std::vector<std::pair<std::string, std::string>> Extra;
    // --allow-missing: files the project uses but that were not added are warned of, not refused.
    bool AllowMissing = false;
};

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
// and has slides; every file it uses (pictures, masks, theme frames, textures, music) is added
// under the name the project gives it. The files used but not added fail the check, or with
// AllowMissing come back as warnings. So do what would load without a word and then play
// otherwise than meant: a project without a byte-order mark whose text is UTF-8 beyond ASCII
// (the player reads it in the Windows Cyrillic code page), a slide whose transition is none of
// the catalogue's, and an added file the project never uses (as when a mistyped closing tag
// swallowed the slides after it).
TResult<TShowCheck> CheckShowInputs(const TShowOptions& options);

// The line a successful run ends with: "2 slides and 1 track packed into OUT".
std::string PackedSummary(const TShowCheck& check, const std::string& outPath);

// Writes the container to OutPath, a program (0777 less the umask). It is built under a temporary
// name in the same folder and renamed at the end, so on failure OutPath is left as it was and
// nothing else stays; so too when a termination signal comes, which stops the writing within a
// few megabytes. An OutPath that is a symbolic link stays one: the file it leads to is
// replaced.
TStatus BuildShow(const TShowOptions& options);

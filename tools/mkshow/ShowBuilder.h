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
};

extern const char* const kShowUsage;

// Reads the arguments that follow the program name. Fails on an unknown or repeated option, a
// missing value or a missing required option.
TResult<TShowOptions> ParseShowArguments(const std::vector<std::string>& args);

// Writes the container to OutPath (mode 0755). It is built under a temporary name in the same
// folder and renamed at the end, so on failure OutPath is left as it was and nothing else stays.
TStatus BuildShow(const TShowOptions& options);

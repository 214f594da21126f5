#pragma once
// Builds a show container: the player program's bytes followed by an archive whose entries are
// 0 the project (stored as "project.xml"), 1 the renderer program, 2 an empty entry, 3 the
// language file when there is one, then every added file under its lower-cased stored name.

#include <string>
#include <utility>
#include <vector>

#include "core/util/basics/Result.h"
#include "core/util/files/FileIdentity.h"

struct TShowOptions {
    std::string OutPath;
    std::string PlayerPath;
    std::string RendererPath;
    std::string ProjectPath;
    std::string LangPath; // empty: no language file
    // Stored name (lower-cased when stored) and the file that supplies its bytes.
    std::vector<std::pair<std::string, std::string>> Extra;
    // --allow-missing: files the project uses but that were not added are warned of, not refused.
    // Only mkshow's check of the inputs reads it; the container is the same either way.
    bool AllowMissing = false;
    // Where the files named above were opened when they were checked (not owned); none: they
    // are read by their names.
    const TOpenedFiles* Opened = nullptr;

    // The name to read the file Path by: the checked file's own when there is one.
    std::string ReadPath(const std::string& Path) const {
        return Opened ? Opened->ReadPath(Path) : Path;
    }
};

// Refuses a stored name given twice (names compare lower-cased), before anything is read.
TStatus CheckStoredNames(const TShowOptions& options);

// Writes the container to OutPath, a program: a new one gets 0777 less the umask, a replaced one
// keeps its mode. It is built under a temporary name in the same folder and renamed at the end,
// so on failure OutPath is left as it was and nothing else stays; so too when a termination
// signal comes, which stops the writing within a few megabytes. An OutPath that is a symbolic
// link of the user's stays one: the file it leads to is replaced; another user's is refused.
TStatus BuildShow(const TShowOptions& options);

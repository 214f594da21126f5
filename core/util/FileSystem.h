#pragma once
// Small file-system helpers over POSIX. Paths use "/".

#include <string>

bool FileExists(const std::string& path);   // a regular file (links followed)
bool FolderExists(const std::string& path); // a folder (links followed)

// Deletes a folder and everything below it (DeleteFolder without its options). Symbolic links
// are removed, never followed.
// True when nothing of it remains.
bool RemoveTree(const std::string& path);

// The running program's file and its folder (with a trailing "/").
std::string GetProgramFileName();
std::string GetProgramFolder();

// Ensures a trailing "/" on a non-empty folder path.
std::string IncludeTrailingSlash(const std::string& folder);

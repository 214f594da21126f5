#pragma once
// Small file-system helpers over POSIX. Paths use "/".

#include <string>

bool FileExists(const std::string& path);   // a regular file (links followed)
bool FolderExists(const std::string& path); // a folder (links followed)

// Deletes a folder and everything below it (DeleteFolder without its options). Symbolic links
// are removed, never followed.
// True when nothing of it remains.
bool RemoveTree(const std::string& path);

// Where a chain of symbolic links starting at path ends: path itself when it is no link, else
// the last link's target, which need not exist (a relative target counts from its link's
// folder). Empty when the chain is longer than 40 links (a ring) or a link cannot be read.
std::string FollowLinks(const std::string& path);

// The running program's file and its folder (with a trailing "/").
std::string GetProgramFileName();
std::string GetProgramFolder();

// Ensures a trailing "/" on a non-empty folder path.
std::string IncludeTrailingSlash(const std::string& folder);

#pragma once
// Small file-system helpers over POSIX. Paths use "/".

#include <string>
#include <string_view>
#include <sys/stat.h>

bool FileExists(const std::string& path);   // a regular file (links followed)
bool FolderExists(const std::string& path); // a folder (links followed)
bool EntryExists(const std::string& path);  // anything of that name, a dangling link included

// Deletes a folder and everything below it (DeleteFolder without its options). Symbolic links
// are removed, never followed.
// True when nothing of it remains.
bool RemoveTree(const std::string& path);

// The running program's file and its folder (with a trailing "/").
std::string GetProgramFileName();
std::string GetProgramFolder();

// Ensures a trailing "/" on a non-empty folder path.
std::string IncludeTrailingSlash(const std::string& folder);

// The path after the working folder unless it is absolute or empty (then it is returned as it
// is); when the working folder cannot be told, the path as it is. Nothing is resolved.
std::string AbsolutePath(const std::string& path);

// The folder part of a path, before its last "/" ("/" for a file at the root); bare for a path
// without a "/", a name in the working folder ("" unless the caller wants another text, such as
// "." for a folder to open). IncludeTrailingSlash makes it a prefix for names.
std::string FolderOf(std::string_view path, std::string_view bare = "");

// What ends the folder part of a path. On the disk only "/" does, and "\" is a character of a
// name; the names projects and designs store may come from systems that separate folders with
// "\", so there both do.
enum TPathSeparators { psDisk, psStored };

// The name part of a path, after its last separator: the whole path without one, "" for one
// that ends in one.
std::string FileNameOf(std::string_view path, TPathSeparators separators = psDisk);

// The name under which this process reaches its open descriptor fd: opening it opens the very
// file the descriptor holds, whatever has since become of the name that led there.
std::string DescriptorPath(int fd);

// Opens name, looked up from folder as openat does (AT_FDCWD: the working folder), with flags and
// O_NONBLOCK | O_CLOEXEC, and keeps it only when it is a regular file: a pipe or device named by
// mistake or put in the file's place never holds the open. Returns the descriptor, the caller's to
// close, with the opened file's status in status. Otherwise -1 and errno at the cause, or errno 0
// when what was opened is no regular file (status then says what it is).
int OpenRegularFile(int folder, const std::string& name, int flags, struct stat& status);

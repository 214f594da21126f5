#pragma once
// Names and folders of media files: finding the file a project names, picture extensions,
// folder listings and the user's video folder.
//
// Stored paths come from projects written on other systems and may use "\" as well as "/"
// between folders ("c:\users\me\pictures\a.jpg", "templates\frames\f.png"); every routine here
// that splits a stored path accepts both. Paths built for the disk use "/".

#include <string>
#include <vector>

// Finds the file that a project names, trying in turn: the path itself when it exists and has a
// folder part; BaseFolder + the path; BaseFolder + its file name; the path with its first
// "templates" folder (any letter case) replaced by "TemplatesNew/1. Static". The first candidate
// that exists is returned; when none does, the path comes back unchanged. With an empty
// BaseFolder only candidates that are absolute paths are tried: the working folder is never
// searched (a caller whose project lies in the working folder passes "./"). Never fails.
std::string ResolveMediaPath(const std::string& path, const std::string& baseFolder);

// The file name without its folder and without its extension (from the last dot on).
std::string ExtractFileNameNoExt(const std::string& path);

// The index of the first item equal to text when both are lower-cased, or -1 (also without a list).
int IndexOfNormalized(const std::string& text, const std::vector<std::string>* list);

// The picture extensions, lower case with their dot, in their fixed order.
const std::vector<std::string>& ImageExtensions();
// True when the lower-cased extension of name is one of ImageExtensions().
bool IsImageFile(const std::string& name);

// Lists the entry names of a folder (a trailing "/" is accepted) in the file system's order,
// without "." and "..". Folders go to folders when that list is given; every other entry, and a
// folder when no folder list is given, goes to files when that list is given and either
// imagesOnly is off or the name passes IsImageFile. Both given lists are emptied first. False
// when the folder does not exist.
bool ListFolder(const std::string& folder, std::vector<std::string>* folders,
                std::vector<std::string>* files, bool imagesOnly);

// The user's video folder with a trailing "/": XDG_VIDEOS_DIR from user-dirs.dirs in
// $XDG_CONFIG_HOME (or ~/.config), else $HOME/Videos/.
std::string GetMyVideosFolder();

// The user's video folder as found at start-up.
extern std::string MyVideosFolder;

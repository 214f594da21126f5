#pragma once
// Finding where a file is to be written, a name at a time from a folder held open, so that what
// is decided about a folder holds for the folder written in. Links on the way are followed as
// the system follows them, with one difference: only a link of the user's own or of root's is
// followed. In a folder that others may write to (a shared folder that is not sticky, which the
// system's own link protection leaves alone), another user's link could lead to any file of the
// user's, which a write would then replace.

#include <string>
#include <vector>

#include "core/util/basics/Result.h"

// The folder that holds a file and the file's name in it.
struct TFilePlace {
    int Folder = -1;   // opened with O_PATH, the caller's to close
    std::string Name;  // the last name, never "", "." or ".."
    std::string Shown; // the folder as messages name it ("" for the working folder)
};

// Walks Path to the folder of its last name and, when FollowLast, through links at that name to
// the file they lead to (which need not exist). MakeFolders makes the missing folders of Path
// itself (0777 less the umask), never those a link leads to. A Path that ends in "/" or in "."
// or ".." has no file name (EISDIR); more than 40 links give ELOOP. Fails with the reason and
// errno at the system's cause, or errno 0 for another user's link, which the reason names.
TResult<TFilePlace> WalkToFile(const std::string& Path, bool FollowLast, bool MakeFolders);

// A folder a walk made: the folder it was made in (opened with O_PATH, the holder's to close) and
// its name there, by which it can be removed without a second walk.
struct TMadeFolder {
    int Parent = -1;
    std::string Name;
};

// Walks Path to the folder it names, links followed as WalkToFile follows them, the last name's
// too. MakeFolders makes the missing folders of Path itself, the last one included, and adds each
// to Made, parents first (also when the walk fails later on). Returns that folder opened with
// O_PATH, the caller's to close. Fails as WalkToFile does; a last name that is there and no
// folder fails with ENOTDIR and the reason "a file of that name is in the way".
TResult<int> WalkToFolder(const std::string& Path, bool MakeFolders,
                          std::vector<TMadeFolder>& Made);

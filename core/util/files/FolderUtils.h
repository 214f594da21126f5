#pragma once
// Creating files and folder chains, and deleting folder trees, on real paths ("/" between
// parts). A path that starts with "/" is absolute; empty parts (the root, doubled or trailing
// "/") name nothing to create and are passed over. ":" is an ordinary character of a name.

#include <string>

// Creates an empty file that did not exist, with any missing folders above it. False when an
// entry of that name already exists (a symbolic link included: none is ever followed to create
// its target) or when a folder or the file cannot be created.
bool ForceCreateFile(const std::string& path);

// Creates the folder and every missing folder above it. False when the folder already exists,
// when the path is empty, or at the first folder that cannot be created (the work ends there;
// folders made before it stay).
bool CreateFolderPath(const std::string& folderPath);

// Deletes the contents of a folder and, with removeFolder, the folder itself. True when no folder
// is there (nothing, or an entry of another kind, which is left alone). Symbolic links are never
// followed: a link inside the tree is removed as an entry and its target is left untouched; a
// link to a folder given as the folder is not emptied, only removed itself with removeFolder.
// resetAttributes makes every sub-folder and file writable by its owner (sub-folders also
// readable and searchable) before it is deleted, so read-only entries of the user's own go too.
// stopOnError: the first entry that cannot be deleted ends the work with false. Without it every
// entry is tried, and the result is false when any of them failed.
bool DeleteFolder(const std::string& folder, bool resetAttributes, bool stopOnError,
                  bool removeFolder);

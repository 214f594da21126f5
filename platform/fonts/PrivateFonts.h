#pragma once
// Fonts private to this process. A font file added here joins this process's own font
// configuration (the one every text drawing of the process uses) and nowhere else: no other
// process sees it and nothing is written to disk. Callers add and remove files from any thread.

#include <string>

// Adds a font file (a regular file that the font configuration can read; a folder is refused).
// Adding a file again only counts it once more; each addition is undone by one removal.
// False when the file is no readable font.
bool AddPrivateFontFile(const std::string& path);

// Undoes one addition of the file. False when the file was not added. The font configuration
// can only forget all private fonts at once, so the others are added back; one whose file has
// gone meanwhile is dropped.
bool RemovePrivateFontFile(const std::string& path);

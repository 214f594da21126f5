#pragma once
// The user's standard folders, taken from the XDG user-dirs file
// ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs).

#include <array>
#include <string>

// Eight folder paths in this order: common videos, common documents, common pictures, common
// music, then the user's videos, documents, pictures and music. The common and the user's
// folder of a kind are the same XDG folder (XDG_VIDEOS_DIR, XDG_DOCUMENTS_DIR,
// XDG_PICTURES_DIR, XDG_MUSIC_DIR). A folder the file does not name stays "". Nothing in the
// player or the renderer reads them.
extern std::array<std::string, 8> ShellFolders;

// Fills ShellFolders; any error leaves the rest empty and is not reported. Start-up only.
void ReadShellFolders();

// The path that the user-dirs file gives for name (such as "XDG_VIDEOS_DIR"), with "$HOME"
// expanded and without a trailing "/"; "" when the file or the entry is missing or unusable.
std::string ReadXdgUserDir(const std::string& name);

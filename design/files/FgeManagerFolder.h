#pragma once
// TFgeManagerFolder: the design engine's resource folders. Design objects store the names of
// their resource files relative to these folders and find them again in them, so that designs
// move between machines. Three ordered lists: base (at creation the program's folder + "Data/"),
// advance and temporary (empty); applications add folders to them. When several lists are
// chosen they are visited temporary, advance, base, each in its own order.
//
// Stored names may use "\" or "/" between parts; both are read as "/", which is what every
// result holds. Folder prefixes compare with letter case (CheckPath, PathExpand's choice of a
// folder); PathExpand removes the folder wherever it occurs, ignoring letter case.
//
// The process-wide manager exists from the design engine's start-up on (ManagerFolder()).

#include <cstdint>
#include <string>
#include <vector>

enum TFgeManagerFolderFlagKind : uint32_t {
    fmffBase = 1,
    fmffAdvance = 2,
    fmffTemp = 4,
    fmffRootFolder = 8, // enumeration: the folder itself
    fmffSubFolder = 16, // enumeration: the folders below it
    fmffRecursive = 32, // ... at every depth
    fmffOverride = 64,  // take candidates whether or not they exist
};
using TFgeManagerFolderFlag = uint32_t; // a set of TFgeManagerFolderFlagKind

class TFgeManagerFolder {
  public:
    TFgeManagerFolder();

    std::vector<std::string>& FolderBase() { return mFolderBase; }
    std::vector<std::string>& FolderAdvance() { return mFolderAdvance; }
    std::vector<std::string>& FolderTemp() { return mFolderTemp; }

    // Whether a folder of a chosen list begins the path.
    bool CheckPath(const std::string& Path, TFgeManagerFolderFlag Flag) const;
    // The path relative to the first chosen folder that begins it; a path under none, normalised.
    std::string PathExpand(const std::string& Path, TFgeManagerFolderFlag Flag) const;
    // A relative path found again: the first candidate folder (EnumPath with fmffRootFolder)
    // that holds the file (any candidate with fmffOverride, or for a bare folder path); the
    // path itself when none does.
    std::string PathCollapse(const std::string& Path, TFgeManagerFolderFlag Flag) const;
    // The folders Path names under each chosen folder (see the flags), with a trailing "/".
    void EnumPath(std::vector<std::string>& List, const std::string& Path,
                  TFgeManagerFolderFlag Flag) const;
    // Every entry made relative (PathExpand), without duplicates, sorted; letter case ignored.
    void EnumExpand(std::vector<std::string>& List, TFgeManagerFolderFlag Flag) const;
    // The first file of that name (letter case counts) in a chosen folder or below it; "".
    std::string FindFile(const std::string& FileName, TFgeManagerFolderFlag Flag) const;
    // Deletes the folders of the chosen lists with everything in them; a folder that cannot be
    // deleted ends the work on its list. Returns the lists whose folders all went.
    TFgeManagerFolderFlag Cleaner(TFgeManagerFolderFlag Flag);
    // Copies the file FileName names under FlagSrc into every folder of FlagDst that lacks it.
    // FileName must stay inside the folders (no "..", no absolute or drive path); others are
    // left alone.
    void Synchronization(const std::string& FileName, TFgeManagerFolderFlag FlagSrc,
                         TFgeManagerFolderFlag FlagDst) const;

  private:
    // The chosen lists in visiting order.
    std::vector<const std::vector<std::string>*> Chosen(TFgeManagerFolderFlag Flag) const;

    std::vector<std::string> mFolderBase;
    std::vector<std::string> mFolderAdvance;
    std::vector<std::string> mFolderTemp;
};

// The process-wide manager; none before the design engine's start-up.
TFgeManagerFolder* ManagerFolder();
// Made by the start-up, freed at exit.
void CreateManagerFolder();

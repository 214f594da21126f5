#pragma once
// TFgeFindFile: a file search in one folder and, optionally, every folder below it.
//
// The results are full paths (Path + name), a folder's own matches (sorted by name) before those
// of its sub-folders. FileMask is a shell pattern ("*", "?") matched without regard to letter
// case. Plain files always match; folders only with ffaDirectory, hidden entries (names starting
// with ".") only with ffaHidden; ffaAnyFile takes everything. Links count as what they lead to,
// but the search never descends through a link, so a link cannot lead it in circles.

#include <cstdint>
#include <string>
#include <vector>

enum TFileAttrKind : uint32_t {
    ffaReadOnly = 0x01,
    ffaHidden = 0x02,
    ffaSysFile = 0x04,
    ffaDirectory = 0x10,
    ffaArchive = 0x20,
    ffaAnyFile = 0x1FF,
};
using TFileAttr = uint32_t; // a set of TFileAttrKind

class TFgeFindFile {
  public:
    // Path: the current folder; FileMask "*.*"; FileAttr ffaAnyFile; no sub-folders.
    TFgeFindFile();

    TFileAttr FileAttr() const { return fAttr; }
    void SetFileAttr(TFileAttr Value) { fAttr = Value; }
    bool InSubFolders() const { return fSubFolder; }
    void SetInSubFolders(bool Value) { fSubFolder = Value; }
    const std::string& Path() const { return fPath; }
    // Stored with a trailing "/".
    void SetPath(const std::string& Value);
    const std::string& FileMask() const { return fFileMask; }
    void SetFileMask(const std::string& Value) { fFileMask = Value; }

    // Searches afresh; the list stays the finder's.
    const std::vector<std::string>& SearchForFiles();

  private:
    void FileSearch(const std::string& Folder);

    std::vector<std::string> s;
    bool fSubFolder = false;
    TFileAttr fAttr = ffaAnyFile;
    std::string fPath;
    std::string fFileMask = "*.*";
};

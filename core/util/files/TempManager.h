#pragma once
// The process's temporary files. Every temporary file of the program lives in one private folder
// (mode 0700, made with mkdtemp under $TMPDIR or /tmp) that is created on first use and removed,
// with everything in it, when the process ends normally. Only this process can create or replace
// files there, so names handed out here cannot be raced by other users.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The private folder's name holds its owner's pid and start time
// ("reelrunner-PID-START-XXXXXX"), so that a folder whose process was killed can be told from a
// living one.
//
// The private temporary folder with a trailing "/". Created on first call, and made again (mode
// 0700) when it has been removed since; an empty string when it cannot be made or something
// other than a folder of this user's stands under its name. Callers then write nothing.
std::string GetTempFolder();

// A program that names a folder of this user's in this variable for a program it starts gets
// that program's private folder made inside it, rather than under $TMPDIR.
inline constexpr const char* KTempParentVariable = "REELRUNNER_TEMP_PARENT";

// Why GetTempFolder gives an empty string, for a message.
std::string TempFolderError();

// Removes the private folders under $TMPDIR (or /tmp) that belong to this user and whose owning
// process is gone (no process of that pid, or one started at another time). Folders of living
// processes, other users' folders and anything else stay. Returns how many were removed.
int SweepStaleTempFolders();

// When the process was started, in the system's clock ticks since boot; none when there is no
// such process.
std::optional<unsigned long long> ProcessStartTime(pid_t Pid);

// Reduces an extension read from outside (".png", "jpg") to ".xxx" of 1-8 ASCII letters or
// digits, or "" when it has any other form, so it can never move a name out of its folder.
std::string SafeExtension(const std::string& ext);

// Hands out numbered names in the temporary folder and deletes those files again.
// Not thread-safe: used from the GUI thread only.
class TTempManager {
  public:
    TTempManager();
    ~TTempManager();
    TTempManager(const TTempManager&) = delete;
    TTempManager& operator=(const TTempManager&) = delete;

    const std::string& TempPath() const { return FTempPath; }
    const std::vector<std::string>& FilesList() const { return FFilesList; }

    // A new path: the folder, the next number and the extension (after SafeExtension). The file
    // is not created; callers create it, replacing an older file of that name. A removed folder
    // is made again as GetTempFolder does. Without the folder the result is an empty string,
    // nothing is numbered or listed, and the caller must write nothing.
    std::string AddFile(const std::string& ext);
    // Deletes every listed file that exists and restarts the numbering.
    void ClearFiles();

  private:
    std::string FTempPath;
    int Counter = 0;
    std::vector<std::string> FFilesList;
};

// The process-wide manager; its files are deleted at normal exit.
TTempManager& TempManager();

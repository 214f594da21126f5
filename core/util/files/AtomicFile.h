#pragma once
// Writing a file by replacing it whole. The new content goes to a new private file beside the
// target and takes the target's place only when it is complete and on the disk, so a failed or
// abandoned write neither leaves a half-written file nor costs the file that was there. A
// symbolic link of the user's own stays a link: the file it leads to is replaced, made when it
// is not there yet, but the folder it leads to is never made. The path is walked a name at a
// time from folders held open (PathWalk.h), so a link another user made, in a shared folder
// that is not sticky too, is never followed. Only a regular file is replaced: a folder, a
// device or a pipe in the target's place is refused. A replaced file keeps its mode; a new one
// gets the mode any new file would. Missing folders of the path are created.

#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "core/util/basics/Result.h"
#include "core/util/files/Stream.h"

class TAtomicFile {
  public:
    TAtomicFile() = default;
    // Removes the new file unless Commit put it in place.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Starts the new content of Path. Mode, when given, is a new file's mode less the umask (a
    // replaced file keeps its own); without MakeFolders a missing folder fails the call. A
    // failure names the file and the cause ("PATH: reason") and leaves errno at the system's
    // cause, or at 0 when the cause is the file's (no regular file, another user's link).
    TStatus Open(const std::string& Path, std::optional<mode_t> Mode = std::nullopt,
                 bool MakeFolders = true);
    // The new content, positioned at its start; valid after a successful Open.
    TStream& Stream() { return *FStream; }
    // Puts the new content in the target's place.
    TStatus Commit();

  private:
    void Discard();

    std::unique_ptr<TFileStream> FStream;
    int FStreamFd = -1;    // FStream's, for its mode
    int FFolderFd = -1;    // the folder the target is replaced in, opened once
    std::string FFolder;   // its name, for messages
    std::string FName;     // the target's name in it
    std::string FTempName; // the new file's name in it
    bool FSetMode = false; // the new file takes FMode when it takes the target's place
    mode_t FMode = 0;      //
};

// What Open says of a file in the target's place that is no regular file.
inline constexpr const char* KNotRegularFile = "is not a regular file";

// The cause of a failed Open or Commit of Path, for a message that names Path itself: the
// system's reason (errno), else the failure's own words.
std::string WriteFailureReason(const std::string& Path, const TStatus& Failed);

// The whole new content of Path in one call.
TStatus WriteFileAtomically(const std::string& Path, const void* Data, size_t Size);

// Replaces the file at Path whole with Bytes: they go to a new file beside it that takes its
// place only when complete, so a failed write keeps the old file and leaves nothing else. A
// symbolic link of the user's is written through, another user's refused; a replaced file keeps
// its mode, a new one gets 0666 less the umask. Fails with "cannot write "PATH": reason".
TStatus WriteOutputFile(const std::string& Path, const void* Bytes, size_t Size);

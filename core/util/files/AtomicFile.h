#pragma once
// Writing a file by replacing it whole. The new content goes to a new private file beside the
// target and takes the target's place only when it is complete and on the disk, so a failed or
// abandoned write neither leaves a half-written file nor costs the file that was there. A
// symbolic link stays a link: the file it leads to is replaced. The link is followed by the
// system, as the user's own open of it would be, never by reading it here, so the system's
// protections apply (a link another user planted in a shared folder leads nowhere), and the
// folder it leads to is never made. A replaced file keeps its mode; a new one gets the mode any
// new file would. Missing folders of the path are created.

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

    // Starts the new content of Path. Mode, when given, is the file's mode less the umask,
    // whether it replaces a file or not; without MakeFolders a missing folder fails the call.
    // A failure names the file and the cause ("PATH: reason") and leaves errno at the cause.
    TStatus Open(const std::string& Path, std::optional<mode_t> Mode = std::nullopt,
                 bool MakeFolders = true);
    // The new content, positioned at its start; valid after a successful Open.
    TStream& Stream() { return *FStream; }
    // Puts the new content in the target's place.
    TStatus Commit();

  private:
    void Discard();

    std::unique_ptr<TFileStream> FStream;
    int FStreamFd = -1;      // FStream's, for its mode
    int FFolderFd = -1;      // the folder the target is replaced in, opened once
    std::string FFolder;     // its name, for messages
    std::string FName;       // the target's name in it
    std::string FTempName;   // the new file's name in it
    bool FSetMode = false;   // the new file takes FMode when it takes the target's place
    mode_t FMode = 0;        //
    struct stat FMadeEnd {}; // the empty file made at the end of a dangling link
    bool FMadeAtEnd = false; // removed again unless Commit replaced it
};

// The whole new content of Path in one call.
TStatus WriteFileAtomically(const std::string& Path, const void* Data, size_t Size);

// Replaces the file at Path whole with Bytes: they go to a new file beside it that takes its
// place only when complete, so a failed write keeps the old file and leaves nothing else. A
// symbolic link is written through as the system follows it for the user; a replaced file keeps
// its mode, a new one gets 0666 less the umask. Fails with "cannot write "PATH": reason".
TStatus WriteOutputFile(const std::string& Path, const void* Bytes, size_t Size);

#pragma once
// Writing a file by replacing it whole. The new content goes to a new private file beside the
// target and takes the target's place only when it is complete and on the disk, so a failed or
// abandoned write neither leaves a half-written file nor costs the file that was there. A
// symbolic link stays a link: the file it leads to is replaced. A replaced file keeps its mode;
// a new one gets the mode any new file would. Missing folders of the path are created.

#include <memory>
#include <string>

#include "core/util/basics/Result.h"
#include "core/util/files/Stream.h"

class TAtomicFile {
  public:
    TAtomicFile() = default;
    // Removes the new file unless Commit put it in place.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Starts the new content of Path.
    TStatus Open(const std::string& Path);
    // The new content, positioned at its start; valid after a successful Open.
    TStream& Stream() { return *FStream; }
    // Puts the new content in the target's place.
    TStatus Commit();

  private:
    void Discard();

    std::unique_ptr<TFileStream> FStream;
    std::string FTarget;
    std::string FTemp;
    bool FReplacing = false;
    unsigned FMode = 0;
};

// The whole new content of Path in one call.
TStatus WriteFileAtomically(const std::string& Path, const void* Data, size_t Size);

// Replaces the file at Path whole with Bytes: they go to a new file beside it that takes its
// place only when complete, so a failed write keeps the old file and leaves nothing else. A
// symbolic link is written through; a replaced file keeps its mode, a new one gets 0666 less the
// umask. Fails with "cannot write "PATH": reason".
TStatus WriteOutputFile(const std::string& Path, const void* Bytes, size_t Size);

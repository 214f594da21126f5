#pragma once
// Which file an open descriptor reads, for decisions that must hold for the file itself: a name
// can lead to another file between two looks at it, an open file cannot.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

#include "core/util/basics/Result.h"

class TFileStream;

// Two open files are one exactly when their identities are equal, whatever names led to them.
struct TFileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const TFileIdentity&) const = default;
};

std::optional<TFileIdentity> IdentityOf(int Fd);

// The file the running program was started from, whatever has since become of its name; none
// where the system does not say.
std::optional<TFileIdentity> RunningProgramIdentity();
// The same for another process of this user's; none when it is gone or not ours to look at.
std::optional<TFileIdentity> ProgramIdentityOf(pid_t Pid);

// A regular file opened for reading, with the identity of what was opened.
struct TIdentifiedFile {
    std::unique_ptr<TFileStream> Stream;
    TFileIdentity Identity;
};
// Fails with the cause alone ("No such file or directory", "is a folder", "is not a regular
// file"); a pipe or device named by mistake never holds the call.
TResult<TIdentifiedFile> OpenIdentifiedFile(const std::string& Path);

// Files checked once and read later by what was opened, not by their names: a name can lead to
// another file (a pipe renamed onto it, say) between the check and the read, an open file
// cannot. The files stay open for the holder's life.
class TOpenedFiles {
  public:
    TOpenedFiles() = default;
    ~TOpenedFiles();
    TOpenedFiles(const TOpenedFiles&) = delete;
    TOpenedFiles& operator=(const TOpenedFiles&) = delete;

    // Opens Path as OpenIdentifiedFile does and keeps it (a Path kept already is not opened
    // again); fails as that does.
    TResult<TFileIdentity> Add(const std::string& Path);
    // The name under which the system opens exactly the file kept for Path, for what opens files
    // by name (a decoder, the archive writer); Path itself when none is kept for it.
    std::string ReadPath(const std::string& Path) const;

  private:
    struct TKept {
        int Fd = -1;
        TFileIdentity Identity;
    };
    std::map<std::string, TKept> FKept;
};

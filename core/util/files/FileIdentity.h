#pragma once
// Which file an open descriptor reads, for decisions that must hold for the file itself: a name
// can lead to another file between two looks at it, an open file cannot.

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

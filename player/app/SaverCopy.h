#pragma once
// The screen saver's way of playing its own show: the program part of the container (the bytes
// before archive entry 0) is written out as a program of its own (held in memory where the system
// allows, else in the private temporary folder), started with the container's path as its one
// argument and waited for. A termination signal to the saver is passed on to the copy, which is
// waited for (killed after a grace period); its file, if it has one, goes with the saver.
//
// The copy learns from its environment which process started it and which file it was made
// from: it ends with that process, and trusts as its own show only a container that, opened, is
// that very file (a name passed along can lead elsewhere by the time the copy opens it), and only
// when that file is what the process that started it runs: the environment alone proves nothing.

#include <optional>
#include <string>
#include <sys/types.h>

#include "core/util/basics/Result.h"
#include "core/util/files/FileIdentity.h"
#include "core/util/programs/RunProgram.h"

class TStream;

// The environment variables that name the saver's pid and its container's identity (device and
// inode, in decimal, with a colon between) to its copy.
inline constexpr const char* KSaverParentVariable = "REELRUNNER_SAVER_PARENT";
inline constexpr const char* KSaverOriginVariable = "REELRUNNER_SAVER_ORIGIN";

// Writes the first ProgramSize bytes of Container as a program named "SlideShow". Nothing is
// left behind on failure.
TResult<TWrittenProgram> WriteSaverCopy(TStream& Container, std::int64_t ProgramSize);

// Starts the copy with the container's path as its one argument, in this process's working
// folder, and waits until it ends, passing a termination signal on. Origin: the container file
// as the saver opened it. Returns the copy's exit status.
TResult<int> RunSaverCopy(const TProgramFile& Copy, const std::string& Container,
                          const TFileIdentity& Origin);

struct TSaverParent {
    bool Alive = false;                  // false: the saver had gone before the copy could tell
    std::optional<TFileIdentity> Origin; // none: the copy trusts no container as its own
};
// In a copy: takes the saver's pid and the origin from the environment (removing them, so that
// nothing this process starts sees them) and arranges to end when the saver ends. The origin is
// kept only when the saver's program is that very file. None in a process that is no copy.
std::optional<TSaverParent> TakeSaverParent();

#pragma once
// The screen saver's way of playing its own show: the program part of the container (the bytes
// before archive entry 0) is written out as a program of its own (held in memory where the system
// allows, else in the private temporary folder), started with the container's path as its one
// argument and waited for. A termination signal to the saver is passed on to the copy, which is
// waited for (killed after a grace period); its file, if it has one, goes with the saver.
//
// The copy learns from its environment which process started it: it ends with that process,
// and trusts the container it was made from as its own.

#include <optional>
#include <string>
#include <sys/types.h>

#include "core/util/Result.h"
#include "core/util/ShellHelpers.h"

class TStream;

// The environment variable that names the saver's pid to its copy.
inline constexpr const char* KSaverParentVariable = "REELRUNNER_SAVER_PARENT";

// Writes the first ProgramSize bytes of Container as a program named "SlideShow". Nothing is
// left behind on failure.
TResult<TWrittenProgram> WriteSaverCopy(TStream& Container, std::int64_t ProgramSize);

// Starts the copy with the container's path as its one argument, in this process's working
// folder, and waits until it ends, passing a termination signal on. Returns its exit status.
TResult<int> RunSaverCopy(const std::string& Copy, const std::string& Container);

// In a copy: takes the saver's pid from the environment (removing it, so that nothing this
// process starts sees it) and arranges to end when the saver ends. None in a process that is no
// copy; false when the saver has already gone.
std::optional<bool> TakeSaverParent();

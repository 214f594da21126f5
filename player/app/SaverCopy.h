#pragma once
// The screen saver's way of playing its own show: the program part of the container (the bytes
// before archive entry 0) is written to the private temporary folder as a program of its own,
// started with the container's path as its one argument, waited for, and deleted once it ended.

#include <string>

#include "core/util/Result.h"

class TStream;

// Writes the first ProgramSize bytes of Container as a program named from "SlideShow" in the
// private temporary folder; returns its path. Nothing is left behind on failure.
TResult<std::string> WriteSaverCopy(TStream& Container, std::int64_t ProgramSize);

// Starts Program with the one argument, waits until it ends and returns its exit status.
TResult<int> RunAndWait(const std::string& Program, const std::string& Argument);

#pragma once
// Runs a tool's program as a user does, for the tools' tests.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/TestSupport.h"

struct TToolRun {
    int ExitCode = -1;  // -1 when the program did not end by itself
    std::string Output; // standard output and standard error together
};

// Runs Argv[0] (looked up on PATH without a slash) with the arguments; its output goes through
// OutputFile. With FileSizeLimit, the program cannot write files beyond that many bytes.
TToolRun RunToolProgram(const std::vector<std::string>& Argv, const std::string& OutputFile,
                        std::optional<long> FileSizeLimit = std::nullopt);

// Starts the program as RunToolProgram runs it, Environment's NAME=VALUE settings added, and
// returns at once: its process id, or -1 when it could not be started.
pid_t StartToolProgram(const std::vector<std::string>& Argv, const std::string& OutputFile,
                       const std::vector<std::string>& Environment = {},
                       std::optional<long> FileSizeLimit = std::nullopt);

// How a started program ended after a signal was sent to it.
struct TToolStop {
    int Status = 0;     // as waitpid gives it
    std::string Output; // standard output and standard error together
};

// Sends Signal to a program StartToolProgram started and waits for it to end; one still running
// after the tests' patience is killed (and its Status tells so).
TToolStop StopToolProgram(pid_t Pid, int Signal, const std::string& OutputFile);

// Asks Done every few milliseconds until it holds (true) or Patience has passed (false).
bool WaitUntil(const std::function<bool()>& Done, std::chrono::milliseconds Patience = KPatience);

// A project of one empty slide whose transition needs no mask file, as a stored project's bytes
// (none when it could not be saved, which every tool refuses).
std::vector<uint8_t> OneSlideProject();

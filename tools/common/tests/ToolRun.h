#pragma once
// Runs a tool's program as a user does, for the tools' tests.

#include <optional>
#include <string>
#include <vector>

struct TToolRun {
    int ExitCode = -1;  // -1 when the program did not end by itself
    std::string Output; // standard output and standard error together
};

// Runs Argv[0] (looked up on PATH without a slash) with the arguments; its output goes through
// OutputFile. With FileSizeLimit, the program cannot write files beyond that many bytes.
TToolRun RunToolProgram(const std::vector<std::string>& Argv, const std::string& OutputFile,
                        std::optional<long> FileSizeLimit = std::nullopt);

#include "tools/common/tests/ToolRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/util/Stream.h"

TToolRun RunToolProgram(const std::vector<std::string>& Argv, const std::string& OutputFile,
                        std::optional<long> FileSizeLimit) {
    std::vector<char*> args;
    for (const std::string& arg : Argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    TToolRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0)
            ::_exit(127);
        if (FileSizeLimit) {
            const rlimit limit{rlim_t(*FileSizeLimit), rlim_t(*FileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(127);
        }
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.ExitCode = WEXITSTATUS(status);
    if (auto output = ReadWholeFile(OutputFile))
        run.Output.assign(output->begin(), output->end());
    return run;
}

/*
 * Runs tool programs as child processes for the tools' tests: fork, send standard output and error
 * into one file, optionally cap file sizes, then exec. RunToolProgram waits for the child and
 * collects its exit code and output. StartToolProgram returns at once, so a test can later end the
 * child with StopToolProgram; WaitUntil polls for either. OneSlideProject builds project bytes
 * that the tools load.
 */
#include "tools/common/tests/ToolRun.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/model/Slide.h"
#include "core/model/SlideShow.h"
#include "core/util/files/Stream.h"

pid_t StartToolProgram(const std::vector<std::string>& Argv, const std::string& OutputFile,
                       const std::vector<std::string>& Environment,
                       std::optional<long> FileSizeLimit) {
    // execvp needs a null-terminated pointer array. The pointers point into Argv's strings, which
    // the forked child still holds.
    std::vector<char*> args;
    for (const std::string& arg : Argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only the child runs this. A failed setting, open, redirection or limit ends it with 127,
        // the same status a failed exec gives.
        for (const std::string& setting : Environment)
            if (::putenv(const_cast<char*>(setting.c_str())) != 0)
                ::_exit(127);
        const int out = ::open(OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Truncated, so the file holds only this run's output; descriptors 1 and 2 both point at
        // it.
        if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0)
            ::_exit(127);
        if (FileSizeLimit) {
            // Soft and hard limits are equal, so the program cannot raise its own limit.
            const rlimit limit{rlim_t(*FileSizeLimit), rlim_t(*FileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(127);
        }
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    // In the parent: the child's id, or -1 when fork failed.
    return pid;
}

TToolRun RunToolProgram(const std::vector<std::string>& Argv, const std::string& OutputFile,
                        std::optional<long> FileSizeLimit) {
    TToolRun run;
    const pid_t pid = StartToolProgram(Argv, OutputFile, {}, FileSizeLimit);
    int status = 0;
    // ExitCode stays -1 when fork or waitpid failed, or when the child ended by a signal.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.ExitCode = WEXITSTATUS(status);
    // The output is read even after a failed run, so a failing test can show what the program
    // printed.
    if (auto output = ReadWholeFile(OutputFile))
        run.Output.assign(output->begin(), output->end());
    return run;
}

TToolStop StopToolProgram(pid_t Pid, int Signal, const std::string& OutputFile) {
    TToolStop stop;
    // If kill fails, or the child has not ended within the default patience, SIGKILL and a
    // blocking wait follow, so the child is reaped either way.
    if (::kill(Pid, Signal) != 0 ||
        !WaitUntil([&] { return ::waitpid(Pid, &stop.Status, WNOHANG) == Pid; })) {
        ::kill(Pid, SIGKILL);
        ::waitpid(Pid, &stop.Status, 0);
    }
    if (auto output = ReadWholeFile(OutputFile))
        stop.Output.assign(output->begin(), output->end());
    return stop;
}

bool WaitUntil(const std::function<bool()>& Done, std::chrono::milliseconds Patience) {
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    // Done is asked once before the deadline is first checked, so zero patience still gives one
    // answer.
    while (!Done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<uint8_t> OneSlideProject() {
    TSlideShow show;
    auto slide = std::make_unique<TSlide>(&show);
    slide->SetEffectIndex(0);
    slide->EffectMask = -1;
    show.AddSlide(std::move(slide), false);
    TMemoryStream project;
    // A failed save gives empty bytes.
    if (!show.SaveToStream(project, "", smxFileProject))
        return {};
    return project.Bytes();
}

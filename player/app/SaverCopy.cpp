#include "player/app/SaverCopy.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "core/util/PathUtils.h"
#include "core/util/Stream.h"
#include "core/util/TempManager.h"

extern char** environ;

TResult<std::string> WriteSaverCopy(TStream& Container, std::int64_t ProgramSize) {
    using TPath = TResult<std::string>;
    if (ProgramSize <= 0 || ProgramSize > Container.Size())
        return TPath::Fail("the container holds no program part");
    const std::string folder = GetTempFolder();
    if (folder.empty())
        return TPath::Fail("there is no temporary folder");
    const std::string path = UniqueFileName(folder, "SlideShow", "");
    auto file = TFileStream::Open(path, TFileStream::TMode::CreateExclusive);
    if (!file)
        return TPath::Fail(file.Error());
    Container.Seek(0);
    const bool copied = Container.CopyTo(**file, ProgramSize) == ProgramSize;
    file->reset();
    if (!copied || ::chmod(path.c_str(), 0700) != 0) {
        std::remove(path.c_str());
        return TPath::Fail("cannot write " + path);
    }
    return path;
}

TResult<int> RunAndWait(const std::string& Program, const std::string& Argument) {
    std::vector<std::string> args = {Program, Argument};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, Program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (spawned != 0)
        return TResult<int>::Fail(std::strerror(spawned));
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return TResult<int>::Fail(std::strerror(errno));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

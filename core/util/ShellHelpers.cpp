#include "core/util/ShellHelpers.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "core/util/FileSystem.h"

extern char** environ;

namespace {

// The started program must not inherit a signal mask or ignored signals from whichever thread
// of ours starts it.
class TSpawnAttributes {
  public:
    TSpawnAttributes() {
        ::posix_spawnattr_init(&FAttr);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        ::posix_spawnattr_setsigmask(&FAttr, &none);
        ::posix_spawnattr_setsigdefault(&FAttr, &all);
        ::posix_spawnattr_setflags(&FAttr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~TSpawnAttributes() { ::posix_spawnattr_destroy(&FAttr); }
    TSpawnAttributes(const TSpawnAttributes&) = delete;
    TSpawnAttributes& operator=(const TSpawnAttributes&) = delete;
    const posix_spawnattr_t* Get() const { return &FAttr; }

  private:
    posix_spawnattr_t FAttr;
};

class TFileActions {
  public:
    TFileActions() { ::posix_spawn_file_actions_init(&FActions); }
    ~TFileActions() { ::posix_spawn_file_actions_destroy(&FActions); }
    TFileActions(const TFileActions&) = delete;
    TFileActions& operator=(const TFileActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &FActions; }

  private:
    posix_spawn_file_actions_t FActions;
};

std::vector<char*> ArgumentVector(const std::string& first, const std::vector<std::string>& rest) {
    std::vector<char*> argv;
    argv.reserve(rest.size() + 2);
    argv.push_back(const_cast<char*>(first.c_str()));
    for (const std::string& argument : rest)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Waiting blocks only this thread, which exists for nothing else; the caller goes on at once.
void ReapInBackground(pid_t pid) {
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread to spare the child stays a zombie until this process ends; it has
        // been started all the same, which is what the caller asked for.
    }
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return path;
    return IncludeTrailingSlash(cwd) + path;
}

std::string FolderOf(const std::string& absolutePath) {
    const size_t slash = absolutePath.rfind('/');
    return slash == 0 ? "/" : absolutePath.substr(0, slash);
}

TStatus SpawnFailure(const std::string& program, int error) {
    return TStatus::Fail("cannot start " + program + ": " +
                         std::error_code(error, std::generic_category()).message());
}

} // namespace

TStatus RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    // Absolute, because the change of folder happens before the program file is looked up.
    const std::string path = AbsolutePath(program);
    if (!FileExists(path))
        return SpawnFailure(program, ENOENT);
    TFileActions actions;
    if (const int error =
            ::posix_spawn_file_actions_addchdir_np(actions.Get(), FolderOf(path).c_str()))
        return SpawnFailure(program, error);
    TSpawnAttributes attributes;
    std::vector<char*> argv = ArgumentVector(path, arguments);
    pid_t pid = 0;
    if (const int error = ::posix_spawn(&pid, path.c_str(), actions.Get(), attributes.Get(),
                                        argv.data(), environ))
        return SpawnFailure(program, error);
    ReapInBackground(pid);
    return {};
}

TStatus OpenUrl(const std::string& address) {
    const std::string opener = "xdg-open";
    TSpawnAttributes attributes;
    const std::vector<std::string> arguments = {address};
    std::vector<char*> argv = ArgumentVector(opener, arguments);
    pid_t pid = 0;
    if (const int error =
            ::posix_spawnp(&pid, opener.c_str(), nullptr, attributes.Get(), argv.data(), environ))
        return SpawnFailure(opener, error);
    ReapInBackground(pid);
    return {};
}

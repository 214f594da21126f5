#include "core/util/programs/RunProgram.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "core/util/files/FileSystem.h"
#include "core/util/files/PathUtils.h"
#include "core/util/files/TempManager.h"
#include "core/util/process/TerminationSignals.h"
#include "platform/win/PollUntil.h"
#include "platform/win/ProcessDescriptor.h"

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

// The started program must not inherit a signal mask or ignored signals from whichever thread
// of ours starts it.
class TSpawnAttributes {
  public:
    explicit TSpawnAttributes(bool OwnGroup = false, bool KeepIgnoredTermination = false) {
        ::posix_spawnattr_init(&FAttr);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        if (KeepIgnoredTermination)
            for (const int number : {SIGHUP, SIGINT, SIGTERM}) {
                struct sigaction now {};
                if (::sigaction(number, nullptr, &now) == 0 && now.sa_handler == SIG_IGN)
                    sigdelset(&all, number);
            }
        ::posix_spawnattr_setsigmask(&FAttr, &none);
        ::posix_spawnattr_setsigdefault(&FAttr, &all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (OwnGroup) {
            ::posix_spawnattr_setpgroup(&FAttr, 0);
            flags |= POSIX_SPAWN_SETPGROUP;
        }
        ::posix_spawnattr_setflags(&FAttr, flags);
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

// Waiting blocks only this thread, which exists for nothing else; the caller goes on at once. A
// program of its own group has what it left running killed before it is reaped, while its
// number still names the group.
void ReapInBackground(pid_t pid, bool OwnGroup) {
    try {
        std::thread([pid, OwnGroup] {
            if (OwnGroup) {
                siginfo_t info{};
                int waited;
                while ((waited = ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT)) < 0 &&
                       errno == EINTR) {
                }
                // Only while the number is still this child's, unreaped: else it may name
                // another group by now.
                if (waited == 0)
                    ::kill(-pid, SIGKILL);
            }
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread to spare the child stays a zombie until this process ends; it has
        // been started all the same, which is what the caller asked for.
    }
}

TStatus SpawnFailure(const std::string& program, int error) {
    return TStatus::Fail("cannot start " + program + ": " +
                         std::error_code(error, std::generic_category()).message());
}

// A refusal to run a program on a file system mounted without the right to run any reads as a
// mere "Permission denied" otherwise.
std::string NoExecFolder(const std::string& absolutePath) {
    struct statvfs fs {};
    const std::string folder = FolderOf(absolutePath);
    if (::statvfs(folder.c_str(), &fs) == 0 && (fs.f_flag & ST_NOEXEC))
        return folder;
    return "";
}

int ShellStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<char*> Environment(const std::vector<std::pair<std::string, std::string>>& changes,
                               std::vector<std::string>& storage) {
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const auto& [name, value] : changes)
            replaced = replaced || text.rfind(name + "=", 0) == 0;
        if (!replaced)
            storage.push_back(text);
    }
    for (const auto& [name, value] : changes)
        storage.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : storage)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    return envp;
}

// The program's bytes go to an anonymous file through this.
class TDescriptorWriter final : public TStream {
  public:
    explicit TDescriptorWriter(int Fd) : FFd(Fd) {}
    int64_t Size() const override {
        struct stat st {};
        return ::fstat(FFd, &st) == 0 ? st.st_size : 0;
    }
    size_t ReadAt(int64_t offset, void* buffer, size_t count) const override {
        const ssize_t n = ::pread(FFd, buffer, count, offset);
        return n > 0 ? size_t(n) : 0;
    }

  protected:
    size_t WriteAt(int64_t offset, const void* buffer, size_t count) override {
        size_t done = 0;
        while (done < count) {
            const ssize_t n =
                ::pwrite(FFd, static_cast<const char*>(buffer) + done, count - done, offset + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += size_t(n);
        }
        return done;
    }

  private:
    int FFd;
};

} // namespace

TChildProcess::TChildProcess(pid_t Pid, bool OwnGroup)
    : FPid(Pid), FEndFd(OpenProcessDescriptor(Pid)), FOwnGroup(OwnGroup) {}

TChildProcess::~TChildProcess() {
    Detach();
}

TChildProcess::TChildProcess(TChildProcess&& Other) noexcept
    : FPid(std::exchange(Other.FPid, -1)), FEndFd(std::exchange(Other.FEndFd, -1)),
      FStatus(std::exchange(Other.FStatus, -1)),
      FEndsWithThisProcess(std::exchange(Other.FEndsWithThisProcess, false)),
      FOwnGroup(std::exchange(Other.FOwnGroup, false)) {}

TChildProcess& TChildProcess::operator=(TChildProcess&& Other) noexcept {
    if (this != &Other) {
        Detach();
        FPid = std::exchange(Other.FPid, -1);
        FEndFd = std::exchange(Other.FEndFd, -1);
        FStatus = std::exchange(Other.FStatus, -1);
        FEndsWithThisProcess = std::exchange(Other.FEndsWithThisProcess, false);
        FOwnGroup = std::exchange(Other.FOwnGroup, false);
    }
    return *this;
}

void TChildProcess::EndWithThisProcess() {
    if (FPid <= 0 || FEndFd < 0 || FEndsWithThisProcess)
        return;
    AddProgramToEndAtEnd(FPid, FEndFd, FOwnGroup);
    FEndsWithThisProcess = true;
}

void TChildProcess::Reset() {
    // Forgotten before its descriptor closes, which a cut-short end may be using.
    ForgetAtEnd();
    if (FEndFd >= 0)
        ::close(FEndFd);
    FEndFd = -1;
    FPid = -1;
}

void TChildProcess::ForgetAtEnd() {
    if (std::exchange(FEndsWithThisProcess, false))
        ForgetProgramToEndAtEnd(FPid);
}

// Its number names the program, and its group, until the reaping: what the group still holds is
// killed and a cut-short end forgets the program before the number is freed.
bool TChildProcess::Ended() {
    if (FPid <= 0)
        return true;
    siginfo_t info{};
    int looked = 0;
    while ((looked = ::waitid(P_PID, id_t(FPid), &info, WEXITED | WNOHANG | WNOWAIT)) != 0 &&
           errno == EINTR) {
    }
    // No child of ours by that number any more: nothing is left to signal or reap.
    if (looked != 0) {
        FStatus = 128 + SIGKILL;
        Reset();
        return true;
    }
    if (info.si_pid != FPid)
        return false;
    if (FOwnGroup)
        ::kill(-FPid, SIGKILL);
    ForgetAtEnd();
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(FPid, &status, 0)) < 0 && errno == EINTR) {
    }
    FStatus = done == FPid ? ShellStatus(status) : 128 + SIGKILL;
    Reset();
    return true;
}

bool TChildProcess::WaitFor(std::chrono::milliseconds Timeout) {
    const TClock::time_point deadline = TClock::now() + Timeout;
    while (!Ended()) {
        if (TClock::now() >= deadline)
            return false;
        // Without a descriptor that tells the end, it is looked for now and then.
        pollfd watch{FEndFd, POLLIN, 0};
        if (FEndFd < 0 || PollUntil(&watch, 1, deadline) < 0)
            std::this_thread::sleep_for(std::min<TClock::duration>(deadline - TClock::now(),
                                                                   std::chrono::milliseconds(20)));
    }
    return true;
}

// The group is named by the program's own number, which stays its until it is reaped here.
void TChildProcess::Signal(int Number) const {
    if (FPid > 0)
        ::kill(FOwnGroup ? -FPid : FPid, Number);
}

void TChildProcess::End(std::chrono::milliseconds Grace) {
    if (FPid <= 0 || WaitFor(Grace))
        return;
    // A stopped program never gets to its own end; a kill ends it all the same.
    Signal(SIGKILL);
    // A kill takes effect at once; the bound only keeps an unkillable wait in the kernel from
    // holding this process for ever (the reaper thread takes over then).
    (void)WaitFor(std::chrono::seconds(10));
}

void TChildProcess::Detach() {
    if (FPid > 0 && !Ended()) {
        const pid_t pid = FPid;
        const bool ownGroup = FOwnGroup;
        // Forgotten before anything else may reap it.
        Reset();
        ReapInBackground(pid, ownGroup);
        return;
    }
    Reset();
}

TResult<TChildProcess> RunProgram(const TProgramFile& Program,
                                  const std::vector<std::string>& arguments,
                                  const TProgramStart& Options) {
    using TStarted = TResult<TChildProcess>;
    const std::string& program = Program.Path();
    // Absolute, because the change of folder happens before the program file is looked up.
    const std::string path = AbsolutePath(program);
    if (!FileExists(path))
        return TStarted::Fail(SpawnFailure(program, ENOENT).Error());
    TFileActions actions;
    const std::string folder = Options.Folder.empty() ? FolderOf(path) : Options.Folder;
    if (const int error = ::posix_spawn_file_actions_addchdir_np(actions.Get(), folder.c_str()))
        return TStarted::Fail(SpawnFailure(program, error).Error());
    // The started process gets the descriptor open (the rest close as it starts): the name it
    // is started by leads there, and a script's interpreter opens its script by that name.
    if (Program.FromDescriptor())
        if (const int error =
                ::posix_spawn_file_actions_adddup2(actions.Get(), Program.Fd(), Program.Fd()))
            return TStarted::Fail(SpawnFailure(program, error).Error());
    for (const int fd : Options.PassedOn)
        if (const int error = ::posix_spawn_file_actions_adddup2(actions.Get(), fd, fd))
            return TStarted::Fail(SpawnFailure(program, error).Error());
    const TSpawnAttributes attributes(Options.OwnGroup, Options.KeepIgnoredTermination);
    std::vector<char*> argv = ArgumentVector(path, arguments);
    std::vector<std::string> storage;
    std::vector<char*> envp = Environment(Options.Environment, storage);
    pid_t pid = 0;
    if (const int error = ::posix_spawn(&pid, path.c_str(), actions.Get(), attributes.Get(),
                                        argv.data(), envp.data())) {
        if (error == EACCES)
            if (const std::string noexec = NoExecFolder(path); !noexec.empty())
                return TStarted::Fail("cannot start " + program + ": the file system of " + noexec +
                                      " does not allow running programs (noexec)");
        return TStarted::Fail(SpawnFailure(program, error).Error());
    }
    return TChildProcess(pid, Options.OwnGroup);
}

TResult<TProgramImage> TProgramImage::Create(const std::string& Name) {
#ifndef MFD_EXEC
    constexpr unsigned MFD_EXEC = 0x0010U;
#endif
    int fd = ::memfd_create(Name.c_str(), MFD_CLOEXEC | MFD_EXEC);
    if (fd < 0 && errno == EINVAL) // a system older than the flag runs memory files anyway
        fd = ::memfd_create(Name.c_str(), MFD_CLOEXEC);
    if (fd < 0)
        return TResult<TProgramImage>::Fail(std::string("no file in memory: ") +
                                            std::strerror(errno));
    return TProgramImage(fd);
}

TProgramImage::TProgramImage(int Fd) : FFd(Fd), FWriter(std::make_unique<TDescriptorWriter>(Fd)) {}

TProgramImage::~TProgramImage() {
    Close();
}

TProgramImage::TProgramImage(TProgramImage&& Other) noexcept
    : FFd(std::exchange(Other.FFd, -1)), FWriter(std::move(Other.FWriter)) {}

TProgramImage& TProgramImage::operator=(TProgramImage&& Other) noexcept {
    if (this != &Other) {
        Close();
        FFd = std::exchange(Other.FFd, -1);
        FWriter = std::move(Other.FWriter);
    }
    return *this;
}

void TProgramImage::Close() {
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}

TStream& TProgramImage::Writer() {
    return *FWriter;
}

TStatus TProgramImage::Finish() {
    // Reopened read-only through its name; the writable descriptor goes.
    const int reader = ::open(DescriptorPath(FFd).c_str(), O_RDONLY | O_CLOEXEC);
    if (reader < 0)
        return TStatus::Fail(std::string("cannot reopen the program in memory: ") +
                             std::strerror(errno));
    FWriter = std::make_unique<TDescriptorWriter>(reader);
    Close();
    FFd = reader;
    return {};
}

TResult<TWrittenProgram> TWrittenProgram::Write(const std::string& Name,
                                                const std::function<bool(TStream&)>& Fill) {
    using TWritten = TResult<TWrittenProgram>;
    TWrittenProgram written;
    if (auto image = TProgramImage::Create(Name)) {
        if (!Fill(image->Writer()))
            return TWritten::Fail("cannot write " + Name + " into memory");
        if (image->Finish()) {
            written.FImage = std::make_unique<TProgramImage>(std::move(*image));
            return written;
        }
    }
    const std::string folder = GetTempFolder();
    if (folder.empty())
        return TWritten::Fail("there is no temporary folder for " + Name + ": " +
                              TempFolderError());
    const std::string path = UniqueFileName(folder, Name, "");
    auto file = TFileStream::Open(path, TFileStream::TMode::CreateExclusive, 0700);
    if (!file)
        return TWritten::Fail(file.Error());
    written.FFile = path;
    const bool filled = Fill(**file);
    file->reset();
    if (!filled || ::chmod(path.c_str(), 0700) != 0)
        return TWritten::Fail("cannot write " + path);
    return written;
}

TWrittenProgram::~TWrittenProgram() {
    Remove();
}

TWrittenProgram::TWrittenProgram(TWrittenProgram&& Other) noexcept
    : FImage(std::move(Other.FImage)), FFile(std::exchange(Other.FFile, {})) {}

TWrittenProgram& TWrittenProgram::operator=(TWrittenProgram&& Other) noexcept {
    if (this != &Other) {
        Remove();
        FImage = std::move(Other.FImage);
        FFile = std::exchange(Other.FFile, {});
    }
    return *this;
}

TProgramFile TWrittenProgram::Program() const {
    return FImage ? FImage->Program() : TProgramFile(FFile);
}

void TWrittenProgram::Remove() {
    FImage.reset();
    // A running program's file can go: the system keeps what runs.
    if (!FFile.empty())
        ::unlink(FFile.c_str());
    FFile.clear();
}

TStatus OpenUrl(const std::string& address) {
    const std::string opener = "xdg-open";
    const TSpawnAttributes attributes;
    const std::vector<std::string> arguments = {address};
    std::vector<char*> argv = ArgumentVector(opener, arguments);
    pid_t pid = 0;
    if (const int error =
            ::posix_spawnp(&pid, opener.c_str(), nullptr, attributes.Get(), argv.data(), environ))
        return SpawnFailure(opener, error);
    ReapInBackground(pid, false);
    return {};
}

#include "player/app/SaverCopy.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "core/util/files/Stream.h"
#include "core/util/process/TerminationSignals.h"

namespace {

// How long the copy has to close its show after the saver passed a termination on.
constexpr std::chrono::milliseconds KCopyGrace{5000};

} // namespace

TResult<TWrittenProgram> WriteSaverCopy(TStream& Container, std::int64_t ProgramSize) {
    if (ProgramSize <= 0 || ProgramSize > Container.Size())
        return TResult<TWrittenProgram>::Fail("the container holds no program part");
    return TWrittenProgram::Write("SlideShow", [&](TStream& out) {
        Container.Seek(0);
        return Container.CopyTo(out, ProgramSize) == ProgramSize;
    });
}

TResult<int> RunSaverCopy(const TProgramFile& Copy, const std::string& Container,
                          const TFileIdentity& Origin) {
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    const std::string origin = std::to_string(Origin.Device) + ":" + std::to_string(Origin.Inode);
    TProgramStart start{
        error ? "/" : here,
        {{KSaverParentVariable, std::to_string(::getpid())}, {KSaverOriginVariable, origin}}};
    // The copy plays in our place: a signal we were handed ignored (nohup) must not end it.
    start.KeepIgnoredTermination = true;
    auto started = RunProgram(Copy, {Container}, start);
    if (!started)
        return TResult<int>::Fail(started.Error());
    TChildProcess& copy = *started;
    while (!copy.Ended()) {
        if (TerminationRequested()) {
            copy.Signal(SIGTERM);
            copy.End(KCopyGrace);
            break;
        }
        pollfd watch[2] = {{copy.EndFd(), POLLIN, 0}, {TerminationFd(), POLLIN, 0}};
        // Without a descriptor for the copy's end, its end is looked for now and then.
        (void)::poll(watch, 2, copy.EndFd() < 0 ? 200 : -1);
    }
    return copy.ExitStatus();
}

namespace {

// "DEVICE:INODE" as RunSaverCopy writes it; none for anything else.
std::optional<TFileIdentity> ParseOrigin(const char* Text) {
    if (!Text)
        return std::nullopt;
    const char* end = Text + std::strlen(Text);
    unsigned long long device = 0, inode = 0;
    const auto first = std::from_chars(Text, end, device);
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != ':')
        return std::nullopt;
    const auto second = std::from_chars(first.ptr + 1, end, inode);
    if (second.ec != std::errc() || second.ptr != end)
        return std::nullopt;
    return TFileIdentity{dev_t(device), ino_t(inode)};
}

} // namespace

std::optional<TSaverParent> TakeSaverParent() {
    const char* text = std::getenv(KSaverParentVariable);
    if (!text)
        return std::nullopt;
    long long parent = 0;
    const auto parsed = std::from_chars(text, text + std::strlen(text), parent);
    const bool valid = parsed.ec == std::errc() && parent > 1;
    TSaverParent saver;
    saver.Origin = ParseOrigin(std::getenv(KSaverOriginVariable));
    ::unsetenv(KSaverParentVariable);
    ::unsetenv(KSaverOriginVariable);
    if (!valid)
        return std::nullopt;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // It runs from a file in memory, whose name says nothing in a process list.
    ::prctl(PR_SET_NAME, "SlideShow");
    // Any program can put the two variables into the environment of a player it starts; only
    // the show's own program, running as the saver, vouches for the show. What the parent runs
    // is looked at before it is known to be still the parent, so that it is the parent's.
    const std::optional<TFileIdentity> parentProgram = ProgramIdentityOf(pid_t(parent));
    // A saver gone before the request took effect sent no signal.
    saver.Alive = ::getppid() == pid_t(parent);
    if (!saver.Alive || !parentProgram || parentProgram != saver.Origin)
        saver.Origin.reset();
    return saver;
}

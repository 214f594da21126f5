/*
 * Starts the player program in a forked child, with a private temporary folder and its standard
 * error sent to a file, then watches it and its renderer from outside through /proc. Running reaps
 * the player without blocking and negates FPid once it is reaped, so later calls see it gone.
 * Renderer scans /proc for a child of the player with the renderer's command name and keeps the
 * first match. The destructor asks End to close the player by a key press, waits for the renderer,
 * then Kill sends SIGKILL to whatever remains.
 */
#include "bench/player/PlayerProcess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/ui/testing/XScreen.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Returns the number after "\nname:", or 0 when the field is missing. Skipping name.size() + 2
// passes the newline and colon, and strtoll skips the spaces before the number: "\nVmRSS:   5120
// kB" gives 5120.
int64_t StatusField(const std::string& status, const std::string& name) {
    const std::size_t at = status.find("\n" + name + ":");
    if (at == std::string::npos)
        return 0;
    return std::strtoll(status.c_str() + at + name.size() + 2, nullptr, 10);
}

// The parent's pid from /proc/PID/stat, whose second field (the name) may hold spaces.
pid_t ParentOf(const fs::path& process) {
    std::ifstream in(process / "stat");
    const std::string stat(std::istreambuf_iterator<char>(in), {});
    // The last ')' ends the name even if the name itself holds ')'; the state and the parent's pid
    // follow it.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    pid_t parent = -1;
    rest >> state >> parent;
    return parent;
}

// The player writes the renderer under this name; it may start other short-lived helpers.
constexpr const char* KRendererName = "framefeeder";

std::string CommandOf(const fs::path& process) {
    std::ifstream in(process / "comm");
    std::string name;
    std::getline(in, name);
    return name;
}

bool Alive(pid_t pid) {
    return pid > 0 && ::kill(pid, 0) == 0;
}

} // namespace

TResidentMemory ResidentMemoryOf(pid_t Pid) {
    // A reaped player's FPid is negative, so PlayerMemory then gives zeros.
    if (Pid <= 0)
        return {};
    std::ifstream in("/proc/" + std::to_string(Pid) + "/status");
    // The leading newline lets StatusField's "\n" + name search match a field on the first line
    // too.
    std::string status(1, '\n');
    status.append(std::istreambuf_iterator<char>(in), {});
    return {StatusField(status, "VmRSS"), StatusField(status, "VmHWM")};
}

TPlayerProcess::TPlayerProcess(const std::string& Program, const std::string& Container,
                               const std::string& Folder, TXScreen& Screen)
    : FScreen(Screen), FStderrPath(Folder + "/player.stderr"), FTempRoot(Folder + "/tmp") {
    std::error_code error;
    fs::remove_all(FTempRoot, error);
    fs::create_directories(FTempRoot, error);
    std::vector<std::string> args = {Program, Container};
    std::vector<std::string> env = {"DISPLAY=" + std::string(std::getenv("DISPLAY")),
                                    "TMPDIR=" + FTempRoot, "XDG_RUNTIME_DIR=" + FTempRoot,
                                    "HOME=" + FTempRoot, "SDL_AUDIODRIVER=dummy"};
    // argv and envp point into args and env, which must stay alive until execve. They are built
    // before fork, so the child does no allocation.
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Taken before fork so the child can compare it with getppid after prctl; if the parent died
    // before the death signal was set, the child exits at once.
    const pid_t parent = ::getpid();
    FStart = std::chrono::steady_clock::now();
    FPid = ::fork();
    if (FPid == 0) {
        // A benchmark that dies (its X connection lost, say) takes the player with it, and the
        // renderer goes on its own once the player's window is gone.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A failed open or dup2 exits with 127, the same code as a failed execve.
        const int err = ::open(FStderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::getppid() != parent || err < 0 || ::dup2(err, 2) < 0)
            ::_exit(127);
        ::execve(Program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
}

TPlayerProcess::~TPlayerProcess() {
    if (Running() && !End(5s))
        Kill();
    // The renderer ends by itself within a second of the player's window going.
    for (int i = 0; i < 30 && FRenderer && Alive(*FRenderer); ++i)
        std::this_thread::sleep_for(100ms);
    // Kill runs even after a clean End, so a renderer still alive after the three-second wait is
    // killed too.
    Kill();
}

bool TPlayerProcess::Running() {
    if (FPid <= 0)
        return false;
    int status = 0;
    // With WNOHANG, 0 means still running, FPid means it exited and is now reaped, and -1 (an
    // error) also counts as not running.
    const pid_t done = ::waitpid(FPid, &status, WNOHANG);
    if (done == FPid)
        FPid = -FPid; // reaped: remembered for the renderer's lookup no more
    return done == 0;
}

std::optional<pid_t> TPlayerProcess::Renderer() {
    // Once a renderer is found, or once the player is reaped, the stored value is returned without
    // scanning again.
    if (FRenderer || FPid <= 0)
        return FRenderer;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit names under /proc are processes.
        if (name.find_first_not_of("0123456789") == std::string::npos &&
            ParentOf(entry.path()) == FPid && CommandOf(entry.path()) == KRendererName) {
            FRenderer = pid_t(std::stoi(name));
            break;
        }
    }
    return FRenderer;
}

TResidentMemory TPlayerProcess::RendererMemory() {
    const std::optional<pid_t> renderer = Renderer();
    return renderer ? ResidentMemoryOf(*renderer) : TResidentMemory{};
}

bool TPlayerProcess::End(std::chrono::milliseconds Timeout) {
    if (!Running())
        return true;
    FScreen.TapKey("space");
    const auto until = std::chrono::steady_clock::now() + Timeout;
    // Running reaps the player as it polls, so a player that ends leaves no zombie.
    while (Running()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void TPlayerProcess::Kill() {
    if (Running()) {
        ::kill(FPid, SIGKILL);
        ::waitpid(FPid, nullptr, 0);
        FPid = -FPid;
    }
    // The renderer is the player's child: once the player is gone it is nobody else's to reap.
    if (FRenderer && Alive(*FRenderer))
        ::kill(*FRenderer, SIGKILL);
}

std::string TPlayerProcess::Stderr() const {
    std::ifstream in(FStderrPath);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

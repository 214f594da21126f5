#pragma once
// Starting other programs and opening web addresses. No shell is ever involved: every argument
// reaches the started program exactly as given, so no text can turn into a command.

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "core/util/basics/Result.h"
#include "core/util/files/Stream.h"
#include "core/util/programs/ProgramFile.h"

// A program this process started. The holder can wait for it, signal it and end it; a handle
// that is dropped while the program runs lets it run on and reaps it in the background when it
// ends, so it never lingers as a zombie. A program started in a process group of its own is
// signalled and killed with the whole group, all it started among them; whatever of its group
// still runs when it is reaped, however it ended and whoever reaps it, is killed first.
class TChildProcess {
  public:
    TChildProcess() = default;
    explicit TChildProcess(pid_t Pid, bool OwnGroup = false);
    ~TChildProcess();
    TChildProcess(TChildProcess&& Other) noexcept;
    TChildProcess& operator=(TChildProcess&& Other) noexcept;
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    pid_t Pid() const { return FPid; }
    // Started and not yet reaped (it may have ended and wait for its reaping).
    bool Started() const { return FPid > 0; }
    // Whether it has ended, reaping it when it has. A handle that never started has ended.
    bool Ended();
    // Waits up to Timeout for the end; true when it has ended.
    bool WaitFor(std::chrono::milliseconds Timeout);
    // A descriptor that becomes readable when the program ends, or -1 where the system offers
    // none (callers then look at Ended() now and then). Stays the handle's until the reaping.
    int EndFd() const { return FEndFd; }
    void Signal(int Number) const;
    // Waits up to Grace for the program to end on its own, then kills it; it is reaped either
    // way.
    void End(std::chrono::milliseconds Grace);
    // The exit status as a shell gives it (128 + the signal for a killed program); -1 while it
    // has not ended.
    int ExitStatus() const { return FStatus; }
    // Lets the program run on, to be reaped in the background.
    void Detach();
    // A way out that a signal cuts short ends the program too, and its group with it
    // (AddProgramToEndAtEnd), as long as this handle holds it; it is forgotten there before it is
    // reaped or detached. Does nothing where the system offers no process descriptor.
    void EndWithThisProcess();

  private:
    void Reset();
    void ForgetAtEnd();
    pid_t FPid = -1;
    int FEndFd = -1;
    int FStatus = -1;
    bool FEndsWithThisProcess = false;
    bool FOwnGroup = false;
};

struct TProgramStart {
    std::string Folder;                                           // empty: the program's folder
    std::vector<std::pair<std::string, std::string>> Environment; // set or replaced for it alone
    // In a process group of its own, so that what it starts ends with it (TChildProcess). A
    // terminal's Ctrl+C then reaches only the process that started it, which has to end it.
    bool OwnGroup = false;
    // Descriptors of this process the program gets open under the same numbers, so that it reads
    // the very files this process opened (through DescriptorPath), whatever their names lead to
    // by then. They stay this process's: they must be open until the program has been started.
    std::vector<int> PassedOn;
    // The termination signals (SIGHUP, SIGINT, SIGTERM) this process ignores stay ignored in it,
    // as they would in this process's place; every other signal starts at its default.
    bool KeepIgnoredTermination = false;
};

// Starts the program file with the given arguments, with this process's environment and
// Options' changes, in the program's own folder unless Options name another (give one for a
// program from a descriptor). A program from a descriptor is started from that descriptor, which
// it keeps open, as it keeps those Options pass on; the others' descriptors close as it starts.
// Returns as soon as the program has been started. Fails with an error text when the program
// cannot be started (missing, not executable, not a regular file, on a file system that runs no
// programs).
TResult<TChildProcess> RunProgram(const TProgramFile& program,
                                  const std::vector<std::string>& arguments,
                                  const TProgramStart& Options = {});

// A program held in an anonymous file in memory, so that it can run where no folder at hand
// allows running programs. Program() starts it from its descriptor while the image lives.
class TProgramImage {
  public:
    // An empty image to write; Name shows in the system's lists of open files. Fails where the
    // system has no anonymous files.
    static TResult<TProgramImage> Create(const std::string& Name);
    // Where the program's bytes go, before Finish.
    TStream& Writer();
    // Ends the writing: a file still open for writing cannot run.
    TStatus Finish();
    ~TProgramImage();
    TProgramImage(TProgramImage&& Other) noexcept;
    TProgramImage& operator=(TProgramImage&& Other) noexcept;
    TProgramImage(const TProgramImage&) = delete;
    TProgramImage& operator=(const TProgramImage&) = delete;

    TProgramFile Program() const { return TProgramFile::OpenAs(FFd); }

  private:
    explicit TProgramImage(int Fd);
    void Close();
    int FFd = -1;
    std::unique_ptr<TStream> FWriter;
};

// Code this process writes out to start or load: held in memory where the system allows, else
// in a file of the private temporary folder (mode 0700) named from Name, which goes with the
// value. Running it needs no folder that allows programs to run, unless the system refuses
// programs in memory.
class TWrittenProgram {
  public:
    // Fill writes the bytes into the stream it is given and says whether all went in.
    static TResult<TWrittenProgram> Write(const std::string& Name,
                                          const std::function<bool(TStream&)>& Fill);
    TWrittenProgram() = default;
    ~TWrittenProgram();
    TWrittenProgram(TWrittenProgram&& Other) noexcept;
    TWrittenProgram& operator=(TWrittenProgram&& Other) noexcept;
    TWrittenProgram(const TWrittenProgram&) = delete;
    TWrittenProgram& operator=(const TWrittenProgram&) = delete;

    // What to start, or load from its Path(); none when nothing was written.
    TProgramFile Program() const;

  private:
    void Remove();
    std::unique_ptr<TProgramImage> FImage;
    std::string FFile;
};

// Hands a web address to the desktop's opener (xdg-open, found along PATH) as its one argument.
// Succeeds when the opener has been started; whether a browser then shows the page is up to the
// desktop.
TStatus OpenUrl(const std::string& address);

/*
 * Tests starting programs through RunProgram, OpenUrl and TWrittenProgram by running small shell
 * scripts written into a TTestFolder and checking what they leave behind. The recorder script
 * writes its working folder and arguments to out.txt, which a test polls for with WaitFor and
 * reads with ReadLines. ChildCount scans /proc so each test can confirm that the processes it
 * started were also reaped, not left as zombies. TPathOverride swaps PATH for one scope so OpenUrl
 * finds a fake opener. Tests that end children drive TChildProcess directly: WaitFor with a short
 * limit, then End with a grace, then ExitStatus.
 */
#include "core/util/programs/RunProgram.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"
#include "core/util/text/Strings.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Writes an executable script that records its working folder and its arguments, one per line,
// into "out.txt" beside it. The record appears at once (renamed into place) so a reader never
// sees half of it.
std::string WriteRecorder(const TTestFolder& folder, const std::string& name) {
    // pwd gives the folder the program was started in, and printf '%s\n' "$@" prints each argument
    // on its own line exactly as received, so an empty argument shows as an empty line.
    const std::string path = folder.Write(name, "#!/bin/sh\n"
                                                "{ pwd; printf '%s\\n' \"$@\"; } > \"$0.tmp\"\n"
                                                "mv \"$0.tmp\" \"$(dirname \"$0\")/out.txt\"\n");
    ::chmod(path.c_str(), 0700);
    return path;
}

// The started programs finish within moments; the limit only keeps a broken build from hanging.
bool WaitFor(const std::function<bool()>& done) {
    // Polls every 10 ms until done() holds and returns false once now plus KPatience has passed,
    // so a failing check reports instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + KPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Lines come back without their newline; a missing file gives an empty list.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Processes whose parent is this process, zombies included.
int ChildCount() {
    int count = 0;
    DIR* proc = ::opendir("/proc");
    // Each /proc entry is tried as a process; entries without a stat file fail the getline below
    // and are skipped.
    while (const dirent* entry = proc ? ::readdir(proc) : nullptr) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string text;
        if (!std::getline(stat, text) || text.rfind(')') == std::string::npos)
            continue;
        // The name in parentheses may itself hold spaces or ')', so fields are read after the last
        // ')': the state letter, then the parent's pid. For example "42 (a) b) S 1000 ..." gives
        // state S and parent 1000.
        std::istringstream fields(text.substr(text.rfind(')') + 1));
        char state = 0;
        int parent = 0;
        fields >> state >> parent;
        // A zombie keeps its parent until it is reaped, so the count stays above zero while any
        // child has not been waited for.
        count += parent == ::getpid();
    }
    if (proc)
        ::closedir(proc);
    return count;
}

// Sets PATH for its own lifetime and puts the earlier value back when destroyed.
class TPathOverride {
  public:
    explicit TPathOverride(const std::string& path) {
        if (const char* old = std::getenv("PATH"))
            FOld = old;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~TPathOverride() { ::setenv("PATH", FOld.c_str(), 1); }

  private:
    // The PATH in force before; left empty when PATH was unset.
    std::string FOld;
};

// A shell would split or change each of these: a leading slash, a space, both quote kinds, an
// empty string, metacharacters with command substitution, and non-ASCII UTF-8. Getting them back
// verbatim requires them to reach the program as separate arguments with no shell parsing.
const std::vector<std::string> kAwkwardArguments = {
    "/start", "two words", "\"quoted\" and 'single'", "", "$HOME;*|`id`$(touch x)", "Фото 1.jpg"};

} // namespace

TEST(RunProgram, RunProgramStartsInItsFolderWithArgumentsUntouchedAndLeavesNoZombie) {
    TTestFolder folder;
    // The space in the folder name checks that the program path, not only the arguments, arrives
    // intact.
    const std::string program = WriteRecorder(folder, "bin dir/record");
    ASSERT_TRUE(RunProgram(program, kAwkwardArguments).Ok());

    const std::string out = folder.Path() + "bin dir/out.txt";
    // RunProgram returns once the program has started, so the record must be waited for.
    ASSERT_TRUE(WaitFor([&] { return FileExists(out); }));
    // The expected first line is the canonical form of the program's own folder, so the program
    // must have been started with that folder as its working folder.
    std::vector<std::string> expected = {std::filesystem::canonical(folder.Path() + "bin dir")};
    expected.insert(expected.end(), kAwkwardArguments.begin(), kAwkwardArguments.end());
    EXPECT_EQ(ReadLines(out), expected);
    // The result of RunProgram was dropped at once, yet the child must still end up reaped.
    EXPECT_TRUE(WaitFor([] { return ChildCount() == 0; }));
}

TEST(RunProgram, RunProgramReportsWhatCannotStart) {
    TTestFolder folder;
    // Three ways a start fails: no file, a script without execute permission (0600), and a folder.
    const std::string plain = folder.Write("plain", "#!/bin/sh\n");
    ::chmod(plain.c_str(), 0600);
    ::mkdir((folder.Path() + "dir").c_str(), 0700);
    for (const std::string& program : {folder.Path() + "missing", plain, folder.Path() + "dir"}) {
        const auto status = RunProgram(program, {});
        EXPECT_FALSE(status.Ok()) << program;
        // The error text must contain the program path that failed.
        EXPECT_NE(status.Error().find(program), std::string::npos) << status.Error();
    }
}

TEST(RunProgram, OpenUrlHandsTheAddressToTheOpenerAsOneArgument) {
    TTestFolder folder;
    // Named xdg-open so that, with this folder first in PATH, OpenUrl reaches the recorder.
    WriteRecorder(folder, "xdg-open");
    // A space, ampersand, quotes, a semicolon and command substitution would each split or change
    // the address if it passed through a shell.
    const std::string address = "https://example.org/a b?x=1&y=\"2\";$(id)";
    {
        // The override ends with this block, so PATH is restored before the waits below.
        TPathOverride path(folder.Path() + ":" + std::getenv("PATH"));
        ASSERT_TRUE(OpenUrl(address).Ok());
    }
    ASSERT_TRUE(WaitFor([&] { return FileExists(folder.Path() + "out.txt"); }));
    const std::vector<std::string> lines = ReadLines(folder.Path() + "out.txt");
    // The first line is the working folder and the second the address; exactly two lines means the
    // address arrived as one argument.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], address);
    EXPECT_TRUE(WaitFor([] { return ChildCount() == 0; }));

    // With PATH naming only an empty folder no opener can be found, and OpenUrl must report the
    // failure.
    TTestFolder empty;
    TPathOverride path(empty.Path());
    EXPECT_FALSE(OpenUrl(address).Ok());
}

TEST(RunProgram, AChildThatDoesNotEndIsKilledAfterItsGraceAndReaped) {
    TTestFolder folder;
    // exec replaces the shell with sleep, so the child's pid is the sleeping process itself.
    const std::string sleeper = folder.Write("sleeper", "#!/bin/sh\nexec sleep 30\n");
    ::chmod(sleeper.c_str(), 0700);
    // Once running and once stopped with SIGSTOP; a stopped child cannot end by itself within the
    // grace, and End must still kill and reap it.
    for (const bool stopped : {false, true}) {
        auto started = RunProgram(sleeper, {});
        ASSERT_TRUE(started.Ok()) << started.Error();
        TChildProcess child = std::move(*started);
        if (stopped)
            child.Signal(SIGSTOP);
        // The sleep lasts far longer than 50 ms, so WaitFor must time out.
        EXPECT_FALSE(child.WaitFor(std::chrono::milliseconds(50)));
        child.End(std::chrono::milliseconds(100));
        // A death by signal is reported as 128 plus the signal number.
        EXPECT_EQ(child.ExitStatus(), 128 + SIGKILL);
        EXPECT_TRUE(child.Ended());
    }
    EXPECT_TRUE(WaitFor([] { return ChildCount() == 0; }));
}

// A program of its own group takes what it started along when it is ended, whether it overran its
// grace waiting for that or ended in time and left it running, and also when its end was found
// (and it was reaped) before.
TEST(RunProgram, AProgramOfItsOwnGroupEndsWithAllItStarted) {
    TTestFolder folder;
    // Each case gives the script's name, the text after the helper starts, the status End must
    // report, and whether the script's end is seen before End is called.
    const struct {
        std::string Name;
        std::string Tail;
        int Status;
        bool FoundEnded;
    } cases[] = {{"waits", "wait\n", 128 + SIGKILL, false},
                 {"leaves", "", 0, false},
                 {"found ended", "", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string pidFile = folder.Path() + c.Name + ".pid";
        const std::string script =
            folder.Write(c.Name, "#!/bin/sh\nsleep 30 &\necho $! > '" + pidFile + ".tmp'\nmv '" +
                                     pidFile + ".tmp' '" + pidFile + "'\n" + c.Tail);
        ::chmod(script.c_str(), 0700);
        TProgramStart start;
        // With OwnGroup the background sleep must end along with the script, as the check on
        // helper below expects.
        start.OwnGroup = true;
        auto started = RunProgram(script, {}, start);
        ASSERT_TRUE(started.Ok()) << started.Error();
        ASSERT_TRUE(WaitFor([&] { return FileExists(pidFile); }));
        const pid_t helper = pid_t(std::stol(ReadLines(pidFile).at(0)));
        if (c.FoundEnded)
            ASSERT_TRUE(WaitFor([&] { return started->Ended(); }));
        started->End(std::chrono::milliseconds(300));
        EXPECT_EQ(started->ExitStatus(), c.Status);
        // The helper's pid no longer running shows the whole group was ended, not only the script.
        EXPECT_TRUE(WaitFor([&] { return !ProcessRuns(helper); }));
    }
}

TEST(RunProgram, AWrittenProgramRunsFromMemoryAndArrivesWhole) {
    // The bytes of /bin/true serve as both the small content and a program that exits with 0.
    const auto program = ReadWholeFile("/bin/true");
    ASSERT_TRUE(program.Ok());
    // Far more than one piece of the copy, so the pieces must join up.
    std::vector<uint8_t> bigBytes(24u << 20);
    for (size_t i = 0; i < bigBytes.size(); ++i)
        bigBytes[i] = uint8_t(i * 7 + i / 4099);
    const std::vector<uint8_t>& small = program.Value();
    const std::vector<uint8_t>& big = bigBytes;
    for (const std::vector<uint8_t>* bytes : {&small, &big}) {
        auto written = TWrittenProgram::Write("test program", [&](TStream& out) {
            return out.WriteExact(bytes->data(), bytes->size());
        });
        ASSERT_TRUE(written.Ok()) << written.Error();
        // The program must come from a descriptor rather than a regular file, yet its Path must
        // still read back byte for byte.
        EXPECT_TRUE(written->Program().FromDescriptor());
        const auto back = ReadWholeFile(written->Program().Path());
        ASSERT_TRUE(back.Ok());
        EXPECT_TRUE(back.Value() == *bytes);
    }
    auto written = TWrittenProgram::Write("true", [&](TStream& out) {
        return out.WriteExact(program.Value().data(), program.Value().size());
    });
    ASSERT_TRUE(written.Ok());
    // Starting the in-memory copy of true and getting status 0 shows the written bytes run as
    // written.
    auto started = RunProgram(written->Program(), {});
    ASSERT_TRUE(started.Ok()) << started.Error();
    EXPECT_TRUE(started->WaitFor(KPatience));
    EXPECT_EQ(started->ExitStatus(), 0);
}

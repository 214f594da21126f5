// The tools writing into a folder other users write to as well, a sticky world-writable one as
// /tmp is: what another user puts there is never written through, never removed and never taken
// for the tool's own record, and a link to an output is followed only as the system follows it.
// Another user's part is played by "nobody", as whom only root can act; without root those parts
// are skipped, saying so.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/imaging/pictures/PngWriter.h"
#include "core/model/ShowBuilder.h"
#include "core/util/files/Stream.h"
#include "core/util/process/ProgramRole.h"
#include "tests/TestSupport.h"
#include "tools/common/ToolCommon.h"
#include "tools/common/tests/ToolRun.h"

namespace {

namespace fs = std::filesystem;

const char* const KNoSecondUser =
    "acting as a second user needs root, the user nobody and test folders nobody reaches";

struct TOtherUser {
    uid_t Uid = 0;
    gid_t Gid = 0;
};

// Does Act as the other user, in a process of its own; true when all of it succeeded.
bool AsOtherUser(const TOtherUser& User, const std::function<bool()>& Act) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(::setgroups(0, nullptr) == 0 && ::setgid(User.Gid) == 0 &&
                        ::setuid(User.Uid) == 0 && Act()
                    ? 0
                    : 1);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Nobody, when the test may act as that user and that user reaches the test folders.
std::optional<TOtherUser> OtherUser() {
    const passwd* user = ::getpwnam("nobody");
    if (::geteuid() != 0 || !user || user->pw_uid == 0)
        return std::nullopt;
    const TOtherUser other{user->pw_uid, user->pw_gid};
    TTestFolder probe;
    if (::chmod(probe.Path().c_str(), 0755) != 0 ||
        !AsOtherUser(other, [&] { return ::access(probe.Path().c_str(), X_OK) == 0; }))
        return std::nullopt;
    return other;
}

bool WriteAs(const std::string& Path, const std::string& Text, mode_t Mode) {
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL, Mode);
    const bool written = fd >= 0 && ::write(fd, Text.data(), Text.size()) == ssize_t(Text.size()) &&
                         ::fchmod(fd, Mode) == 0;
    if (fd >= 0)
        ::close(fd);
    return written;
}

std::string Content(const std::string& Path) {
    const auto bytes = ReadWholeFile(Path);
    return bytes ? std::string(bytes.Value().begin(), bytes.Value().end()) : "(unreadable)";
}

struct TLook {
    bool Link = false;
    uid_t Owner = 0;
    bool operator==(const TLook&) const = default;
};

std::optional<TLook> LookAt(const std::string& Path) {
    struct stat st {};
    if (::lstat(Path.c_str(), &st) != 0)
        return std::nullopt;
    return TLook{S_ISLNK(st.st_mode), st.st_uid};
}

// A folder as /tmp is: every user may add to it, and each one's entries are theirs alone. Beside
// it, the user's own files: the pictures a run reads and one the user keeps.
struct TSharedFolder {
    TTestFolder Root;
    std::string Path; // named without a trailing "/", as people name it
    std::string Precious, From, To;

    TSharedFolder() {
        EXPECT_EQ(::chmod(Root.Path().c_str(), 0755), 0);
        Path = Root.Path() + "shared";
        EXPECT_TRUE(fs::create_directory(Path));
        EXPECT_EQ(::chmod(Path.c_str(), 01777), 0);
        Precious = Root.Write("home/precious.txt", "the user's only copy");
        TBitmap32 picture;
        EXPECT_TRUE(picture.SetSize(8, 8));
        picture.Clear(Color32(200, 30, 30));
        From = Root.Path() + "home/from.png";
        EXPECT_TRUE(WritePng(From, picture));
        picture.Clear(Color32(20, 40, 220));
        To = Root.Path() + "home/to.png";
        EXPECT_TRUE(WritePng(To, picture));
    }
    std::string In(const std::string& Name) const { return Path + "/" + Name; }
    std::string Record() const { return In(TNumberedOutput::RecordName("transitionframes")); }
    TToolRun Frames(const std::string& Every = "1000") const {
        return RunToolProgram({TRANSITIONFRAMES_PROGRAM, "--from", From, "--to", To, "--width",
                               "64", "--height", "32", "--every", Every, "--out", Path},
                              Root.Path() + "output.txt");
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Between the run's look at the folder and its writing, the other user takes a picture's name:
// the run fails naming it, writes nothing through it and leaves it as it is, and nothing outside
// the folder changes.
TEST(SharedFolder, ANameTakenWhileARunWritesIsNeitherWrittenThroughNorRemoved) {
    const auto other = OtherUser();
    if (!other)
        GTEST_SKIP() << KNoSecondUser;
    struct Case {
        const char* What;
        std::function<bool(const TSharedFolder&)> Take; // as the other user
        const char* Taker;
        bool Link;
    };
    const Case cases[] = {
        {"a link to the user's file",
         [](const TSharedFolder& f) {
             return ::symlink(f.Precious.c_str(), f.In("0050.png").c_str()) == 0;
         },
         "a link", true},
        {"a link into folders not there",
         [](const TSharedFolder& f) {
             return ::symlink((f.Root.Path() + "made/deeper/0050.png").c_str(),
                              f.In("0050.png").c_str()) == 0;
         },
         "a link", true},
        {"a file of the other user's",
         [](const TSharedFolder& f) { return WriteAs(f.In("0050.png"), "theirs", 0666); },
         "another user's file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TSharedFolder f;
        {
            TNumberedOutput out;
            ASSERT_TRUE(out.Open(f.Path, "transitionframes"));
            ASSERT_TRUE(out.Write(49, "first", 5));
            ASSERT_TRUE(AsOtherUser(*other, [&] { return c.Take(f); }));
            const TStatus written = out.Write(50, "second", 6);
            ASSERT_FALSE(written);
            EXPECT_EQ(written.Error(),
                      fmt::format("cannot write {:?}: {} took its name while the run wrote; "
                                  "nothing was written through it",
                                  f.In("0050.png"), c.Taker));
        }
        EXPECT_EQ(Content(f.Precious), "the user's only copy");
        EXPECT_FALSE(fs::exists(f.Root.Path() + "made"));
        // The run's picture and record went with the failed run; the other user's name stays.
        EXPECT_EQ(f.Names(), std::vector<std::string>{"0050.png"});
        EXPECT_EQ(LookAt(f.In("0050.png")), (TLook{c.Link, other->Uid}));
    }
}

// Links the other user planted before a run, where the run is to write, are refused, naming
// them, and nothing is written through them.
TEST(SharedFolder, LinksPlantedBeforeARunAreRefused) {
    const auto other = OtherUser();
    if (!other)
        GTEST_SKIP() << KNoSecondUser;
    TSharedFolder f;
    ASSERT_TRUE(AsOtherUser(*other, [&] {
        for (int i = 50; i <= 60; ++i)
            if (::symlink(f.Precious.c_str(), f.In(fmt::format("{:04}.png", i)).c_str()) != 0)
                return false;
        return true;
    }));
    const TToolRun run = f.Frames("1");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Output,
              fmt::format("transitionframes: {:?} holds numbered pictures no run of "
                          "transitionframes wrote (\"0050.png\", \"0051.png\", \"0052.png\", "
                          "\"0053.png\", \"0054.png\" and 6 more): move them away or write to "
                          "another folder\n",
                          f.Path));
    EXPECT_EQ(Content(f.Precious), "the user's only copy");
    EXPECT_EQ(f.Names().size(), 11u);
}

// A record counts only when it is a regular file of the user's that no one else may write: any
// other is refused in one line naming it, before anything is removed by it, and stays as it is.
TEST(SharedFolder, OnlyTheUsersOwnRecordCounts) {
    const auto other = OtherUser();
    struct Case {
        const char* What;
        bool ByOther; // the record is made by the other user
        std::function<bool(const TSharedFolder&)> Make;
        std::string Refusal; // after "transitionframes: ", {record} for the record's name
    };
    const std::string keeps = ": transitionframes keeps its record as a file of yours that no one "
                              "else may write; remove it or write to another folder";
    const Case cases[] = {
        {"another user's record that anyone may write", true,
         [](const TSharedFolder& f) { return WriteAs(f.Record(), "0007.png\n", 0666); },
         "the record {record} belongs to another user" + keeps},
        {"another user's record", true,
         [](const TSharedFolder& f) { return WriteAs(f.Record(), "0007.png\n", 0644); },
         "the record {record} belongs to another user" + keeps},
        {"a link to a record of the user's", true,
         [](const TSharedFolder& f) {
             return ::symlink((f.Root.Path() + "home/record.txt").c_str(), f.Record().c_str()) == 0;
         },
         "the record {record} is a link" + keeps},
        {"a named pipe", true,
         [](const TSharedFolder& f) { return ::mkfifo(f.Record().c_str(), 0666) == 0; },
         "the record {record} is not a regular file" + keeps},
        {"a second name of a file of the user's, planted where the system lets others link to it",
         false,
         [](const TSharedFolder& f) {
             return ::link((f.Root.Path() + "home/record.txt").c_str(), f.Record().c_str()) == 0;
         },
         "the record {record} has other names" + keeps},
        {"the user's record that anyone may write", false,
         [](const TSharedFolder& f) { return WriteAs(f.Record(), "0007.png\n", 0666); },
         "the record {record} may be written by others" + keeps},
    };
    bool skipped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.ByOther && !other) {
            skipped = true;
            continue;
        }
        TSharedFolder f;
        f.Root.Write("home/record.txt", "0007.png\n");
        // The user's own picture, which no run of the tool wrote.
        f.Root.Write("shared/0007.png", "the user's own picture");
        ASSERT_TRUE(c.ByOther ? AsOtherUser(*other, [&] { return c.Make(f); }) : c.Make(f));
        const auto record = LookAt(f.Record());
        const std::string recorded = fs::is_regular_file(f.Record()) ? Content(f.Record()) : "";
        const TToolRun run = f.Frames();
        EXPECT_EQ(run.ExitCode, 1);
        std::string refusal = "transitionframes: " + c.Refusal + "\n";
        refusal.replace(refusal.find("{record}"), 8, fmt::format("{:?}", f.Record()));
        EXPECT_EQ(run.Output, refusal);
        EXPECT_EQ(Content(f.In("0007.png")), "the user's own picture");
        EXPECT_EQ(LookAt(f.Record()), record);
        if (!recorded.empty())
            EXPECT_EQ(Content(f.Record()), recorded);
        EXPECT_EQ(Content(f.Root.Path() + "home/record.txt"), "0007.png\n");
    }
    // The user's own record goes by its pictures only while they are the user's own: one the
    // other user put in place of a recorded picture is refused, named, and stays.
    if (other) {
        TSharedFolder f;
        f.Root.Write("shared/0007.png", "an earlier run's picture");
        ASSERT_TRUE(WriteAs(f.Record(), "0007.png\n0008.png\n", 0644));
        ASSERT_TRUE(AsOtherUser(*other, [&] { return WriteAs(f.In("0008.png"), "theirs", 0666); }));
        const TToolRun run = f.Frames();
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Output,
                  fmt::format("transitionframes: {:?} holds numbered pictures no run of "
                              "transitionframes wrote (\"0008.png\"): move them away or write to "
                              "another folder\n",
                              f.Path));
        EXPECT_EQ(Content(f.In("0008.png")), "theirs");
    }
    if (skipped || !other)
        GTEST_SKIP() << "the cases of another user's record were left out: " << KNoSecondUser;
}

// A record is never read whole: one larger than any run writes is refused in one line, whatever
// it claims to hold; one as large as a run may write is taken.
TEST(SharedFolder, ARecordLargerThanARunWritesIsRefusedUnread) {
    const struct {
        int64_t Size;
        bool Refused;
    } cases[] = {
        {TNumberedOutput::KMaxRecordBytes, false},
        {TNumberedOutput::KMaxRecordBytes + 1, true},
        {int64_t(600) << 20, true},
        {int64_t(2) << 30, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Size);
        TSharedFolder f;
        f.Root.Write("shared/0000.png", "an earlier run's picture");
        ASSERT_TRUE(WriteAs(f.Record(), "0000.png\n", 0644));
        // Sparse: it costs no disk.
        fs::resize_file(f.Record(), uintmax_t(c.Size));
        const TToolRun run = f.Frames();
        if (!c.Refused) {
            EXPECT_EQ(run.ExitCode, 0) << run.Output;
            EXPECT_EQ(Content(f.Record()), "0000.png\n0254.png\n");
            continue;
        }
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Output,
                  fmt::format("transitionframes: the record {:?} is {} bytes, more than the {} a "
                              "run writes at most: transitionframes keeps its record as a file of "
                              "yours that no one else may write; remove it or write to another "
                              "folder\n",
                              f.Record(), c.Size, TNumberedOutput::KMaxRecordBytes));
        EXPECT_EQ(Content(f.In("0000.png")), "an earlier run's picture");
        EXPECT_EQ(fs::file_size(f.Record()), uintmax_t(c.Size));
    }
}

// The inputs of the tools that write a file, in the user's home beside the shared folder.
struct TToolInputs {
    std::string Player, Renderer, Project, Design;
    explicit TToolInputs(const TSharedFolder& f) {
        const std::vector<uint8_t> project = OneSlideProject();
        EXPECT_FALSE(project.empty());
        Player = f.Root.Write("home/player", "PLAYER " + ProgramRoleText("player"));
        Renderer = f.Root.Write("home/framefeeder", "RENDERER " + ProgramRoleText("renderer"));
        Project = f.Root.Write("home/project.xml", project);
        fs::copy(fs::path(EXAMPLE_DESIGN).parent_path(), f.Root.Path() + "home/design");
        Design = f.Root.Path() + "home/design/" + fs::path(EXAMPLE_DESIGN).filename().string();
    }
};

// A folder the other user made for everyone to write to, without the sticky bit.
bool MakeOpenFolder(const std::string& Path, const TOtherUser& Other) {
    return ::mkdir(Path.c_str(), 0700) == 0 && ::chown(Path.c_str(), Other.Uid, Other.Gid) == 0 &&
           AsOtherUser(Other, [&] { return ::chmod(Path.c_str(), 0777) == 0; });
}

// A link of the user's own named as a tool's output file is followed as the system follows it:
// one to a file not yet there makes that file but no folder on the way. A link another user
// made is never followed, in a sticky folder as /tmp is and in a folder that user made for
// everyone to write (no sticky bit, where the system's own protection does not hold): the run
// fails naming it, and the user's file it leads to stays as it was.
TEST(SharedFolder, AnOutputLinkIsFollowedOnlyWhenItIsTheUsersOwn) {
    TSharedFolder f;
    const TToolInputs in(f);
    const std::string &player = in.Player, &renderer = in.Renderer, &projectFile = in.Project,
                      &design = in.Design;
    const auto mkshow = [&](const std::string& Out) {
        return std::vector<std::string>{MKSHOW_PROGRAM, "-o",     Out,         "--player", player,
                                        "--renderer",   renderer, "--project", projectFile};
    };
    const auto drawdesign = [&](const std::string& Out) {
        return std::vector<std::string>{DRAWDESIGN_PROGRAM, design, "--out", Out};
    };
    const auto drawstoryboard = [&](const std::string& Out) {
        return std::vector<std::string>{
            DRAWSTORYBOARD_PROGRAM, projectFile, "--width", "300", "--out", Out};
    };
    using TCommand = std::function<std::vector<std::string>(const std::string&)>;
    const std::pair<const char*, TCommand> tools[] = {
        {"mkshow", mkshow}, {"drawdesign", drawdesign}, {"drawstoryboard", drawstoryboard}};
    for (const auto& [tool, command] : tools) {
        SCOPED_TRACE(tool);
        // The user's own links: one into folders that are not there fails and makes none.
        const std::string nowhere = f.Root.Path() + fmt::format("home/{}-nowhere", tool);
        ASSERT_EQ(::symlink((f.Root.Path() + "none/deeper/out").c_str(), nowhere.c_str()), 0);
        TToolRun run = RunToolProgram(command(nowhere), f.Root.Path() + "output.txt");
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Output.find("No such file or directory"), std::string::npos) << run.Output;
        EXPECT_FALSE(fs::exists(f.Root.Path() + "none"));
        // One to a file not yet there makes it and stays a link.
        const std::string later = f.Root.Path() + fmt::format("home/{}-later", tool);
        const std::string made = f.Root.Path() + fmt::format("home/{}-made", tool);
        ASSERT_EQ(::symlink(made.c_str(), later.c_str()), 0);
        run = RunToolProgram(command(later), f.Root.Path() + "output.txt");
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_TRUE(fs::is_symlink(later));
        EXPECT_TRUE(fs::is_regular_file(made));
    }
    const auto other = OtherUser();
    if (!other)
        GTEST_SKIP() << KNoSecondUser;
    // The other user's folder, which everyone may write to.
    const std::string open = f.Root.Path() + "open";
    ASSERT_TRUE(MakeOpenFolder(open, *other));
    // mkdemoshow writes a folder's files: FOLDER/mkshow.args is the one the other user took.
    const auto mkdemoshow = [&](const std::string& Out) {
        return std::vector<std::string>{MKDEMOSHOW_PROGRAM, fs::path(Out).parent_path().string(),
                                        "2"};
    };
    const std::string home = f.Root.Path() + "home";
    for (const std::string& folder : {f.Path, open}) {
        for (const auto& [tool, command] :
             {tools[0], tools[1], tools[2],
              std::pair<const char*, TCommand>("mkdemoshow", mkdemoshow)}) {
            const bool demo = std::string_view(tool) == "mkdemoshow";
            // The output itself a link to the user's file, or a folder on its way one to the
            // user's folder.
            const std::string planted = folder + fmt::format("/{}-out", tool);
            const std::string out = demo ? folder + "/mkshow.args" : planted;
            const std::string through = folder + fmt::format("/{}-home", tool);
            const struct {
                std::string Out, Link, Leads, Named;
            } cases[] = {
                {out, out, f.Precious, "it is"},
                {through + "/precious.txt", through, home, fmt::format("{:?} is", through)},
            };
            for (const auto& c : cases) {
                if (demo && c.Out != out)
                    continue;
                SCOPED_TRACE(fmt::format("{} {}", tool, c.Out));
                ASSERT_TRUE(AsOtherUser(
                    *other, [&] { return ::symlink(c.Leads.c_str(), c.Link.c_str()) == 0; }));
                const TToolRun run = RunToolProgram(command(c.Out), f.Root.Path() + "output.txt");
                EXPECT_EQ(run.ExitCode, 1);
                // The first line: a checked build's leak check may tell of its suppressions.
                EXPECT_EQ(run.Output.substr(0, run.Output.find('\n') + 1),
                          fmt::format("{}: cannot write {:?}: {} another user's link, which is "
                                      "not followed\n",
                                      tool, c.Out, c.Named));
                EXPECT_EQ(Content(f.Precious), "the user's only copy");
                EXPECT_TRUE(fs::is_symlink(c.Link));
                EXPECT_EQ(fs::remove(c.Link), true);
            }
        }
        // Nothing the runs made stays in the folder.
        EXPECT_TRUE(fs::is_empty(folder));
    }
}

// When it was last changed, to the nanosecond: a folder made in it and removed again shows.
std::optional<timespec> ChangedAt(const std::string& Path) {
    struct stat st {};
    if (::stat(Path.c_str(), &st) != 0)
        return std::nullopt;
    return st.st_mtim;
}

// Another user's link on the way to an output whose folders are not there yet: the run fails
// naming the link, and no folder is made where it leads, not even for a moment (the folder it
// leads to is never changed), in a sticky folder as /tmp is and in a folder that user made for
// everyone to write.
TEST(SharedFolder, NoFolderIsMadeWhereAnotherUsersLinkLeads) {
    const auto other = OtherUser();
    if (!other)
        GTEST_SKIP() << KNoSecondUser;
    TSharedFolder f;
    const TToolInputs in(f);
    const std::string &player = in.Player, &renderer = in.Renderer, &projectFile = in.Project,
                      &design = in.Design;
    const std::string home = f.Root.Path() + "home";
    const std::string open = f.Root.Path() + "open";
    ASSERT_TRUE(MakeOpenFolder(open, *other));
    // Each tool, its output (a file, or the folder it fills) under Folder.
    using TCommand = std::function<std::vector<std::string>(const std::string& Folder)>;
    const std::pair<const char*, TCommand> tools[] = {
        {"mkshow",
         [&](const std::string& Folder) {
             return std::vector<std::string>{MKSHOW_PROGRAM, "-o",        Folder + "/out.show",
                                             "--player",     player,      "--renderer",
                                             renderer,       "--project", projectFile};
         }},
        {"drawdesign",
         [&](const std::string& Folder) {
             return std::vector<std::string>{DRAWDESIGN_PROGRAM, design, "--out",
                                             Folder + "/out.png"};
         }},
        {"drawstoryboard",
         [&](const std::string& Folder) {
             return std::vector<std::string>{
                 DRAWSTORYBOARD_PROGRAM, projectFile, "--width", "300", "--out",
                 Folder + "/out.png"};
         }},
        {"mkdemoshow",
         [&](const std::string& Folder) {
             return std::vector<std::string>{MKDEMOSHOW_PROGRAM, Folder + "/demo", "2"};
         }},
        {"transitionframes",
         [&](const std::string& Folder) {
             return std::vector<std::string>{TRANSITIONFRAMES_PROGRAM,
                                             "--from",
                                             f.From,
                                             "--to",
                                             f.To,
                                             "--width",
                                             "8",
                                             "--height",
                                             "8",
                                             "--out",
                                             Folder + "/frames"};
         }},
    };
    for (const std::string& folder : {f.Path, open})
        for (const auto& [tool, command] : tools) {
            SCOPED_TRACE(fmt::format("{} in {}", tool, folder));
            const std::string through = folder + fmt::format("/{}-home", tool);
            ASSERT_TRUE(
                AsOtherUser(*other, [&] { return ::symlink(home.c_str(), through.c_str()) == 0; }));
            const auto before = ChangedAt(home);
            ASSERT_TRUE(before);
            const TToolRun run =
                RunToolProgram(command(through + "/made/deeper"), f.Root.Path() + "output.txt");
            EXPECT_EQ(run.ExitCode, 1);
            const std::string first = run.Output.substr(0, run.Output.find('\n') + 1);
            EXPECT_TRUE(first.starts_with(std::string(tool) + ": cannot ")) << run.Output;
            EXPECT_TRUE(first.ends_with(
                fmt::format("{:?} is another user's link, which is not followed\n", through)))
                << run.Output;
            EXPECT_FALSE(fs::exists(home + "/made"));
            const auto after = ChangedAt(home);
            ASSERT_TRUE(after);
            EXPECT_TRUE(after->tv_sec == before->tv_sec && after->tv_nsec == before->tv_nsec)
                << "a folder was made where the link leads";
            EXPECT_TRUE(fs::remove(through));
        }
}

} // namespace

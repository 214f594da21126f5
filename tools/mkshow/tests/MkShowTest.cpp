#include "tools/mkshow/ShowBuilder.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "core/model/FileArchive.h"
#include "core/util/FileSystem.h"
#include "core/util/Stream.h"
#include "core/util/Strings.h"
#include "tests/TestSupport.h"

extern char** environ;

namespace {

struct TRun {
    int ExitCode = -1;
    std::string Output; // standard output and standard error together
};

TRun RunProgram(const std::vector<std::string>& argv, const std::string& outputFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    TRun run;
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (auto output = ReadWholeFile(outputFile))
        run.Output.assign(output->begin(), output->end());
    return run;
}

// The files of a small show and the options that build it.
struct TShowFixture {
    TTestFolder Folder;
    TShowOptions Options;
    TShowFixture() {
        Options.PlayerPath = Folder.Write("bin/player", "PLAYER-PROGRAM");
        Options.RendererPath = Folder.Write("bin/FrameFeeder", "RENDERER");
        Options.ProjectPath = Folder.Write("show/Show.xml", "<?xml version=\"1.0\"?>");
        Options.LangPath = Folder.Write("lang/Russian.ini", "[Lang]");
        Options.Extra = {{"C:\\Фото\\Лето.JPG", Folder.Write("media/summer.jpg", "JPEG")},
                         {"Music\\Empty.MP3", Folder.Write("media/empty.mp3", "")}};
        Options.OutPath = Out();
        std::filesystem::create_directories(Folder.Path() + "out");
    }
    std::string Out() const { return Folder.Path() + "out/show"; }
    std::vector<std::string> Args() const {
        std::vector<std::string> args = {
            MKSHOW_PROGRAM,      "-o",         Options.OutPath,      "--player",
            Options.PlayerPath,  "--renderer", Options.RendererPath, "--project",
            Options.ProjectPath, "--lang",     Options.LangPath};
        for (const auto& [stored, source] : Options.Extra)
            args.insert(args.end(), {"--add", stored + "=" + source});
        return args;
    }
};

std::vector<uint8_t> Entry(const TFileArchive& archive, const std::string& name) {
    TMemoryStream dest;
    EXPECT_TRUE(archive.GetFileToStream(name, dest)) << name;
    return dest.Bytes();
}

} // namespace

TEST(MkShow, ArgumentsAreReadOrRefusedWithAReason) {
    const std::vector<std::string> good = {"-o",         "out", "--player",  "p",
                                           "--renderer", "r",   "--project", "x.xml",
                                           "--add",      "A=a", "--add",     "b=c=d"};
    auto options = ParseShowArguments(good);
    ASSERT_TRUE(options) << options.Error();
    EXPECT_EQ(options->OutPath, "out");
    EXPECT_EQ(options->LangPath, "");
    const std::vector<std::pair<std::string, std::string>> extra = {{"A", "a"}, {"b", "c=d"}};
    EXPECT_EQ(options->Extra, extra);

    const std::vector<std::vector<std::string>> bad = {
        {},
        {"-o", "out", "--player", "p", "--renderer", "r"},                  // no project
        {"-o", "out", "--player", "p", "--renderer", "r", "--project"},     // no value
        {"-o", "out", "--player", "p", "--renderer", "r", "--project", ""}, // empty value
        {"-o", "out", "--player", "p", "--renderer", "r", "--project", "x", "--x", "1"},
        {"-o", "out", "-o", "out2", "--player", "p", "--renderer", "r", "--project", "x"},
        {"-o", "out", "--player", "p", "--renderer", "r", "--project", "x", "--add", "name"},
        {"-o", "out", "--player", "p", "--renderer", "r", "--project", "x", "--add", "=file"},
        {"-o", "out", "--player", "p", "--renderer", "r", "--project", "x", "--add", "name="},
    };
    for (const auto& args : bad) {
        auto refused = ParseShowArguments(args);
        ASSERT_FALSE(refused) << ::testing::PrintToString(args);
        EXPECT_FALSE(refused.Error().empty());
    }
}

TEST(MkShow, ContainerHoldsProgramThenEntriesInTheirPlaces) {
    TShowFixture show;
    ASSERT_TRUE(BuildShow(show.Options));
    struct stat st {};
    ASSERT_EQ(::stat(show.Out().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    auto bytes = ReadWholeFile(show.Out());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 14), "PLAYER-PROGRAM");

    TFileArchive archive;
    ASSERT_TRUE(archive.LoadFromFile(show.Out()));
    const std::vector<std::string> names = {
        "project.xml", "framefeeder", "", "russian.ini", "c:\\фото\\лето.jpg", "music\\empty.mp3"};
    ASSERT_EQ(archive.Files(), names);
    EXPECT_EQ(archive.Positions()[0].Start, 14);
    EXPECT_EQ(Entry(archive, "project.xml"), Bytes("<?xml version=\"1.0\"?>"));
    EXPECT_EQ(Entry(archive, "FrameFeeder"), Bytes("RENDERER"));
    EXPECT_EQ(Entry(archive, ""), Bytes(""));
    EXPECT_EQ(Entry(archive, "Russian.INI"), Bytes("[Lang]"));
    EXPECT_EQ(Entry(archive, "C:\\ФОТО\\ЛЕТО.jpg"), Bytes("JPEG"));
    EXPECT_EQ(Entry(archive, "music\\empty.mp3"), Bytes(""));

    // Without a language file the added files follow the empty entry directly.
    show.Options.LangPath.clear();
    ASSERT_TRUE(BuildShow(show.Options));
    ASSERT_TRUE(archive.LoadFromFile(show.Out()));
    ASSERT_EQ(archive.Files().size(), 5u);
    EXPECT_EQ(archive.Files()[3], "c:\\фото\\лето.jpg");
}

TEST(MkShow, FailuresExitNonZeroAndLeaveNoOutput) {
    struct Case {
        const char* what;
        std::function<void(TShowFixture&)> spoil;
    };
    const Case cases[] = {
        {"no player", [](TShowFixture& s) { s.Options.PlayerPath += ".missing"; }},
        {"no project", [](TShowFixture& s) { s.Options.ProjectPath += ".missing"; }},
        {"no added file", [](TShowFixture& s) { s.Options.Extra[1].second += ".missing"; }},
        {"added folder",
         [](TShowFixture& s) { s.Options.Extra[0].second = s.Folder.Path() + "bin"; }},
        {"name given twice", [](TShowFixture& s) { s.Options.Extra[1].first = "PROJECT.XML"; }},
        {"no output folder",
         [](TShowFixture& s) { s.Options.OutPath = s.Folder.Path() + "out/none/show"; }},
        {"output is a folder",
         [](TShowFixture& s) { std::filesystem::create_directory(s.Options.OutPath = s.Out()); }},
        {"bad arguments", [](TShowFixture& s) { s.Options.Extra[0].first = ""; }},
    };
    for (const Case& c : cases) {
        TShowFixture show;
        c.spoil(show);
        const TRun run = RunProgram(show.Args(), show.Folder.Path() + "run.log");
        EXPECT_NE(run.ExitCode, 0) << c.what;
        EXPECT_TRUE(StartsWith(run.Output, "mkshow: ")) << c.what << ": " << run.Output;
        EXPECT_FALSE(FileExists(show.Out())) << c.what;
        // Nothing else was left beside the output either.
        size_t left = 0;
        for (const auto& entry : std::filesystem::directory_iterator(show.Folder.Path() + "out"))
            left += entry.path() != show.Out();
        EXPECT_EQ(left, 0u) << c.what;
    }
}

TEST(IndependentReader, AgreesWithTheArchiveOnEveryEntry) {
    TShowFixture show;
    const TRun built = RunProgram(show.Args(), show.Folder.Path() + "build.log");
    ASSERT_EQ(built.ExitCode, 0) << built.Output;
    const TRun listed =
        RunProgram({"python3", READ_CONTAINER_SCRIPT, show.Out()}, show.Folder.Path() + "list");
    ASSERT_EQ(listed.ExitCode, 0) << listed.Output;

    TFileArchive archive;
    ASSERT_TRUE(archive.LoadFromFile(show.Out()));
    std::istringstream lines(listed.Output);
    std::string line;
    size_t i = 0;
    for (; std::getline(lines, line); ++i) {
        ASSERT_LT(i, archive.Files().size()) << line;
        const std::vector<std::string> fields = SplitString(line, '\t');
        ASSERT_EQ(fields.size(), 4u) << line;
        const std::string& name = archive.Files()[i];
        EXPECT_EQ(fields[0], name);
        EXPECT_EQ(fields[1], std::to_string(archive.Positions()[i].Start)) << name;
        EXPECT_EQ(fields[2], std::to_string(archive.Positions()[i].End)) << name;
        const std::string extracted = show.Folder.Write("entry", Entry(archive, name));
        const TRun hashed = RunProgram({"sha256sum", extracted}, show.Folder.Path() + "hash");
        ASSERT_EQ(hashed.ExitCode, 0) << hashed.Output;
        EXPECT_EQ(fields[3], hashed.Output.substr(0, 64)) << name;
    }
    EXPECT_EQ(i, archive.Files().size());
}

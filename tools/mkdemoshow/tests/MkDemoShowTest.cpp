// mkdemoshow as a user runs it: its command line, and the files it writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "core/model/SlideShow.h"
#include "core/util/files/Stream.h"
#include "core/util/text/Strings.h"
#include "core/util/text/TextFile.h"
#include "tests/TestSupport.h"
#include "tools/common/ToolCommon.h"
#include "tools/common/tests/ToolRun.h"

namespace {

TToolRun MkDemoShow(std::vector<std::string> Args, const TTestFolder& Folder) {
    Args.insert(Args.begin(), MKDEMOSHOW_PROGRAM);
    return RunToolProgram(Args, Folder.Path() + "output.txt");
}

TEST(MkDemoShow, ABadCommandLineIsNamedBeforeTheUsage) {
    TTestFolder folder;
    const struct {
        std::vector<std::string> Args;
        std::string Reason;
    } cases[] = {
        {{}, "no FOLDER given"},
        {{"--slides", "3"}, "unknown option \"--slides\""},
        {{"demo", "0"}, "SLIDES needs a whole number from 1 to 10000, not \"0\""},
        {{"demo", "10001"}, "SLIDES needs a whole number from 1 to 10000, not \"10001\""},
        {{"demo", "6x"}, "SLIDES needs a whole number from 1 to 10000, not \"6x\""},
        {{"demo", "6", "extra"}, "one FOLDER and one SLIDES at most, not also \"extra\""},
        {{""}, "the FOLDER's name is empty"},
    };
    // Each case must exit with 2 and begin with "mkdemoshow: ", then the reason, then the usage on
    // the next line.
    for (const auto& c : cases) {
        const TToolRun run = MkDemoShow(c.Args, folder);
        EXPECT_EQ(run.ExitCode, 2) << c.Reason;
        EXPECT_TRUE(StartsWith(run.Output, "mkdemoshow: " + c.Reason + "\nusage: mkdemoshow"))
            << run.Output;
    }
    // None of the refused command lines may leave a demo folder behind.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "demo"));

    // --help after a FOLDER operand is expected to exit with 0 and print the usage alone, with no
    // reason before it.
    const TToolRun help = MkDemoShow({"demo", "--help"}, folder);
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(StartsWith(help.Output, "usage: mkdemoshow FOLDER")) << help.Output;
}

// Every file gets the mode the umask leaves, as any other program's new files do.
TEST(MkDemoShow, WritesItsFilesWithTheModeTheUmaskLeaves) {
    TTestFolder folder;
    // 0666 masked by 027 gives 0640, the mode each listed file is expected to have. The caller's
    // mask is put back right after the run.
    const mode_t umask = ::umask(027);
    const TToolRun run = MkDemoShow({folder.Path() + "demo", "1"}, folder);
    ::umask(umask);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(run.Output, "the demo show of 1 slide written into \"" + folder.Path() + "demo\"\n");
    // One file of each kind: the project, the argument list, the music and the first scene's
    // photo.
    for (const char* name : {"project.xml", "mkshow.args", "music/tune.wav", "photos/scene1.png"}) {
        struct stat st {};
        ASSERT_EQ(::stat((folder.Path() + "demo/" + name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0640u) << name;
    }
}

// The project to start from reads an element a line and loads as the player loads it.
TEST(MkDemoShow, TheProjectToStartFromHoldsAnElementALine) {
    TTestFolder folder;
    const TToolRun run = MkDemoShow({folder.Path() + "demo", "3"}, folder);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const std::string path = folder.Path() + "demo/project.xml";
    auto bytes = ReadWholeFile(path);
    ASSERT_TRUE(bytes);
    const std::vector<std::string> lines = SplitString(DecodeTextFile(*bytes), '\n');
    // With 3 slides the project is expected to run past 50 lines, so the one-element-a-line rule
    // is really exercised.
    EXPECT_GT(lines.size(), 50u);
    for (const std::string& line : lines) {
        size_t opening = 0;
        // Counts each '<' not followed by '/' as an opening. "<a></a>" counts 1 and passes, but
        // "<a><b>" counts 2 and fails. A '<' at the very end compares fewer than two characters,
        // so it also counts.
        for (size_t at = line.find('<'); at != std::string::npos; at = line.find('<', at + 1))
            opening += line.compare(at, 2, "</") != 0;
        EXPECT_LE(opening, 1u) << line;
    }
    TSlideShow show;
    // Loading with the player's own call must give exactly the 3 slides asked for and one music
    // track.
    const TStatus loaded = LoadProjectFile(path, folder.Path() + "demo", show);
    ASSERT_TRUE(loaded) << loaded.Error();
    EXPECT_EQ(show.CountSlides(), 3);
    EXPECT_EQ(show.CountTracks(), 1);
}

// The most slides mkdemoshow writes make a show that mkshow packs and that plays: its renderer
// is handed the whole project and returns the first slide.
TEST(MkDemoShow, TheMostSlidesPackAndPlay) {
    TTestFolder folder;
    const std::string demo = folder.Path() + "demo";
    // 10000 is the largest SLIDES the parser accepts.
    const TToolRun made = MkDemoShow({demo, "10000"}, folder);
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    auto args = ReadWholeFile(demo + "/mkshow.args");
    ASSERT_TRUE(args);
    std::vector<std::string> mkshow = {
        MKSHOW_PROGRAM,     "-o",         folder.Path() + "demo.show", "--player",
        REELRUNNER_PROGRAM, "--renderer", FRAMEFEEDER_PROGRAM};
    // mkshow.args holds one argument a line. Empty lines, such as the one after the final newline,
    // are skipped.
    for (std::string& line : SplitString(std::string(args->begin(), args->end()), '\n'))
        if (!line.empty())
            mkshow.push_back(std::move(line));
    const TToolRun packed = RunToolProgram(mkshow, folder.Path() + "mkshow.txt");
    ASSERT_EQ(packed.ExitCode, 0) << packed.Output;
    EXPECT_EQ(packed.Output,
              "10000 slides and 1 track packed into \"" + folder.Path() + "demo.show\"\n");
    // fetchslides opens the packed show and asks for one picture 64 wide. Its output must hold no
    // line prefixed "fetchslides:".
    const TToolRun played =
        RunToolProgram({FETCHSLIDES_PROGRAM, folder.Path() + "demo.show", "--width", "64",
                        "--count", "1", "--out", folder.Path() + "slides"},
                       folder.Path() + "fetchslides.txt");
    EXPECT_EQ(played.ExitCode, 0) << played.Output;
    EXPECT_EQ(played.Output.find("fetchslides:"), std::string::npos) << played.Output;
    EXPECT_NE(played.Output.find("1 picture fetched into \"" + folder.Path() + "slides\"\n"),
              std::string::npos)
        << played.Output;
}

TEST(MkDemoShow, AFailedRunSaysWhyInOneLine) {
    TTestFolder folder;
    const std::string file = folder.Write("taken", "a file, not a folder");
    // An existing file where FOLDER should be makes the run fail with exit 1 and a "cannot make"
    // message.
    const TToolRun run = MkDemoShow({file}, folder);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(StartsWith(run.Output, "mkdemoshow: cannot make \"" + file + "\": ")) << run.Output;
    // The first newline must be the last character, so the whole message is one line.
    EXPECT_EQ(run.Output.find('\n'), run.Output.size() - 1) << run.Output;

    // A run that fails half-way puts none of its files in place and removes the folders it made;
    // what the user's folder held stays.
    folder.Write("demo/photos/scene1.png", "the user's photo");
    // A folder named project.xml stands where the project file must go, so the run fails after
    // making its folders.
    std::filesystem::create_directories(folder.Path() + "demo/project.xml");
    const TToolRun blocked = MkDemoShow({folder.Path() + "demo"}, folder);
    EXPECT_EQ(blocked.ExitCode, 1) << blocked.Output;
    std::vector<std::string> left;
    // demo and photos existed before the run and stay, while music, made by the run, must be gone.
    // The user's scene1.png must keep its bytes.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path() + "demo"))
        left.push_back(std::filesystem::relative(entry.path(), folder.Path() + "demo"));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"photos", "photos/scene1.png", "project.xml"}))
        << blocked.Output;
    EXPECT_EQ(ReadWholeFile(folder.Path() + "demo/photos/scene1.png").Value(),
              Bytes("the user's photo"));
}

} // namespace

// fetchslides: its arguments, and the program run against show containers whose renderer is
// the framefeeder program: the whole road from a container to picture files.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sys/wait.h>

#include "core/imaging/pictures/tests/PngReadBack.h"
#include "core/model/ShowBuilder.h"
#include "core/model/SlideShow.h"
#include "core/util/files/Stream.h"
#include "core/util/text/Strings.h"
#include "renderer/protocol/RendererProtocol.h"
#include "renderer/tests/RendererTestSupport.h"
#include "renderer/tests/SampleShowChecks.h"
#include "tests/TestSupport.h"
#include "tools/common/ToolCommon.h"
#include "tools/common/tests/ToolRun.h"
#include "tools/fetchslides/FetchSlides.h"

namespace {

TToolRun Fetch(std::vector<std::string> args, const TTestFolder& folder) {
    args.insert(args.begin(), FETCHSLIDES_PROGRAM);
    return RunToolProgram(args, folder.Path() + "output.txt");
}

// A show container of count empty slides; the renderer entry is the given file.
std::string Container(const TTestFolder& folder, int count, TEventEndShow end,
                      const std::string& renderer = FRAMEFEEDER_PROGRAM,
                      TScreenProportion proportion = sp4_3) {
    TSlideShow show;
    show.EventEndShow = end;
    show.SetScreenProportion(proportion);
    for (int i = 0; i < count; ++i)
        show.AddSlide(std::make_unique<TSlide>(&show), false);
    TMemoryStream project;
    EXPECT_TRUE(show.SaveToStream(project, "", smxFileProject));
    TShowOptions options;
    options.OutPath = folder.Path() + "show.bin";
    options.PlayerPath = folder.Write("in/player", "PLAYER");
    options.RendererPath = renderer;
    options.ProjectPath = folder.Write("in/project.xml", project.Bytes());
    EXPECT_TRUE(BuildShow(options));
    return options.OutPath;
}

// The sample show; the renderer entry is the framefeeder program. name may lead into a
// sub-folder.
std::string SampleContainer(const TTestFolder& folder, TEventEndShow end,
                            const std::string& name = "sample") {
    const sampleshow::TSampleShow sample = sampleshow::MakeSampleShow(end);
    return rendertest::BuildContainer(folder, name, sample.ProjectText, FRAMEFEEDER_PROGRAM,
                                      sample.Media);
}

bool IsGreenPng(const std::string& path) {
    const TBitmap32 picture = ReadPng(path);
    if (picture.Width() != KEmptyQueuePictureSize || picture.Height() != KEmptyQueuePictureSize)
        return false;
    for (int y = 0; y < picture.Height(); ++y)
        for (const TColor32 pixel : picture.Row(y))
            if (pixel != KEmptyQueuePictureColor)
                return false;
    return true;
}

// The folder's files but the record of what fetchslides wrote there.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != "written-by-fetchslides.txt")
            names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FetchSlidesArguments, ReadsTheOptions) {
    const auto options = ParseFetchArguments({"--width", "1920", "show.bin", "--opengl", "--count",
                                              "7", "--show-renderer", "--out", "o"});
    ASSERT_TRUE(options) << options.Error();
    EXPECT_TRUE(options.Value().ShowRenderer);
    EXPECT_EQ(options.Value().ContainerPath, "show.bin");
    EXPECT_EQ(options.Value().Width, 1920);
    EXPECT_TRUE(options.Value().OpenGL);
    EXPECT_EQ(options.Value().Count, 7);
    EXPECT_EQ(options.Value().OutDir, "o");

    const auto defaults = ParseFetchArguments({"s", "--width", "64", "--out", "o"});
    ASSERT_TRUE(defaults);
    EXPECT_FALSE(defaults.Value().OpenGL);
    EXPECT_FALSE(defaults.Value().Count);
    EXPECT_FALSE(defaults.Value().ShowRenderer);
}

TEST(FetchSlidesArguments, RefusesWhatItCannotUse) {
    const struct {
        std::vector<std::string> Args;
        std::string Error;
    } cases[] = {
        {{}, "no container given"},
        {{"s", "--out", "o"}, "--width is missing"},
        {{"s", "--width", "64"}, "--out is missing"},
        {{"s", "--width", "0", "--out", "o"},
         "--width needs a whole number of at least 1, not \"0\""},
        {{"s", "--width", "6x", "--out", "o"},
         "--width needs a whole number of at least 1, not \"6x\""},
        {{"s", "--width", "64", "--count", "-1", "--out", "o"},
         "--count needs a whole number of at least 0, not \"-1\""},
        {{"s", "--width", "64", "--width", "32", "--out", "o"}, "--width given twice"},
        {{"s", "--width", "64", "--out"}, "--out needs a value"},
        {{"s", "--show-renderer", "--width", "64", "--out", "o", "--show-renderer"},
         "--show-renderer given twice"},
        {{"s", "t", "--width", "64", "--out", "o"}, "more than one container given: \"t\""},
        {{"s", "--width", "64", "--out", "o", "--gl"}, "unknown option \"--gl\""},
    };
    for (const auto& c : cases) {
        const auto options = ParseFetchArguments(c.Args);
        ASSERT_FALSE(options) << c.Error;
        EXPECT_EQ(options.Error(), c.Error);
    }
}

TEST(FetchSlides, WritesEachPictureAndTheGreenOnesAfterTheShowEnds) {
    // The sample show ends by exit: after its three slides come the green pictures.
    const struct {
        std::vector<std::string> Options;
        int Width;
        bool OpenGL;
        int Green;
    } cases[] = {
        {{"--count", "5"}, 320, false, 2},
        {{}, 240, false, 0}, // one picture per slide, 135 high
        {{"--opengl", "--count", "16"}, 240, true, 1},
        {{"--opengl"}, 320, true, 0},
    };
    TTestFolder shared;
    const std::string container = SampleContainer(shared, eesExit);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << (c.OpenGL ? " OpenGL" : " flat"));
        TTestFolder folder;
        const std::string out = folder.Path() + "pictures/new";
        std::vector<std::string> args = {container, "--width", std::to_string(c.Width), "--out",
                                         out};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const TToolRun run = Fetch(args, folder);
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        const int perSlide = c.OpenGL ? KLayerPictureCount : 1;
        const int shown = sampleshow::KSlideCount * perSlide;
        const std::vector<std::string> names = Listing(out);
        ASSERT_EQ(names.size(), std::size_t(shown + c.Green));
        std::vector<TBitmap32> pictures;
        for (int i = 0; i < shown + c.Green; ++i) {
            const std::string path = out + "/" + names[i];
            EXPECT_EQ(names[i], fmt::format("{:04}.png", i));
            if (i >= shown) {
                EXPECT_TRUE(IsGreenPng(path)) << path;
                continue;
            }
            // An empty picture is a 0-byte file; every other one a PNG.
            const bool empty = std::filesystem::file_size(path) == 0;
            pictures.push_back(empty ? TBitmap32() : ReadPng(path));
            EXPECT_TRUE(empty || !pictures.back().Empty()) << path;
        }
        for (int slide = 0; slide < sampleshow::KSlideCount; ++slide) {
            const std::span<const TBitmap32> ofSlide(pictures.data() + slide * perSlide,
                                                     std::size_t(perSlide));
            if (c.OpenGL)
                sampleshow::ExpectLayerPictures(ofSlide, slide, c.Width);
            else
                sampleshow::ExpectFlatPicture(ofSlide[0], slide, c.Width);
        }
    }
}

// Folder names from old media are often Latin-1 bytes, which are no UTF-8.
TEST(FetchSlides, ContainerInAFolderNamedInLatin1) {
    TTestFolder folder;
    const std::string container = SampleContainer(folder, eesExit, "Fotos von M\xFCller/sample");
    const std::string out = folder.Path() + "out";
    const TToolRun run = Fetch({container, "--width", "320", "--out", out}, folder);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    // The renderer's sanitizer may report on the shared output; fetchslides itself says only what
    // it wrote, the folder's name escaped.
    EXPECT_EQ(run.Output.find("fetchslides:"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find(fmt::format("3 pictures fetched into {:?}\n", out)),
              std::string::npos)
        << run.Output;
    for (int slide = 0; slide < sampleshow::KSlideCount; ++slide)
        sampleshow::ExpectFlatPicture(ReadPng(fmt::format("{}/{:04}.png", out, slide)), slide, 320);
}

// Someone who may write the container's folder renames it away and puts a named pipe in its
// place once fetchslides has checked it, here as the renderer starts: the renderer reads the
// file fetchslides checked, never the pipe, and every picture comes whole.
TEST(FetchSlides, AContainerRenamedToAPipeOnceCheckedIsReadAsChecked) {
    TTestFolder folder;
    const std::string container = folder.Path() + "sample.show";
    const std::string moved = container + ".moved";
    const std::string swapper = folder.Write(
        "swapper", fmt::format("#!/bin/sh\nPATH=/usr/bin:/bin\nmv -- '{}' '{}' && mkfifo -- '{}' "
                               "|| exit 1\nexec '{}' \"$@\"\n",
                               container, moved, container, FRAMEFEEDER_PROGRAM));
    const sampleshow::TSampleShow sample = sampleshow::MakeSampleShow(eesExit);
    ASSERT_EQ(
        rendertest::BuildContainer(folder, "sample", sample.ProjectText, swapper, sample.Media),
        container);
    const std::string out = folder.Path() + "out";
    const TToolRun run =
        Fetch({container, "--width", "320", "--show-renderer", "--out", out}, folder);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(std::filesystem::status(container).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(run.Output.find("Frame Feeder"), std::string::npos) << run.Output;
    for (int slide = 0; slide < sampleshow::KSlideCount; ++slide)
        sampleshow::ExpectFlatPicture(ReadPng(fmt::format("{}/{:04}.png", out, slide)), slide, 320);
}

// A 16:9 output 6016 pixels wide, as a 6K display asks for.
TEST(FetchSlides, PicturesOfA6KDisplay) {
    TTestFolder folder;
    const std::string container = Container(folder, 1, eesExit, FRAMEFEEDER_PROGRAM, sp16_9);
    const std::string out = folder.Path() + "out";
    const TToolRun run = Fetch({container, "--width", "6016", "--out", out}, folder);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const TBitmap32 picture = ReadPng(out + "/0000.png");
    EXPECT_EQ(picture.Width(), 6016);
    EXPECT_EQ(picture.Height(), 3384);
}

TEST(FetchSlides, FailuresSayWhatWentWrongAndLeaveNothing) {
    TTestFolder folder;
    const std::string notArchive = folder.Write("plain.bin", "no archive here, only text");
    TTestFolder emptyShow;
    TTestFolder textRenderer;
    TTestFolder sample;
    const std::string container = Container(sample, 1, eesExit);
    const std::string out = folder.Path() + "new/out";
    const std::string tooLarge = folder.Path() + "large.show"; // only its claim is on the disk
    WriteSparseContainer(tooLarge, Bytes("<?xml"), int64_t{1} << 30);
    const std::string tooWide = "fetchslides: --width {0} asks for pictures of {0} x {1} pixels, "
                                "larger than the renderer can hand over (at most 268435456 "
                                "pixels, 65536 on a side); this show's pictures are at most "
                                "18918 wide";
    const struct {
        std::vector<std::string> Args;
        int Status;
        std::string Message;
    } cases[] = {
        {{folder.Path() + "missing.bin"},
         1,
         "fetchslides: cannot read \"" + folder.Path() +
             "missing.bin\": No such file or directory"},
        {{notArchive}, 1, "fetchslides: \"" + notArchive + "\" holds no show archive"},
        {{tooLarge},
         1,
         "fetchslides: the show's project is too large: it takes 1073741824 bytes, more than "
         "the 536870912 (512 MiB) a project may take"},
        {{Container(emptyShow, 0, eesExit)}, 1, "fetchslides: the show has no slides"},
        {{Container(textRenderer, 2, eesExit, textRenderer.Write("renderer.txt", "not a program")),
          "--show-renderer", "--width", "64"},
         1,
         "fetchslides: cannot start the renderer: "},
        {{container, "--width", "30000"}, 1, fmt::format(fmt::runtime(tooWide), 30000, 22500)},
        {{container, "--width", "100000"}, 1, fmt::format(fmt::runtime(tooWide), 100000, 75000)},
        {{container, "--width", "2147483647"},
         1,
         fmt::format(fmt::runtime(tooWide), 2147483647, 1610612735)},
        {{container, "--count"}, 2, "fetchslides: --count needs a value\nusage: fetchslides"},
        {{container, "--count", "--opengl"}, 2, "fetchslides: --count needs a value\n"},
        {{"--width", "64"}, 2, "fetchslides: no container given\nusage: fetchslides CONTAINER"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.Args;
        if (args.size() == 1)
            args.insert(args.end(), {"--width", "64"});
        args.insert(args.end(), {"--out", out});
        const TToolRun run = Fetch(args, folder);
        EXPECT_EQ(run.ExitCode, c.Status) << run.Output;
        EXPECT_TRUE(run.Output.starts_with(c.Message)) << run.Output;
        EXPECT_FALSE(std::filesystem::exists(folder.Path() + "new")) << run.Output;
    }
    // A folder named with a trailing slash, made by a run that fails, goes whole.
    const TToolRun slash =
        Fetch({Container(textRenderer, 2, eesExit, textRenderer.Path() + "renderer.txt"),
               "--show-renderer", "--width", "64", "--out", folder.Path() + "new/out/"},
              folder);
    EXPECT_EQ(slash.ExitCode, 1) << slash.Output;
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "new")) << slash.Output;

    const TToolRun help = Fetch({"--help"}, folder);
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Output.starts_with("usage: fetchslides CONTAINER")) << help.Output;
}

// Like the player, fetchslides renders with its own renderer: the program a container carries
// runs only when asked for.
TEST(FetchSlides, RunsTheRendererAShowCarriesOnlyWhenAsked) {
    TTestFolder folder;
    const std::string marker = folder.Path() + "ran";
    const std::string carried = folder.Write("carried", "#!/bin/sh\ntouch '" + marker + "'\n");
    const std::string container = Container(folder, 1, eesExit, carried);
    const std::string out = folder.Path() + "out";
    const TToolRun own = Fetch({container, "--width", "64", "--out", out}, folder);
    ASSERT_EQ(own.ExitCode, 0) << own.Output;
    EXPECT_EQ(ReadPng(out + "/0000.png").Width(), 64);
    EXPECT_FALSE(std::filesystem::exists(marker));
    const TToolRun asked =
        Fetch({container, "--width", "64", "--show-renderer", "--out", out}, folder);
    EXPECT_EQ(asked.ExitCode, 1) << asked.Output;
    EXPECT_TRUE(std::filesystem::exists(marker));
}

// A renderer can start a helper of its own and wait for it on its way out, as a checked build's
// leak report does with its symbolizer. One that overruns the grace is killed with all it started:
// nothing of the run is left to write into the output after fetchslides has returned.
TEST(FetchSlides, NothingTheRendererStartedOutlivesTheRun) {
    TTestFolder folder;
    const std::string helperPid = folder.Path() + "helper.pid";
    const std::string renderer = folder.Write(
        "renderer", fmt::format("#!/bin/sh\n(sleep 30; echo late line of the renderer >&2) &\n"
                                "echo $! > '{}'\n'{}' \"$@\"\nwait\n",
                                helperPid, FRAMEFEEDER_PROGRAM));
    const std::string container = Container(folder, 1, eesExit, renderer);
    const TToolRun run = Fetch(
        {container, "--width", "64", "--show-renderer", "--out", folder.Path() + "out"}, folder);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const auto pidText = ReadWholeFile(helperPid);
    ASSERT_TRUE(pidText) << run.Output;
    const auto helper =
        WholeNumber(Trim(std::string(pidText.Value().begin(), pidText.Value().end())));
    ASSERT_TRUE(helper);
    EXPECT_FALSE(ProcessRuns(pid_t(*helper)));
    ASSERT_TRUE(WaitUntil([&] { return !ProcessRuns(pid_t(*helper)); }));
    const auto output = ReadWholeFile(folder.Path() + "output.txt");
    ASSERT_TRUE(output);
    EXPECT_EQ(std::string(output.Value().begin(), output.Value().end()).find("late line"),
              std::string::npos);
}

// A run removes the pictures fetchslides wrote there before and nothing else: a folder that
// also holds numbered pictures of the user's is refused, naming them, with every file kept.
TEST(FetchSlides, OnlyItsOwnEarlierPicturesGo) {
    TTestFolder folder;
    const std::string container = SampleContainer(folder, eesExit);
    const std::string out = folder.Path() + "out";
    folder.Write("out/notes.txt", "the user's");
    const TToolRun first = Fetch({container, "--width", "64", "--out", out}, folder);
    ASSERT_EQ(first.ExitCode, 0) << first.Output;
    EXPECT_NE(first.Output.find(fmt::format("3 pictures fetched into {:?}\n", out)),
              std::string::npos)
        << first.Output;
    const TToolRun second =
        Fetch({container, "--width", "32", "--count", "2", "--out", out}, folder);
    ASSERT_EQ(second.ExitCode, 0) << second.Output;
    EXPECT_EQ(Listing(out), (std::vector<std::string>{"0000.png", "0001.png", "notes.txt"}));
    EXPECT_EQ(ReadPng(out + "/0000.png").Width(), 32);

    for (const char* name : {"0002.png", "12345.png"})
        folder.Write("out/" + std::string(name), "the user's camera picture");
    const TToolRun refused = Fetch({container, "--width", "64", "--out", out}, folder);
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_EQ(refused.Output,
              fmt::format("fetchslides: {:?} holds numbered pictures no run of fetchslides wrote "
                          "(\"0002.png\", \"12345.png\"): move them away or write to another "
                          "folder\n",
                          out));
    EXPECT_EQ(Listing(out), (std::vector<std::string>{"0000.png", "0001.png", "0002.png",
                                                      "12345.png", "notes.txt"}));
    EXPECT_EQ(ReadWholeFile(out + "/12345.png").Value(), Bytes("the user's camera picture"));
}

// A run starts by removing the pictures an earlier run wrote: stopped half-way, a second run
// leaves neither those nor its own, only what else the user keeps in the folder.
TEST(FetchSlides, ASecondRunStoppedHalfWayHasRemovedTheEarlierPictures) {
    TTestFolder folder;
    const std::string container = Container(folder, 24, eesExit);
    const std::string out = folder.Path() + "out";
    folder.Write("out/notes.txt", "the user's");
    const TToolRun first =
        Fetch({container, "--width", "64", "--count", "1", "--out", out}, folder);
    ASSERT_EQ(first.ExitCode, 0) << first.Output;
    ASSERT_EQ(Listing(out), (std::vector<std::string>{"0000.png", "notes.txt"}));
    const std::string log = folder.Path() + "second.txt";
    const pid_t pid =
        StartToolProgram({FETCHSLIDES_PROGRAM, container, "--width", "64", "--out", out}, log);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(out + "/0002.png"); }));
    const auto [status, output] = StopToolProgram(pid, SIGINT, log);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status << output;
    EXPECT_EQ(Listing(out), std::vector<std::string>{"notes.txt"}) << output;
    EXPECT_FALSE(std::filesystem::exists(out + "/written-by-fetchslides.txt"));
}

// Stopped by a signal while it fetches, a run ends by that signal and leaves neither its pictures,
// nor the folders it made, nor its private temporary folder with the renderer program.
TEST(FetchSlides, ASignalStopsTheRunAndLeavesNothing) {
    TTestFolder folder;
    const std::string container = Container(folder, 24, eesExit);
    const std::string temp = folder.Path() + "tmp";
    std::filesystem::create_directory(temp);
    const std::string out = folder.Path() + "new/out";
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const std::string log = folder.Path() + "output.txt";
        const pid_t pid =
            StartToolProgram({FETCHSLIDES_PROGRAM, container, "--width", "64", "--out", out}, log,
                             {"TMPDIR=" + temp});
        ASSERT_GT(pid, 0);
        // Once the second picture is there the run is well under way.
        EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(out + "/0001.png"); }));
        const auto [status, output] = StopToolProgram(pid, signal, log);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status << output;
        EXPECT_FALSE(std::filesystem::exists(folder.Path() + "new")) << output;
        // The run's private folder and the renderer program are gone; the run folder that every
        // program of the user shares stays.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temp)) {
            EXPECT_TRUE(entry.is_directory()) << entry.path() << output;
            EXPECT_FALSE(
                entry.path().filename().string().starts_with(fmt::format("reelrunner-{}-", pid)))
                << entry.path() << output;
        }
    }
}

} // namespace

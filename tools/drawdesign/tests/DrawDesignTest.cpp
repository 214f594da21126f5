/*
 * Tests drawdesign from its argument parser up to the built program. The PNG it writes must match
 * the page as the engine prints it, and a scale resamples that picture. Failures must give one
 * line naming the file and the cause, and leave the old output file in place. A termination signal
 * must end a long rendering promptly, by that signal. Most tests run the program as a child
 * through ToolRun's helpers, with its output in a log file. Designs are either saved from a sample
 * view or written by hand as XML.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/util/files/Stream.h"
#include "design/page/tests/FgeSampleDesign.h"
#include "platform/imageio/PictureDecoder.h"
#include "tests/TestSupport.h"
#include "tools/common/tests/ToolRun.h"
#include "tools/drawdesign/DrawDesign.h"

namespace {

// Failures are recorded, not fatal: a bitmap is still returned, so the caller's size checks also
// report the problem.
TBitmap32 ReadPng(const std::string& Path) {
    const auto bytes = ReadWholeFile(Path);
    EXPECT_TRUE(bytes.Ok()) << Path;
    TDecodeResult decoded = DecodePicture(bytes.Ok() ? bytes.Value() : std::vector<uint8_t>());
    EXPECT_TRUE(decoded.Ok()) << decoded.Error;
    return std::move(decoded.Bitmap);
}

// A page of Height units holding one text layer of Characters characters on one line, stretched
// over the whole page: the slowest text to draw.
std::string LongTextDesign(const TTestFolder& Folder, const std::string& Name, size_t Characters,
                           int Height = 100) {
    // The sentence is repeated, then cut to exactly Characters bytes. It is ASCII, so its bytes
    // and characters count the same, as drawdesign's UTF-8 count sees them.
    std::string text;
    while (text.size() < Characters)
        text += "The quick brown fox jumps over the lazy dog. ";
    text.resize(Characters);
    // The same extent goes on the page and on the text layer, which is what stretches the text
    // over the whole page.
    const std::string size = "Location.X2=\"400\" Location.Y2=\"" + std::to_string(Height) + "\"";
    return Folder.Write(Name, "<TFgeView><TFgePageCollection><TFgePage " + size +
                                  "><TFgeLayerCollection><TFgeLayerText " + size + "><TFgeText>" +
                                  text +
                                  "</TFgeText></TFgeLayerText></TFgeLayerCollection></TFgePage>"
                                  "</TFgePageCollection></TFgeView>");
}

// The processor time a process has used so far, in seconds.
double ProcessorSeconds(pid_t Pid) {
    // Reads the process's line in /proc, so this works on Linux only.
    std::ifstream stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the name, which is in parentheses: user time is the 12th, system the 13th.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    // k = 1 is the first field after the name, so the sum takes the 12th and 13th: user and system
    // ticks. The system's tick rate turns them into seconds.
    for (int k = 1; k <= 13 && fields >> field; ++k)
        if (k >= 12)
            ticks += std::stod(field);
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

// Only the parser runs. None of the files named need exist, which shows that parsing opens
// nothing.
TEST(DrawDesign, ArgumentsAreCheckedBeforeAnythingIsRead) {
    struct TCase {
        std::vector<std::string> Args;
        const char* Error;
    } cases[] = {
        {{"d.xml", "--out", "p.png"}, ""},
        {{"d.xml", "--page", "2", "--scale", "0.5", "--out", "p.png"}, ""},
        {{"--out", "p.png"}, "no design given"},
        {{"d.xml"}, "no --out file given"},
        {{"d.xml", "--out"}, "--out needs a value"},
        {{"d.xml", "--page", "0", "--out", "p.png"}, "--page takes a page number from 1"},
        {{"d.xml", "--page", "1.5", "--out", "p.png"}, "--page takes a page number from 1"},
        {{"d.xml", "--scale", "0", "--out", "p.png"}, "--scale takes a number above 0, up to 16"},
        {{"d.xml", "--scale", "x", "--out", "p.png"}, "--scale takes a number above 0, up to 16"},
        {{"d.xml", "--scale", "17", "--out", "p.png"}, "--scale takes a number above 0, up to 16"},
        {{"d.xml", "e.xml", "--out", "p.png"}, "more than one design: \"e.xml\""},
        {{"d.xml", "--size", "3", "--out", "p.png"}, "unknown option \"--size\""},
    };
    for (const TCase& c : cases) {
        const auto options = ParseDrawDesignArguments(c.Args);
        // An accepted line is compared as an empty error, so a wrong acceptance or a wrong refusal
        // shows as a mismatched message. The first argument labels the case.
        EXPECT_EQ(options ? std::string() : options.Error(), c.Error) << c.Args[0];
    }
    // A second parse checks that the values reach the options, not only that they are accepted.
    const auto options =
        ParseDrawDesignArguments({"d.xml", "--page", "2", "--scale", "0.5", "--out", "p.png"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options.Value().Page, 2);
    EXPECT_FLOAT_EQ(options.Value().Scale, 0.5f);
}

// The program's PNG is compared pixel for pixel with what Print draws in this process from the
// same view. Any difference in loading, picture lookup or PNG encoding shows here.
TEST(DrawDesign, ThePngHoldsThePageAsItPrints) {
    TTestFolder folder;
    TFgeTestView t;
    // The design names a picture file written into the test folder, so the program must find and
    // decode it just as this process does.
    BuildSampleDesign(*t.View, WriteQuartersPicture(folder.Path() + "quarters.png"));
    const std::string design = folder.Path() + "design.xml";
    ASSERT_TRUE(t.View->Save(design));
    TBitmap32 printed;
    t.Page().Print(printed);

    const std::string out = folder.Path() + "page.png";
    // The command goes through the shell, so the paths are single-quoted; they must not contain a
    // single quote themselves.
    const std::string command =
        std::string(DRAWDESIGN_PROGRAM) + " '" + design + "' --out '" + out + "'";
    // std::system gives the wait status; 0 means the program exited with code 0.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto bytes = ReadWholeFile(out);
    ASSERT_TRUE(bytes.Ok());
    const TDecodeResult decoded = DecodePicture(bytes.Value());
    ASSERT_TRUE(decoded.Ok()) << decoded.Error;
    const TBitmap32& drawn = decoded.Bitmap;
    ASSERT_EQ(drawn.Width(), printed.Width());
    ASSERT_EQ(drawn.Height(), printed.Height());
    // Mismatches are counted rather than stopping at the first, so a failure shows how much
    // differs.
    int differing = 0;
    for (int32_t y = 0; y < drawn.Height(); ++y)
        for (int32_t x = 0; x < drawn.Width(); ++x)
            differing += drawn.Pixel(x, y) != printed.Pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(DrawDesign, AScaleResamplesThePrintedPage) {
    TTestFolder folder;
    TFgeTestView t;
    BuildSampleDesign(*t.View, WriteQuartersPicture(folder.Path() + "quarters.png"));
    const std::string design = folder.Path() + "design.xml";
    ASSERT_TRUE(t.View->Save(design));
    // Rendered in this process. Out is empty, so the check that the output is not among the
    // design's files is skipped.
    const TResult<TBitmap32> picture = RenderDesignPage(design, 1, 2);
    ASSERT_TRUE(picture) << picture.Error();
    // At scale 2 each side is the printed side doubled and rounded. 604 x 404 therefore means a
    // 302 x 202 print.
    EXPECT_EQ(picture.Value().Width(), 604);
    EXPECT_EQ(picture.Value().Height(), 404);
    // A pixel well inside a flat red area stays exactly red under cubic resampling, so the exact
    // value can be asserted.
    EXPECT_EQ(picture.Value().Pixel(2 + 40, 2 + 40), 0xFFFF0000u) << "the picture's red quarter";
    const TResult<TBitmap32> small = RenderDesignPage(design, 1, 0.5f);
    ASSERT_TRUE(small) << small.Error();
    // 302 x 0.5 = 151. Scaled rounds each side and keeps at least 1 pixel.
    EXPECT_EQ(small.Value().Width(), 151);

    // Pages count from 1 among those not deleted; the sample has one, so page 2 is missing.
    EXPECT_EQ(RenderDesignPage(design, 2, 1).Error(), "the design has no page 2");
}

// The design the repository carries draws from any working folder, its picture found beside it.
TEST(DrawDesign, TheExampleDrawsWithItsPicture) {
    TTestFolder folder;
    const std::string out = folder.Path() + "card.png";
    // Only the output and the log lie in the test folder. The example's picture must be found
    // beside the example design, which RenderDesignPage searches first.
    const TToolRun run =
        RunToolProgram({DRAWDESIGN_PROGRAM, EXAMPLE_DESIGN, "--out", out}, folder.Path() + "log");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const TBitmap32 drawn = ReadPng(out);
    // The expected line is built from the decoded height, so only the width is fixed here.
    ASSERT_EQ(drawn.Width(), 302);
    // The leak checker may report before it on the shared output.
    EXPECT_TRUE(run.Output.ends_with(
        fmt::format("page 1 drawn into {:?}, 302 x {} pixels\n", out, drawn.Height())))
        << run.Output;
    EXPECT_EQ(drawn.Pixel(1 + 20, 1 + 20), 0xFFFF0000u) << "the picture's red quarter";
}

// Bad command lines and designs: the status and one line naming the file and the cause, and the
// file that was there before is kept, also when the disk takes no more (a file size limit).
TEST(DrawDesign, FailuresSayWhyAndKeepTheOldFile) {
    TTestFolder folder;
    const std::string text = folder.Write("text.xml", "not a design");
    const std::string notPicture = folder.Write("plain.png", "not a picture");
    // Saves the sample design naming the given picture. That path need not exist or be a picture:
    // those are the cases under test.
    const auto designOf = [&](const std::string& name, const std::string& picture) {
        TFgeTestView t;
        BuildSampleDesign(*t.View, picture);
        const std::string path = folder.Path() + name;
        EXPECT_TRUE(t.View->Save(path));
        return path;
    };
    // A relative name found neither beside the design nor in the program's Data folder.
    const std::string gone = designOf("gone.xml", "gone.png");
    const std::string plain = designOf("plain.xml", notPicture);
    // Far beyond the coordinates the engine keeps: it would draw the page cut down to them.
    const std::string huge = folder.Write(
        "huge.xml", "<TFgeView><TFgePageCollection><TFgePage Location.X2=\"1000000000\" "
                    "Location.Y2=\"1000000000\"/></TFgePageCollection></TFgeView>");
    // 20000 points are too many; 1000 control points of a smooth curve draw many more.
    const auto curveDesign = [&](const std::string& name, int points, int mode) {
        // One Cluster of x;y pairs joined by semicolons. x steps from 10 to 289 and starts over,
        // while y flips between 10 and 190, drawing a zigzag.
        std::string cluster;
        for (int k = 0; k < points; ++k)
            cluster += (k ? ";" : "") + std::to_string(10 + k % 280) + ";" +
                       std::to_string(k % 2 ? 190 : 10);
        return folder.Write(name, "<TFgeView><TFgePageCollection><TFgePage><TFgeLayerCollection>"
                                  "<TFgeLayerCurve Mode=\"" +
                                      std::to_string(mode) + "\"><Cluster>" + cluster +
                                      "</Cluster></TFgeLayerCurve></TFgeLayerCollection>"
                                      "</TFgePage></TFgePageCollection></TFgeView>");
    };
    const std::string dense = curveDesign("dense.xml", 20000, 0);
    const std::string smooth = curveDesign("smooth.xml", 1000, 2);
    // 2001 characters, in a text of its own or filled in from the design's database.
    const std::string longText = LongTextDesign(folder, "long.xml", 2001);
    // 1990 characters from the database plus the 11 of "Hello world" make 2001, one past the
    // limit; neither part passes it alone.
    const std::string tagged = folder.Write(
        "tagged.xml", "<TFgeView Database=\"note=" + std::string(1990, 'x') +
                          "\"><TFgePageCollection><TFgePage><TFgeLayerCollection>"
                          "<TFgeLayerText DatabaseTag=\"note\"><TFgeText>Hello world"
                          "</TFgeText></TFgeLayerText></TFgeLayerCollection></TFgePage>"
                          "</TFgePageCollection></TFgeView>");
    // Names that are there, but no picture file.
    const std::string shelf = folder.Path() + "shelf.png";
    // A folder and a named pipe under picture names must be refused by their kind. Opening the
    // pipe to read it would wait for a writer.
    std::filesystem::create_directory(shelf);
    const std::string pipe = folder.Path() + "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string inFolder = designOf("folder.xml", shelf);
    const std::string inPipe = designOf("pipe.xml", pipe);
    // A device must be refused by its kind as well; reading /dev/zero never reaches an end.
    const std::string inDevice = designOf("device.xml", "/dev/zero");
    // Kept in its own folder, so each case can check that no other file, such as a partial
    // picture, appears beside it.
    const std::string out = folder.Write("out/page.png", "the old picture");
    // Status 1 means the design or the run failed; 2 means a bad command line, followed by the
    // usage. Message is only a prefix, because the "gone" case goes on with the program's folder
    // and the usage cases with the usage text. The size-limit case shows the example's PNG needs
    // more than 1000 bytes.
    const struct {
        std::vector<std::string> Args;
        std::optional<long> FileSizeLimit;
        int Status;
        std::string Message;
    } cases[] = {
        {{folder.Path() + "none.xml"},
         {},
         1,
         "drawdesign: cannot read \"" + folder.Path() + "none.xml\": No such file or directory\n"},
        {{text},
         {},
         1,
         "drawdesign: \"" + text + "\" is not a design: it holds no saved editor view\n"},
        {{huge},
         {},
         1,
         "drawdesign: page 1 is 1e+09 x 1e+09 units: the engine renders pages within -10000 .. "
         "10000 units\n"},
        {{dense},
         {},
         1,
         "drawdesign: the curves and polygons of \"" + dense +
             "\" draw more than 10000 points, the most drawdesign draws\n"},
        {{smooth},
         {},
         1,
         "drawdesign: the curves and polygons of \"" + smooth +
             "\" draw more than 10000 points, the most drawdesign draws\n"},
        {{longText},
         {},
         1,
         "drawdesign: the texts of \"" + longText +
             "\" hold more than 2000 characters, the most drawdesign draws\n"},
        {{tagged},
         {},
         1,
         "drawdesign: the texts of \"" + tagged +
             "\" hold more than 2000 characters, the most drawdesign draws\n"},
        {{inFolder},
         {},
         1,
         "drawdesign: the picture \"" + shelf + "\" is a folder, not a picture file\n"},
        {{inPipe},
         {},
         1,
         "drawdesign: the picture \"" + pipe + "\" is not a regular file (a device or a pipe)\n"},
        {{inDevice},
         {},
         1,
         "drawdesign: the picture \"/dev/zero\" is not a regular file (a device or a pipe)\n"},
        {{gone},
         {},
         1,
         "drawdesign: the picture \"gone.png\" cannot be found (relative names are looked up "
         "beside "
         "the design and in "},
        {{plain},
         {},
         1,
         "drawdesign: the picture \"" + notPicture +
             "\" cannot be read: it is no picture the engine decodes\n"},
        {{EXAMPLE_DESIGN}, 1000, 1, "drawdesign: cannot write \"" + out + "\": File too large\n"},
        {{EXAMPLE_DESIGN, "--page"}, {}, 2, "drawdesign: --page needs a value\nusage:"},
        {{EXAMPLE_DESIGN, "--scale", "--page", "1"},
         {},
         2,
         "drawdesign: --scale needs a value\nusage:"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {DRAWDESIGN_PROGRAM};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        // Every case writes to the same out file. In the usage cases, the added --out follows an
        // option still missing its value, and the expected message shows it is not taken as that
        // value.
        args.insert(args.end(), {"--out", out});
        const TToolRun run = RunToolProgram(args, folder.Path() + "log", c.FileSizeLimit);
        EXPECT_EQ(run.ExitCode, c.Status) << run.Output;
        EXPECT_TRUE(run.Output.starts_with(c.Message)) << run.Output;
        auto kept = ReadWholeFile(out);
        EXPECT_EQ(std::string(kept->begin(), kept->end()), "the old picture") << c.Message;
        // Exactly one entry in out/: the kept picture, with nothing written beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() + "out"),
                                std::filesystem::directory_iterator()),
                  1);
    }
    // --help prints the usage with status 0, unlike a bad command line, which gives status 2.
    const TToolRun help = RunToolProgram({DRAWDESIGN_PROGRAM, "--help"}, folder.Path() + "log");
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Output.starts_with("usage: drawdesign DESIGN.xml")) << help.Output;
}

// A signal in the middle of a long rendering ends drawdesign at once, by that signal, and the
// picture that was there stays; the rendering alone would take far longer than the bound.
TEST(DrawDesign, ASignalEndsARenderingAtOnce) {
    TTestFolder folder, logs;
    // 2000 characters, the most allowed, stretched over a page 6000 units high: slow to draw, yet
    // not refused before loading.
    const std::string design = LongTextDesign(folder, "slow.xml", 2000, 6000);
    const std::string out = folder.Write("page.png", "the old picture");
    const std::string log = logs.Path() + "output.txt";
    // Started without waiting, so the test can signal it in the middle of the rendering.
    const pid_t pid = StartToolProgram({DRAWDESIGN_PROGRAM, design, "--out", out}, log);
    ASSERT_GT(pid, 0);
    // A second of processor time means the program is past starting and deep in the rendering.
    // This fails if that does not happen within the default patience.
    ASSERT_TRUE(WaitUntil([&] { return ProcessorSeconds(pid) >= 1; })) << "drawdesign draws";
    const auto signalled = std::chrono::steady_clock::now();
    // drawdesign's watcher thread restores SIGTERM's default action and raises it again, so the
    // status names SIGTERM. A program still running when StopToolProgram's patience ends is killed
    // with SIGKILL, which the next check catches.
    const auto [status, output] = StopToolProgram(pid, SIGTERM, log);
    const auto took = std::chrono::steady_clock::now() - signalled;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status << "\n" << output;
    // Ten seconds is far below the rendering's own length.
    EXPECT_LT(took, std::chrono::seconds(10));
    // Nothing is printed: a stopped program neither reports an error nor says it drew the page.
    EXPECT_EQ(output, "");
    const auto kept = ReadWholeFile(out);
    ASSERT_TRUE(kept.Ok());
    EXPECT_EQ(std::string(kept.Value().begin(), kept.Value().end()), "the old picture");
}

} // namespace

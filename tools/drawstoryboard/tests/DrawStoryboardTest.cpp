/*
 * Tests drawstoryboard at three levels: the parser against exact error texts, DrawStoryboard in
 * process against a generated three-slide project whose thumbnails are checked by pixel, and the
 * built program for its printed line, exit statuses and messages. Projects and pictures are
 * written into a TTestFolder, so relative names in a project resolve beside it. The program runs
 * expect 0 for --help, 1 for a failed draw and 2 for a refused command line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/imaging/pictures/PngWriter.h"
#include "core/util/files/Stream.h"
#include "platform/imageio/PictureDecoder.h"
#include "tests/TestSupport.h"
#include "tools/common/tests/ToolRun.h"
#include "tools/drawstoryboard/DrawStoryboard.h"

namespace {

// A decode failure is recorded without stopping the test, which goes on with whatever bitmap the
// decoder left.
TBitmap32 ReadPng(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    TDecodeResult decoded = DecodePicture(bytes);
    EXPECT_TRUE(decoded.Ok()) << decoded.Error;
    return std::move(decoded.Bitmap);
}

// A project of three slides showing pictures of one colour each, beside it in the folder.
std::string WriteProject(const TTestFolder& folder) {
    // The exact colours the pixel checks read back from the first, second and third thumbnails.
    const TColor32 colours[] = {0xFFE02020, 0xFF20C020, 0xFF2040E0};
    std::string slides;
    for (int i = 0; i < 3; ++i) {
        TBitmap32 photo;
        EXPECT_TRUE(photo.SetSize(64, 48));
        photo.Clear(colours[i]);
        const std::string name = "photo" + std::to_string(i) + ".png";
        EXPECT_TRUE(WritePng(folder.Path() + name, photo));
        // Interval values grow 3000, 4000, 5000; each slide holds one object whose file name is
        // relative to the project.
        slides += "<Slide><Name>" + name + "</Name><TimeInterval>" +
                  std::to_string(3000 + i * 1000) +
                  "</TimeInterval><CountObjects>1</CountObjects><Object0><Type>2</Type>"
                  "<Stretch>-1</Stretch><FileName>" +
                  name + "</FileName></Object0></Slide>";
    }
    return folder.Write("show.xml", "<?xml version=\"1.0\"?><LumivoProject><Settings>"
                                    "<ScreenProportion>0</ScreenProportion></Settings>" +
                                        slides + "</LumivoProject>");
}

// A project of one slide with the theme frame Frame, named as it lies beside the project.
std::string WriteThemedProject(const TTestFolder& folder, const std::string& frame) {
    // The frame's name is part of the project's file name, so each frame gets its own project.
    return folder.Write("themed-" + frame + ".xml",
                        "<?xml version=\"1.0\"?><LumivoProject><Settings><ThemeName>" + frame +
                            "</ThemeName></Settings><Slide><Name>a</Name></Slide></LumivoProject>");
}

} // namespace

// The success case also checks that spaces around --select pieces are trimmed.
TEST(DrawStoryboardArguments, ReadTheOptionsAndRefuseWhatIsWrong) {
    auto parsed = ParseDrawStoryboardArguments(
        {"p.xml", "--width", "800", "--select", "1, 3", "--scroll", "40", "--out", "s.png"});
    ASSERT_TRUE(parsed) << parsed.Error();
    EXPECT_EQ(parsed->Project, "p.xml");
    EXPECT_EQ(parsed->Width, 800);
    EXPECT_EQ(parsed->Select, (std::vector<int>{1, 3}));
    EXPECT_EQ(parsed->Scroll, 40);
    EXPECT_EQ(parsed->Out, "s.png");

    const struct {
        std::vector<std::string> Args;
        const char* Error;
    } wrong[] = {
        {{"--width", "800", "--out", "s.png"}, "the project file is missing"},
        {{"p.xml", "--out", "s.png"}, "--width is missing"},
        {{"p.xml", "--width", "800"}, "--out is missing"},
        {{"p.xml", "q.xml", "--width", "8", "--out", "s"}, "unexpected argument \"q.xml\""},
        {{"p.xml", "--width", "0", "--out", "s"},
         "--width needs a whole number from 1 to 16384, not \"0\""},
        {{"p.xml", "--width", "8x", "--out", "s"},
         "--width needs a whole number from 1 to 16384, not \"8x\""},
        {{"p.xml", "--width", "8", "--width", "9", "--out", "s"}, "--width given twice"},
        {{"p.xml", "--width", "8", "--out", "s", "--scroll", "-1"},
         "--scroll needs a whole number from 0 to 1073741824, not \"-1\""},
        {{"p.xml", "--width", "8", "--out", "s", "--select", "1,-2"},
         "--select needs frame indices from 0, not \"1,-2\""},
        {{"p.xml", "--width", "8", "--out"}, "--out needs a value"},
        {{"p.xml", "--height", "8"}, "unknown option \"--height\""},
    };
    // Errors are compared whole; for the list ending in a bare --out, the missing value is
    // reported from inside the loop, before any presence check.
    for (const auto& c : wrong) {
        const auto result = ParseDrawStoryboardArguments(c.Args);
        ASSERT_FALSE(result) << c.Error;
        EXPECT_EQ(result.Error(), c.Error);
    }
}

TEST(DrawStoryboardRun, DrawsTheProjectsFramesWithTheirPictures) {
    TTestFolder folder;
    TDrawStoryboardOptions options;
    options.Project = WriteProject(folder);
    options.Width = 700;
    // Selects the second and third frames, both within the three the project has.
    options.Select = {1, 2};
    options.SelectGiven = true;
    options.Out = folder.Path() + "board.png";
    const auto frames = DrawStoryboard(options);
    ASSERT_TRUE(frames) << frames.Error();
    EXPECT_EQ(frames.Value(), 3);
    const TBitmap32 picture = ReadPng(options.Out);
    ASSERT_EQ(picture.Width(), 700);
    ASSERT_EQ(picture.Height(), KStoryboardHeight);
    // Slot 0's thumbnail starts at the left arrow's width (20) and shows the first photo.
    EXPECT_EQ(picture.Pixel(60, 40), 0xFFE02020u);
    const int slot = 42 + 123 + 8; // E + TW + 2 LR at a height of 170
    // With a pitch of 173, the second photo is read at x = 233 and the third at x = 406.
    EXPECT_EQ(picture.Pixel(60 + slot, 40), 0xFF20C020u);
    EXPECT_EQ(picture.Pixel(60 + 2 * slot, 40), 0xFF2040E0u);

    // Only the selection changes, so the run fails at the index check, with the frame count in the
    // message.
    options.Select = {5};
    const auto missing = DrawStoryboard(options);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Error(), "--select: the project has 3 frames, no frame 5");
    // A project that does not exist fails at the input check.
    options.Project = folder.Path() + "none.xml";
    EXPECT_FALSE(DrawStoryboard(options));
}

TEST(DrawStoryboardRun, TheProgramReportsWhatItDrewAndItsErrors) {
    TTestFolder folder;
    const std::string project = WriteProject(folder);
    const std::string out = folder.Path() + "b.png";
    // The program's standard output goes to a log file and its errors are dropped.
    const std::string command = std::string(DRAWSTORYBOARD_PROGRAM) + " " + project +
                                " --width 400 --out " + out + " > " + folder.Path() +
                                "log 2> /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream log(folder.Path() + "log");
    std::string line;
    std::getline(log, line);
    EXPECT_EQ(line, "3 frames drawn into \"" + out + "\"");
    // std::system returns a wait status; shifting it by 8 gives the exit code, which is 2 for a
    // run with no arguments.
    EXPECT_EQ(std::system((std::string(DRAWSTORYBOARD_PROGRAM) + " > /dev/null 2>&1").c_str()) >> 8,
              2);
}

// Bad command lines and inputs: the status and one English line naming the file and the cause.
TEST(DrawStoryboardRun, TheProgramRefusesWhatItCannotDraw) {
    TTestFolder folder;
    const std::string project = WriteProject(folder);
    // Well-formed XML whose first element is not a project's, which the program refuses as no
    // project.
    const std::string text = folder.Write("notes.xml", "<?xml version=\"1.0\"?><Notes/>");
    const std::string out = folder.Path() + "b.png";
    // A frame whose mask is missing, and a frame that is no picture.
    TBitmap32 frame;
    ASSERT_TRUE(frame.SetSize(40, 30));
    ASSERT_TRUE(WritePng(folder.Path() + "frame.png", frame));
    folder.Write("notes.txt", "not a picture");
    const struct {
        std::vector<std::string> Args;
        int Status;
        std::string Message;
    } cases[] = {
        {{folder.Path() + "none.xml", "--width", "400"},
         1,
         "drawstoryboard: cannot read \"" + folder.Path() +
             "none.xml\": No such file or directory\n"},
        {{text, "--width", "400"},
         1,
         "drawstoryboard: \"" + text +
             "\" is not a project: its first element is <Notes/>, not "
             "<LumivoProject>\n"},
        {{WriteThemedProject(folder, "frame.png"), "--width", "400"},
         1,
         "drawstoryboard: cannot read the theme frame's mask \"" + folder.Path() +
             "frame.mask\": No such file or directory\n"},
        {{WriteThemedProject(folder, "notes.txt"), "--width", "400"},
         1,
         "drawstoryboard: the theme frame \"" + folder.Path() +
             "notes.txt\" is not a picture the player decodes\n"},
        {{project, "--width", "--select", "1"}, 2, "drawstoryboard: --width needs a value\nusage:"},
        {{project, "--width", "0"},
         2,
         "drawstoryboard: --width needs a whole number from 1 to 16384, not \"0\"\nusage:"},
        {{"--help"}, 0, "usage: drawstoryboard PROJECT.xml"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {DRAWSTORYBOARD_PROGRAM};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        // Every case gets the same --out, even --help, so the check below shows that no case left
        // a file behind.
        args.insert(args.end(), {"--out", out});
        const TToolRun run = RunToolProgram(args, folder.Path() + "run.log");
        EXPECT_EQ(run.ExitCode, c.Status) << run.Output;
        // A failed run says it in one line; a refused command line adds the usage.
        if (c.Status == 1)
            EXPECT_EQ(run.Output, c.Message);
        else
            EXPECT_TRUE(run.Output.starts_with(c.Message)) << run.Output;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // A photo the project shows is read for its slide's preview: the board never replaces it.
    const std::string photo = folder.Path() + "photo1.png";
    const auto before = ReadWholeFile(photo).Value();
    // The output names a photo the project shows; the program refuses this with exit 1 before
    // writing.
    const TToolRun over = RunToolProgram(
        {DRAWSTORYBOARD_PROGRAM, project, "--width", "400", "--out", photo}, folder.Path() + "log");
    EXPECT_EQ(over.ExitCode, 1);
    EXPECT_EQ(over.Output, "drawstoryboard: the output \"" + photo +
                               "\" is the same file as the input \"" + photo + "\"\n");
    // The photo's bytes are compared with those read before the run.
    EXPECT_EQ(ReadWholeFile(photo).Value(), before);
}

/*
 * Tests for transitionframes. The first test checks the argument parser's accepted forms, defaults
 * and exact error messages. The rest run against PNG fixtures written into a scratch folder and
 * check frame counts, which numbered files appear, pixel colours of chosen frames and stderr
 * warnings. The last tests check the built program's stdout, exit status and cleanup. The fixture
 * writes a red and a blue 32 x 16 picture and a 64 x 8 mask ramp; Options builds the option set
 * for one effect, depth and step, and Written and Frame read back what a run left in out.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fmt/format.h>

#include "core/imaging/pictures/PngWriter.h"
#include "core/util/files/Stream.h"
#include "platform/imageio/PictureDecoder.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "tests/TestSupport.h"
#include "tools/common/tests/ToolRun.h"
#include "tools/transitionframes/TransitionFrames.h"

namespace {

using TArgs = std::vector<std::string>;

// The smallest valid command line: each required option once, 40 x 30, output folder o. Cases
// append to it with With, so an option it already holds, such as --width, given again counts as a
// repetition.
TArgs Base() {
    return {"--from", "a.png", "--to", "b.png", "--width", "40", "--height", "30", "--out", "o"};
}

// Takes the base by value and appends the extra arguments after it in their given order.
TArgs With(TArgs args, std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
    return args;
}

TEST(TransitionFramesArguments, ReadTheOptionsAndRefuseWhatIsWrong) {
    // All non-default options at once: depth 15, the mask effect with its file, and a step of 7.
    auto parsed = ParseFramesArguments(
        With(Base(), {"--bpp", "15", "--effect", "mask", "--mask", "m.png", "--every", "7"}));
    ASSERT_TRUE(parsed) << parsed.Error();
    EXPECT_EQ(parsed->Width, 40);
    EXPECT_EQ(parsed->Height, 30);
    EXPECT_EQ(parsed->Bpp, 15);
    EXPECT_EQ(parsed->Effect, TFramesEffect::Mask);
    EXPECT_EQ(parsed->MaskPath, "m.png");
    EXPECT_EQ(parsed->Every, 7);
    auto defaults = ParseFramesArguments(Base());
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->Bpp, 32);
    EXPECT_EQ(defaults->Every, 1);
    EXPECT_EQ(defaults->Effect, TFramesEffect::Blend);
    EXPECT_EQ(defaults->Item, KNoItem);
    // Item 46 accepts --mask without --effect mask, since it is the mask transition.
    auto item = ParseFramesArguments(With(Base(), {"--item", "46", "--mask", "m.png"}));
    ASSERT_TRUE(item) << item.Error();
    EXPECT_EQ(item->Item, 46);
    auto random = ParseFramesArguments(With(Base(), {"--item", "random"}));
    ASSERT_TRUE(random) << random.Error();
    EXPECT_EQ(random->Item, KRandomItem);
    // --list alone is valid and needs none of the otherwise required options.
    auto list = ParseFramesArguments({"--list"});
    ASSERT_TRUE(list) << list.Error();
    EXPECT_TRUE(list->List);

    struct TCase {
        TArgs Args;
        std::string Error;
    };
    // Each case must fail with exactly this message. The forged value shows that a newline inside
    // a value comes back escaped as \n, so the message stays one line. The --width followed by
    // --height case shows that an option name is not taken as a value.
    const TCase cases[] = {
        {With(Base(), {"--bpp", "12"}), "--bpp is one of 32, 24, 16, 15 and 8, not \"12\""},
        {With(Base(), {"--width", "5"}), "--width given twice"},
        {{"--from", "a", "--to", "b", "--width", "0", "--height", "3", "--out", "o"},
         "--width needs a whole number from 1 to 16384, not \"0\""},
        {{"--from", "a", "--to", "b", "--height", "3", "--out", "o"}, "--width is missing"},
        {With(Base(), {"--effect", "mask"}), "the mask effect needs --mask FILE"},
        {With(Base(), {"--mask", "m.png"}), "--mask goes with --effect mask or --item 46 only"},
        {With(Base(), {"--item", "45", "--mask", "m.png"}),
         "--mask goes with --effect mask or --item 46 only"},
        {With(Base(), {"--item", "47"}), "--item is a number from 0 to 46 or random, not \"47\""},
        {With(Base(), {"--item", "any"}), "--item is a number from 0 to 46 or random, not \"any\""},
        {With(Base(), {"--item", "3", "--effect", "blend"}),
         "--item and --effect exclude each other"},
        {{"--list", "--item", "3"}, "--list takes no other option"},
        {With(Base(), {"--effect", "wipe"}), "--effect is blend or mask, not \"wipe\""},
        {With(Base(), {"--every", "0"}),
         "--every needs a whole number from 1 to 1073741824, not \"0\""},
        {With(Base(), {"--speed", "2"}), "unknown option \"--speed\""},
        {With(Base(), {"stray"}), "unexpected argument \"stray\""},
        {With(Base(), {"--effect", "wipe\ntransitionframes: forged"}),
         "--effect is blend or mask, not \"wipe\\ntransitionframes: forged\""},
        {With(Base(), {"--every"}), "--every needs a value"},
        {{"--from", "a", "--to", "b", "--width", "--height", "3", "--out", "o"},
         "--width needs a value"},
        {With(Base(), {"--item", "46"}), "item 46 is the mask transition: it needs --mask FILE"},
    };
    for (const TCase& c : cases) {
        const auto result = ParseFramesArguments(c.Args);
        // ASSERT stops at the first case that unexpectedly succeeds, because Error() would mean
        // nothing on a success.
        ASSERT_FALSE(result) << c.Error;
        EXPECT_EQ(result.Error(), c.Error);
    }
}

// Two pictures and a left-to-right mask ramp as PNG files.
class TransitionFramesRun : public ::testing::Test {
  protected:
    // Fixture pictures: from is solid (200, 30, 30) and to is solid (20, 40, 220). The mask has 64
    // one-pixel columns falling by 4 per column, from 255 at x = 0 to 255 - 63 * 4 = 3 at x = 63.
    TransitionFramesRun() {
        TBitmap32 from, to, mask;
        EXPECT_TRUE(from.SetSize(32, 16) && to.SetSize(32, 16) && mask.SetSize(64, 8));
        from.Clear(Color32(200, 30, 30));
        to.Clear(Color32(20, 40, 220));
        for (int32_t x = 0; x < 64; ++x)
            mask.FillRect({x, 0, x + 1, 8}, Gray32(uint8_t(255 - x * 4)));
        EXPECT_TRUE(WritePng(FFolder.Path() + "from.png", from));
        EXPECT_TRUE(WritePng(FFolder.Path() + "to.png", to));
        EXPECT_TRUE(WritePng(FFolder.Path() + "mask.png", mask));
    }
    // Builds options for a 32 x 16 run. Only the mask effect gets a MaskPath, matching the parser,
    // which refuses --mask with the blend effect.
    TFramesOptions Options(TFramesEffect Effect, int32_t Bpp, int32_t Every) const {
        TFramesOptions options;
        options.From = FFolder.Path() + "from.png";
        options.To = FFolder.Path() + "to.png";
        options.Width = 32;
        options.Height = 16;
        options.Bpp = Bpp;
        options.Effect = Effect;
        if (Effect == TFramesEffect::Mask)
            options.MaskPath = FFolder.Path() + "mask.png";
        options.Every = Every;
        options.OutDir = FFolder.Path() + "out";
        return options;
    }
    // The folder's files but the record of what the tool wrote there.
    std::vector<std::string> Written() const {
        std::vector<std::string> names;
        // Reads only the top level of out and skips the tool's record file, so comparisons see
        // just the frames and any files of the user's.
        for (const auto& entry : std::filesystem::directory_iterator(FFolder.Path() + "out"))
            if (entry.path().filename() != "written-by-transitionframes.txt")
                names.push_back(entry.path().filename());
        // Sorted, so expectations do not depend on the order the directory returns.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Decodes a written frame with the player's decoder. A failed read or decode is recorded as a
    // test failure, and whatever bitmap the decoder produced is still returned.
    TBitmap32 Frame(const std::string& name) const {
        auto bytes = ReadWholeFile(FFolder.Path() + "out/" + name);
        EXPECT_TRUE(bytes);
        auto decoded = DecodePicture(bytes.Value());
        EXPECT_TRUE(decoded.Ok()) << decoded.Error;
        return std::move(decoded.Bitmap);
    }

    // Scratch folder for fixtures and output; the concatenations here assume Path() ends with a
    // separator.
    TTestFolder FFolder;
};

TEST_F(TransitionFramesRun, WritesEveryKthFrameAndTheLastOneEndingOnTheTarget) {
    // With --every 10 the frames 0, 10, 20 and 30 are written, plus 31 because the last presented
    // frame is always written.
    const auto frames = WriteTransitionFrames(Options(TFramesEffect::Blend, 16, 10));
    ASSERT_TRUE(frames) << frames.Error();
    // 31 blending levels at 16 bits, then the end of the pass shows the new picture.
    EXPECT_EQ(frames.Value(), 32);
    EXPECT_EQ(Written(), (std::vector<std::string>{"0000.png", "0010.png", "0020.png", "0030.png",
                                                   "0031.png"}));
    const TBitmap32 last = Frame("0031.png");
    EXPECT_EQ(last.Pixel(5, 5), Color32(16, 40, 222)); // 5-6-5 of (20, 40, 220), widened
}

TEST_F(TransitionFramesRun, TheMaskRevealsFromItsBrightestPixels) {
    const auto frames = WriteTransitionFrames(Options(TFramesEffect::Mask, 32, 100));
    ASSERT_TRUE(frames) << frames.Error();
    EXPECT_EQ(frames.Value(), 254 + 127 + 1);
    // The mask is stretched 64 -> 32 wide, bright on the left: the left edge (m = 251) starts
    // at frame 4 and is new 128 frames later; the right edge (m = 3) starts at frame 252.
    const TBitmap32 frame = Frame("0200.png");
    // At frame 200 the left column has finished (it starts at 4 and is done by 132), while the
    // right column has not begun (it starts at 252). So x = 0 shows the new blue and x = 31 still
    // the old red.
    EXPECT_EQ(frame.Pixel(0, 8), Color32(20, 40, 220));
    EXPECT_EQ(frame.Pixel(31, 8), Color32(200, 30, 30));
}

// As the player plays it: a mask it would refuse (a JPEG of a few hundred bytes whose header
// claims 8160 x 8160 pixels in several scans) is told, and the run is a cut straight to the new
// picture.
TEST_F(TransitionFramesRun, AMaskThePlayerRefusesRunsAsACut) {
    TFramesOptions options = Options(TFramesEffect::Mask, 32, 1);
    const TFileBytes claim = JpegClaiming(8160, 8160, jcGrey, true);
    options.MaskPath = FFolder.Write("claim.jpg", std::string(claim.begin(), claim.end()));
    // stderr is captured around the run alone, so the warning can be compared in full while the
    // run itself still counts as a success.
    testing::internal::CaptureStderr();
    const auto frames = WriteTransitionFrames(options);
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(frames) << frames.Error();
    EXPECT_EQ(told, "transitionframes: warning: the player refuses the mask \"" + options.MaskPath +
                        "\" (JPEG of 8160 x 8160 pixels is too large for its " +
                        std::to_string(claim.size()) +
                        " bytes: its scans would keep 133 MB that so few bytes cannot fill): the "
                        "transition runs as a cut\n");
    // A cut presents exactly one frame, and it already shows the target's blue at the centre.
    EXPECT_EQ(frames.Value(), 1);
    EXPECT_EQ(Frame("0000.png").Pixel(16, 8), Color32(20, 40, 220));
}

// A mask made from a photo, a progressive JPEG of 24 megapixels, runs over a full-HD picture as
// the player runs it: every frame of the smooth reveal, from the mask's bright bottom to its dark
// top.
TEST_F(TransitionFramesRun, APhotosMaskRunsAtAScreensSize) {
    // A 6000 x 4000 grey ramp, black on the top row and 255 on the bottom (y * 255 / 3999),
    // encoded as a grey JPEG at quality 90. It must pass with no warning and give the same 382
    // frames as the small ramp.
    TBitmap32 photo;
    ASSERT_TRUE(photo.SetSize(6000, 4000));
    for (int32_t y = 0; y < 4000; ++y)
        photo.FillRect({0, y, 6000, y + 1}, Gray32(uint8_t(y * 255 / 3999)));
    const TFileBytes jpeg = EncodeJpeg(photo, 90, jcGrey, {}, true);
    // With --every 1000 only frame 0 and the last, 381, are written, which keeps the full-HD
    // output small.
    TFramesOptions options = Options(TFramesEffect::Mask, 32, 1000);
    options.Width = 1920;
    options.Height = 1080;
    options.MaskPath = FFolder.Write("photo.jpg", std::string(jpeg.begin(), jpeg.end()));
    testing::internal::CaptureStderr();
    const auto frames = WriteTransitionFrames(options);
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(frames) << frames.Error();
    EXPECT_EQ(told, "");
    EXPECT_EQ(frames.Value(), 254 + 127 + 1);
}

TEST_F(TransitionFramesRun, ACatalogueItemRunsWithItsSettings) {
    TFramesOptions options = Options(TFramesEffect::Blend, 32, 1);
    options.Item = 12; // the fuse dissolve of style 2: one pattern row after the other
    const auto frames = WriteTransitionFrames(options);
    ASSERT_TRUE(frames) << frames.Error();
    // Item 12 presents 8 frames. In frame 0, rows 0 and 8, where y % 8 == 0, already show the new
    // picture while every other row keeps the old one.
    EXPECT_EQ(frames.Value(), 7 + 1);
    const TBitmap32 first = Frame("0000.png");
    for (int32_t y = 0; y < 16; ++y)
        EXPECT_EQ(first.Pixel(3, y), y % 8 == 0 ? Color32(20, 40, 220) : Color32(200, 30, 30)) << y;
}

TEST_F(TransitionFramesRun, TheProgramReportsItsFramesAndItsErrors) {
    // The command goes through a shell with unquoted paths, so the scratch folder's path must not
    // hold spaces.
    const std::string program = TRANSITIONFRAMES_PROGRAM;
    const std::string run = fmt::format(
        "{} --from {}from.png --to {}to.png --width 32 --height 16 --bpp 8 --every 100 --out {}out",
        program, FFolder.Path(), FFolder.Path(), FFolder.Path());
    FILE* pipe = popen(run.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // 128 bytes are enough for the summary line and for each catalogue line; a longer line would
    // be split across fgets calls and break the counts.
    char line[128] = {};
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    EXPECT_EQ(pclose(pipe), 0);
    // Paletted: the fuse dissolve of style 1 stands in. The line names the folder written.
    EXPECT_EQ(line, fmt::format("64 frames written into {:?}\n", FFolder.Path() + "out"));

    // The catalogue, one line per item; an item drawn at random is named before it runs.
    pipe = popen((program + " --list").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> items;
    while (fgets(line, sizeof line, pipe))
        items.emplace_back(line);
    EXPECT_EQ(pclose(pipe), 0);
    // One line per item, 0 .. 46; items 20 and 46 pin the format of the index, class and settings
    // columns.
    ASSERT_EQ(items.size(), 47u);
    EXPECT_EQ(items[20], "20  TPixelateTransition     BoxSize=50\n");
    EXPECT_EQ(items[46], "46  TBmpMaskTransition      SmoothingLevel=5\n");
    // With --item random, the first line names the drawn item, which must lie in 0 .. 45: never
    // 46, the mask transition, which would need --mask.
    pipe =
        popen(fmt::format("{} --from {}from.png --to {}to.png --width 32 --height 16 --item random "
                          "--every 1000 --out {}random",
                          program, FFolder.Path(), FFolder.Path(), FFolder.Path())
                  .c_str(),
              "r");
    ASSERT_NE(pipe, nullptr);
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    int32_t picked = -1;
    EXPECT_EQ(std::sscanf(line, "item %d", &picked), 1) << line;
    EXPECT_TRUE(picked >= 0 && picked <= 45) << picked;
    // A second line, the frame summary, must follow the item line.
    EXPECT_NE(fgets(line, sizeof line, pipe), nullptr);
    EXPECT_EQ(pclose(pipe), 0);
}

// Bad command lines and inputs: the status, one line naming the file and the cause, and no
// folder left behind.
TEST_F(TransitionFramesRun, TheProgramRefusesWhatItCannotRun) {
    const std::string from = FFolder.Path() + "from.png", to = FFolder.Path() + "to.png";
    // A text file named .png, so the decode check goes by content, not by extension.
    const std::string text = FFolder.Write("text.png", "not a picture");
    // The output sits two levels below a missing folder, so a failure that left created folders
    // behind would show up as new.
    const std::string out = FFolder.Path() + "new/out";
    const struct {
        std::vector<std::string> Args;
        int Status;
        std::string Message;
    } cases[] = {
        {{"--from", FFolder.Path() + "none.png", "--to", to},
         1,
         "transitionframes: cannot read \"" + FFolder.Path() +
             "none.png\": No such file or directory\n"},
        {{"--from", from, "--to", text},
         1,
         "transitionframes: \"" + text + "\" is not a picture the player decodes\n"},
        {{"--from", from, "--to", to, "--effect", "mask", "--mask", text},
         1,
         "transitionframes: the mask \"" + text + "\" is not a picture the player decodes\n"},
        {{"--from", from, "--to", to, "--item", "46"},
         2,
         "transitionframes: item 46 is the mask transition: it needs --mask FILE\nusage:"},
        {{"--from", from, "--to"}, 2, "transitionframes: --to needs a value\nusage:"},
    };
    // Each case must exit with status 1 for unreadable or undecodable input, or 2 with the usage
    // for a bad command line, and leave no new folder.
    for (const auto& c : cases) {
        std::vector<std::string> args = {TRANSITIONFRAMES_PROGRAM};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        args.insert(args.end(), {"--width", "32", "--height", "16", "--out", out});
        const TToolRun run = RunToolProgram(args, FFolder.Path() + "run.log");
        EXPECT_EQ(run.ExitCode, c.Status) << run.Output;
        EXPECT_TRUE(run.Output.starts_with(c.Message)) << run.Output;
        EXPECT_FALSE(std::filesystem::exists(FFolder.Path() + "new"));
    }
    // --help succeeds with status 0 and starts with the usage.
    const TToolRun help =
        RunToolProgram({TRANSITIONFRAMES_PROGRAM, "--help"}, FFolder.Path() + "run.log");
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Output.starts_with("usage: transitionframes")) << help.Output;
}

// A run removes the frames its tool wrote there before and nothing else: a folder that also
// holds numbered pictures of the user's is refused, naming them, with every file kept.
TEST_F(TransitionFramesRun, OnlyTheToolsOwnEarlierFramesGo) {
    // A file of the user's that does not look like a frame must survive both runs.
    FFolder.Write("out/notes.txt", "the user's");
    ASSERT_TRUE(WriteTransitionFrames(Options(TFramesEffect::Blend, 16, 10)));
    // The second run, at --every 20, removes the first run's 0010.png and 0030.png and writes
    // 0000, 0020 and 0031.
    ASSERT_TRUE(WriteTransitionFrames(Options(TFramesEffect::Blend, 16, 20)));
    EXPECT_EQ(Written(),
              (std::vector<std::string>{"0000.png", "0020.png", "0031.png", "notes.txt"}));

    // Numbered pictures the tool never wrote, one of them with five digits, make the next run
    // refuse before it removes anything: earlier frames stay, and the user's files keep their
    // bytes.
    for (const char* name : {"0001.png", "12345.png"})
        FFolder.Write("out/" + std::string(name), "the user's camera picture");
    const auto refused = WriteTransitionFrames(Options(TFramesEffect::Blend, 16, 10));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Error(),
              "\"" + FFolder.Path() +
                  "out\" holds numbered pictures no run of transitionframes wrote (\"0001.png\", "
                  "\"12345.png\"): move them away or write to another folder");
    EXPECT_EQ(Written(), (std::vector<std::string>{"0000.png", "0001.png", "0020.png", "0031.png",
                                                   "12345.png", "notes.txt"}));
    for (const char* name : {"0001.png", "12345.png"})
        EXPECT_EQ(ReadWholeFile(FFolder.Path() + "out/" + name).Value(),
                  Bytes("the user's camera picture"));
}

} // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/util/Stream.h"
#include "design/page/tests/FgeSampleDesign.h"
#include "platform/imageio/PictureDecoder.h"
#include "tests/TestSupport.h"
#include "tools/common/tests/ToolRun.h"
#include "tools/drawdesign/DrawDesign.h"

namespace {

TBitmap32 ReadPng(const std::string& Path) {
    const auto bytes = ReadWholeFile(Path);
    EXPECT_TRUE(bytes.Ok()) << Path;
    TDecodeResult decoded = DecodePicture(bytes.Ok() ? bytes.Value() : std::vector<uint8_t>());
    EXPECT_TRUE(decoded.Ok()) << decoded.Error;
    return std::move(decoded.Bitmap);
}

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
        {{"d.xml", "e.xml", "--out", "p.png"}, "more than one design: e.xml"},
        {{"d.xml", "--size", "3", "--out", "p.png"}, "unknown option --size"},
    };
    for (const TCase& c : cases) {
        const auto options = ParseDrawDesignArguments(c.Args);
        EXPECT_EQ(options ? std::string() : options.Error(), c.Error) << c.Args[0];
    }
    const auto options =
        ParseDrawDesignArguments({"d.xml", "--page", "2", "--scale", "0.5", "--out", "p.png"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options.Value().Page, 2);
    EXPECT_FLOAT_EQ(options.Value().Scale, 0.5f);
}

TEST(DrawDesign, ThePngHoldsThePageAsItPrints) {
    TTestFolder folder;
    TFgeTestView t;
    BuildSampleDesign(*t.View, WriteQuartersPicture(folder.Path() + "quarters.png"));
    const std::string design = folder.Path() + "design.xml";
    ASSERT_TRUE(t.View->Save(design));
    TBitmap32 printed;
    t.Page().Print(printed);

    const std::string out = folder.Path() + "page.png";
    const std::string command =
        std::string(DRAWDESIGN_PROGRAM) + " '" + design + "' --out '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto bytes = ReadWholeFile(out);
    ASSERT_TRUE(bytes.Ok());
    const TDecodeResult decoded = DecodePicture(bytes.Value());
    ASSERT_TRUE(decoded.Ok()) << decoded.Error;
    const TBitmap32& drawn = decoded.Bitmap;
    ASSERT_EQ(drawn.Width(), printed.Width());
    ASSERT_EQ(drawn.Height(), printed.Height());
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
    const TResult<TBitmap32> picture = RenderDesignPage(design, 1, 2);
    ASSERT_TRUE(picture) << picture.Error();
    EXPECT_EQ(picture.Value().Width(), 604);
    EXPECT_EQ(picture.Value().Height(), 404);
    EXPECT_EQ(picture.Value().Pixel(2 + 40, 2 + 40), 0xFFFF0000u) << "the picture's red quarter";
    const TResult<TBitmap32> small = RenderDesignPage(design, 1, 0.5f);
    ASSERT_TRUE(small) << small.Error();
    EXPECT_EQ(small.Value().Width(), 151);

    EXPECT_EQ(RenderDesignPage(design, 2, 1).Error(), "the design has no page 2");
}

// The design the repository carries draws from any working folder, its picture found beside it.
TEST(DrawDesign, TheExampleDrawsWithItsPicture) {
    TTestFolder folder;
    const std::string out = folder.Path() + "card.png";
    const TToolRun run =
        RunToolProgram({DRAWDESIGN_PROGRAM, EXAMPLE_DESIGN, "--out", out}, folder.Path() + "log");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const TBitmap32 drawn = ReadPng(out);
    ASSERT_EQ(drawn.Width(), 302);
    EXPECT_EQ(drawn.Pixel(1 + 20, 1 + 20), 0xFFFF0000u) << "the picture's red quarter";
}

// Bad command lines and designs: the status and one line naming the file and the cause, and the
// file that was there before is kept, also when the disk takes no more (a file size limit).
TEST(DrawDesign, FailuresSayWhyAndKeepTheOldFile) {
    TTestFolder folder;
    const std::string text = folder.Write("text.xml", "not a design");
    const std::string notPicture = folder.Write("plain.png", "not a picture");
    const auto designOf = [&](const std::string& name, const std::string& picture) {
        TFgeTestView t;
        BuildSampleDesign(*t.View, picture);
        const std::string path = folder.Path() + name;
        EXPECT_TRUE(t.View->Save(path));
        return path;
    };
    const std::string gone = designOf("gone.xml", "gone.png");
    const std::string plain = designOf("plain.xml", notPicture);
    // Far beyond the coordinates the engine keeps: it would draw the page cut down to them.
    const std::string huge = folder.Write(
        "huge.xml", "<TFgeView><TFgePageCollection><TFgePage Location.X2=\"1000000000\" "
                    "Location.Y2=\"1000000000\"/></TFgePageCollection></TFgeView>");
    // 20000 points are too many; 1000 control points of a smooth curve draw many more.
    const auto curveDesign = [&](const std::string& name, int points, int mode) {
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
    const std::string out = folder.Write("out/page.png", "the old picture");
    const struct {
        std::vector<std::string> Args;
        std::optional<long> FileSizeLimit;
        int Status;
        std::string Message;
    } cases[] = {
        {{folder.Path() + "none.xml"},
         {},
         1,
         "drawdesign: cannot read the design " + folder.Path() +
             "none.xml: No such file or directory\n"},
        {{text},
         {},
         1,
         "drawdesign: " + text + " is not a design: it holds no saved editor view\n"},
        {{huge},
         {},
         1,
         "drawdesign: page 1 is 1e+09 x 1e+09 units: the engine renders pages within -10000 .. "
         "10000 units\n"},
        {{dense},
         {},
         1,
         "drawdesign: the curves and polygons of " + dense +
             " draw more than 10000 points, the most drawdesign draws\n"},
        {{smooth},
         {},
         1,
         "drawdesign: the curves and polygons of " + smooth +
             " draw more than 10000 points, the most drawdesign draws\n"},
        {{gone},
         {},
         1,
         "drawdesign: the picture gone.png cannot be found (relative names are looked up beside "
         "the design and in "},
        {{plain},
         {},
         1,
         "drawdesign: the picture " + notPicture +
             " cannot be read: it is no picture the engine decodes\n"},
        {{EXAMPLE_DESIGN}, 1000, 1, "drawdesign: cannot write " + out + ": File too large\n"},
        {{EXAMPLE_DESIGN, "--page"}, {}, 2, "drawdesign: --page needs a value\nusage:"},
        {{EXAMPLE_DESIGN, "--scale", "--page", "1"},
         {},
         2,
         "drawdesign: --scale needs a value\nusage:"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {DRAWDESIGN_PROGRAM};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        args.insert(args.end(), {"--out", out});
        const TToolRun run = RunToolProgram(args, folder.Path() + "log", c.FileSizeLimit);
        EXPECT_EQ(run.ExitCode, c.Status) << run.Output;
        EXPECT_TRUE(run.Output.starts_with(c.Message)) << run.Output;
        auto kept = ReadWholeFile(out);
        EXPECT_EQ(std::string(kept->begin(), kept->end()), "the old picture") << c.Message;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() + "out"),
                                std::filesystem::directory_iterator()),
                  1);
    }
    const TToolRun help = RunToolProgram({DRAWDESIGN_PROGRAM, "--help"}, folder.Path() + "log");
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Output.starts_with("usage: drawdesign DESIGN.xml")) << help.Output;
}

} // namespace

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/util/Stream.h"
#include "design/page/tests/FgeSampleDesign.h"
#include "platform/imageio/PictureDecoder.h"
#include "tests/TestSupport.h"
#include "tools/drawdesign/DrawDesign.h"

namespace {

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
    EXPECT_EQ(RenderDesignPage(folder.Path() + "none.xml", 1, 1).Error(),
              "cannot load the design " + folder.Path() + "none.xml");
}

} // namespace

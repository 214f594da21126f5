#include "platform/gr32/TextOutline.h"
#include "platform/fonts/PrivateFonts.h"
#include "platform/gr32/PathCanvas.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Liberation Sans in design units of its 2048-unit em: "H" spans x 168..1312 and rises 1409
// above the baseline, advancing 1479; the space advances 569.
constexpr double KEm = 2048;
constexpr double KHLeft = 168, KHRight = 1312, KCapHeight = 1409, KHAdvance = 1479;
constexpr double KSpaceAdvance = 569;

TPathBox Measure(const std::string& family, double height, TFontStyles style,
                 const std::string& text, const TTextTransform& transform = {}) {
    TTrueTypeFont font(family, height, style);
    return TTextOutline(font, text, transform).Bounds();
}

void ExpectBox(const TPathBox& box, double left, double top, double right, double bottom,
               double tolerance = 0.05) {
    EXPECT_NEAR(box.Left, left, tolerance);
    EXPECT_NEAR(box.Top, top, tolerance);
    EXPECT_NEAR(box.Right, right, tolerance);
    EXPECT_NEAR(box.Bottom, bottom, tolerance);
}

std::string Utf16Be(const std::string& ascii) {
    std::string out;
    for (const char c : ascii)
        out += std::string(1, '\0') + c;
    return out;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

} // namespace

TEST(TrueTypeFont, FindsFamiliesTheirMetricTwinsAndFallsBackToArialsStandIn) {
    const struct {
        const char* Asked;
        const char* Drawn;
    } cases[] = {
        {"Liberation Serif", "Liberation Serif"},
        {"liberation mono", "Liberation Mono"},
        {"Arial", "Liberation Sans"},
        // The configuration's declared metric twins stand in for their families, so texts keep
        // their widths.
        {"Times New Roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        // A look-alike the configuration merely prefers is no twin: Arial's stands in.
        {"No Such Family At All", "Liberation Sans"},
        {"", "Liberation Sans"},
        // A generic name is no family: it falls back like a missing one.
        {"serif", "Liberation Sans"},
    };
    for (const auto& c : cases) {
        TTrueTypeFont font(c.Asked, 16, 0);
        EXPECT_TRUE(font.Valid()) << c.Asked;
        EXPECT_EQ(font.FamilyName(), c.Drawn) << c.Asked;
    }
}

// The font height is the em: glyphs scale with it exactly, and a capital of Liberation Sans is
// 1409/2048 of it high.
TEST(TrueTypeFont, HeightIsTheEmInPixels) {
    for (const double height : {16.0, 100.0, 1000.0}) {
        const double unit = height / KEm;
        ExpectBox(Measure("Arial", height, 0, "H"), KHLeft * unit, -KCapHeight * unit,
                  KHRight * unit, 0);
        TTrueTypeFont font("Arial", height, 0);
        EXPECT_NEAR(TTextOutline(font, "HH").Advance(), 2 * KHAdvance * unit, 1e-9);
    }
}

TEST(TrueTypeFont, BoldAndItalicFacesAreChosenByStyle) {
    TTrueTypeFont regular("Arial", 100, 0), bold("Arial", 100, fsBold),
        italic("Arial", 100, fsBold | fsItalic);
    const TPathBox r = TTextOutline(regular, "l").Bounds();
    const TPathBox b = TTextOutline(bold, "l").Bounds();
    const TPathBox i = TTextOutline(italic, "l").Bounds();
    EXPECT_GT(b.Width(), r.Width() * 1.3); // a heavier stem
    EXPECT_GT(i.Width(), b.Width() * 1.5); // slanted: the top lies further right
}

// A family that has only an upright regular face gets bold and italic made from it.
TEST(TrueTypeFont, SynthesisesStylesTheFamilyLacks) {
    const std::string source = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    std::ifstream in(source, std::ios::binary);
    std::string font((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(font.empty()) << source;
    // A new family name of the same length, so that no offset inside the file moves.
    Replace(font, "Liberation", "Synthetica");
    Replace(font, Utf16Be("Liberation"), Utf16Be("Synthetica"));
    const TTestFolder folder;
    const std::string path = folder.Write("synthetica.ttf", font);
    ASSERT_TRUE(AddPrivateFontFile(path));
    {
        TTrueTypeFont regular("Synthetica Sans", 2048, 0);
        TTrueTypeFont bold("Synthetica Sans", 2048, fsBold);
        TTrueTypeFont italic("Synthetica Sans", 2048, fsItalic);
        EXPECT_EQ(bold.FamilyName(), "Synthetica Sans");
        const TTextOutline r(regular, "H"), b(bold, "H"), i(italic, "H");
        // Emboldening adds about a twenty-fourth of the em to the stems and to the advance.
        EXPECT_NEAR(b.Advance() - r.Advance(), KEm / 24, 1);
        EXPECT_NEAR(b.Bounds().Width() - r.Bounds().Width(), b.Advance() - r.Advance(), 0.5);
        // The slant moves the top by a fifth of its height; the baseline stays.
        EXPECT_NEAR(i.Bounds().Right - r.Bounds().Right, 0.2 * KCapHeight, 1);
        EXPECT_NEAR(i.Bounds().Left, r.Bounds().Left, 1e-6);
    }
    EXPECT_TRUE(RemovePrivateFontFile(path));
}

TEST(TextOutline, LineWithoutInkMeasuresAsThePen) {
    for (const char* blank : {" ", "   ", ""}) {
        TTrueTypeFont font("Arial", 100, 0);
        const TTextOutline line(font, blank, {.Angle = 30});
        ExpectBox(line.Bounds(), 0, 0, 0, 0);
        EXPECT_NEAR(line.Advance(), std::string(blank).size() * KSpaceAdvance * 100 / KEm, 1e-9);
    }
}

TEST(TextOutline, TransformsAboutThePen) {
    const double u = 100 / KEm;
    const struct {
        const char* Name;
        TTextTransform Transform;
        double Left, Top, Right, Bottom;
    } cases[] = {
        {"none", {}, KHLeft * u, -KCapHeight * u, KHRight * u, 0},
        {"scaled",
         {.ScaleX = 2, .ScaleY = 0.5},
         2 * KHLeft * u,
         -KCapHeight * u / 2,
         2 * KHRight * u,
         0},
        // Counter-clockwise: the line runs upwards, the glyph's top to the left.
        {"turned 90", {.Angle = 90}, -KCapHeight * u, -KHRight * u, 0, -KHLeft * u},
        {"turned 180", {.Angle = 180}, -KHRight * u, 0, -KHLeft * u, KCapHeight * u},
        {"skewed x",
         {.SkewX = 0.5},
         KHLeft * u,
         -KCapHeight * u,
         (KHRight + KCapHeight / 2) * u,
         0},
        {"skewed y",
         {.SkewY = 0.25},
         KHLeft * u,
         -(KCapHeight + KHRight / 4) * u,
         KHRight * u,
         -KHLeft / 4 * u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectBox(Measure("Arial", 100, 0, "H", c.Transform), c.Left, c.Top, c.Right, c.Bottom);
    }
}

TEST(TextOutline, DecodesUtf8ReplacingWhatIsNoCharacter) {
    const struct {
        const char* Bytes;
        std::u32string Code;
    } cases[] = {
        {"Ab", U"Ab"},
        {"\xD0\x9F\xC3\xA4", U"\u041F\u00E4"},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u20AC\U0001F600"},
        {"\xFF!", U"\uFFFD!"},
        {"\xE2\x82", U"\uFFFD\uFFFD"},                     // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                     // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeUtf8(c.Bytes), c.Code) << c.Bytes;
}

// An underline crossing a descender fills where they overlap instead of cancelling out.
TEST(TextOutline, UnderlineJoinsTheGlyphsItCrosses) {
    TTrueTypeFont font("Arial", 200, fsUnderline);
    const TTextOutline line(font, "gjy");
    TBitmap32 bitmap;
    ASSERT_TRUE(bitmap.SetSize(int32_t(line.Advance()) + 20, 300));
    TPolygons polygons;
    line.AppendPolygons({10, 200}, polygons);
    {
        TPathCanvas canvas(bitmap);
        canvas.FillSolid(polygons, 0xFF000000);
    }
    const int32_t y = int32_t(200 + font.UnderlineCentre());
    for (int32_t x = 12; x < 10 + int32_t(line.Advance()) - 2; ++x)
        ASSERT_EQ(bitmap.Pixel(x, y), 0xFF000000u) << x;
    EXPECT_GT(line.Bounds().Bottom, font.UnderlineCentre());
}

// Asked for an area, a long line gives only the glyphs that meet it.
TEST(TextOutline, GivesOnlyTheGlyphsThatMeetAnArea) {
    TTrueTypeFont font("Arial", 50, 0);
    const TTextOutline line(font, std::string(10000, 'o'));
    const TPathBox area{1000, -100, 1100, 100};
    TPolygons all, some;
    line.AppendPolygons({0, 0}, all);
    line.AppendPolygons({0, 0}, area, some);
    EXPECT_EQ(all.size(), 2u * 10000); // "o" has two contours
    // An "o" advances 27.8 pixels: four of them (and a neighbour each side) meet 100 pixels.
    EXPECT_GE(some.size(), 2u * 4);
    EXPECT_LE(some.size(), 2u * 6);
    for (const TPolygon& polygon : some)
        EXPECT_TRUE(PolygonBounds(polygon).Grown(30).Meets(area));
}

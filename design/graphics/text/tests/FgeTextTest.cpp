#include <gtest/gtest.h>

#include <cmath>

#include "design/graphics/FgeGraphic3.h"
#include "design/graphics/tests/FgeGraphicsTestSupport.h"
#include "design/graphics/text/FgeText.h"
#include "platform/gr32/TextOutline.h"

namespace {

// The ink box of the outline's points, in pixels.
TPathBox Box(const TPolygon32& polygon) {
    return polygon.BoundingBox();
}

// The points of the outline whose x lies beyond x0, averaged in y; nothing when there are none.
double MeanY(const TPolygon32& polygon, double x0, bool beyond) {
    double sum = 0;
    int n = 0;
    for (const auto& line : polygon.Points())
        for (const TFixedPoint& p : line)
            if ((FixedToFloat(p.X) > x0) == beyond) {
                sum += FixedToFloat(p.Y);
                ++n;
            }
    return n ? sum / n : NAN;
}

} // namespace

TEST(FgeText, SettingsAreClampedAndNormalised) {
    auto text = FgeCreateOwned<TFgeText>();
    EXPECT_EQ(text->Strings(), (std::vector<std::string>{"Text"}));
    text->SetHeight(-5);
    EXPECT_EQ(text->Height(), 0);
    text->SetAngle(370);
    EXPECT_EQ(text->Angle(), 10);
    text->SetScale({-1, 200});
    EXPECT_EQ(text->Scale(), (TFloatPoint{0, 100}));
    text->SetSkew({2, 0.5f});
    EXPECT_EQ(text->Skew(), (TFloatPoint{1, 0.5f}));
    text->SetLineOffset(3);
    EXPECT_EQ(text->LineOffset(), 1);
    text->SetText("one\r\ntwo\nthree\r\n");
    EXPECT_EQ(text->Strings(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(FgeText, AnEmptyTextHasNoSizeAndNoOutline) {
    auto text = FgeCreateOwned<TFgeText>();
    text->SetText("");
    float w = -1, h = -1;
    text->CallSize(w, h, true);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    TPolygon32 polygon;
    text->DrawPolygon(polygon, {0, 0, 100, 50});
    EXPECT_TRUE(polygon.Empty());
    EXPECT_EQ(text->AdaptiveRect({1, 2, 3, 4}, true), (TFloatRect{1, 2, 3, 4}));
}

// Each further baseline lies a line height below the last line's lowest ink, plus the gap.
TEST(FgeText, LinesAreSetALineHeightApart) {
    auto text = FgeCreateOwned<TFgeText>();
    text->SetHeight(40);
    text->SetText("Ag\nHy");
    TTrueTypeFont font("Arial", 40, 0);
    const TPathBox first = TTextOutline(font, "Ag").Bounds();
    const TPathBox second = TTextOutline(font, "Hy").Bounds();
    float w, h;
    text->CallSize(w, h, false);
    EXPECT_NEAR(h, (first.Bottom - first.Top) + 40 + second.Bottom, 1e-3);
    EXPECT_NEAR(w, std::max(first.Width(), second.Width()), 1e-3);
    text->SetLineOffset(0.8f); // half a line height more
    float h2;
    text->CallSize(w, h2, false);
    EXPECT_NEAR(h2 - h, 20, 1e-3);
    // Scaled, the line height and the boxes grow with Scale.Y.
    text->SetLineOffset(0.3f);
    text->SetScale({1, 2});
    float hs;
    text->CallSize(w, hs, true);
    EXPECT_NEAR(hs, 2 * h, 0.05);
}

TEST(FgeText, OutlinesFillTheirRectangle) {
    auto text = FgeCreateOwned<TFgeText>();
    text->SetText("Hello");
    const TFloatRect rect{10, 20, 210, 70};
    EXPECT_EQ(text->AdaptiveRect(rect, false), rect);
    float w, h;
    text->CallSize(w, h, true);
    EXPECT_NEAR(w, 200, 1);
    EXPECT_NEAR(h, 50, 1);
    TPolygon32 polygon;
    text->DrawPolygon(polygon, rect);
    const TPathBox box = Box(polygon);
    EXPECT_NEAR(box.Top, 20, 1);
    EXPECT_NEAR(box.Bottom, 70, 1);
    // The ink itself lies in the rectangle, its first glyph's side bearing included.
    EXPECT_NEAR(box.Left, 10, 1);
    EXPECT_NEAR(box.Right, 210, 1);
    // With the proportions kept the font shrinks until the width fits.
    auto prop = FgeCreateOwned<TFgeText>();
    prop->SetHeight(200);
    prop->SetText("Hello");
    const TFloatRect fitted = prop->AdaptiveRect({0, 0, 100, 100}, true);
    prop->CallSize(w, h, false);
    EXPECT_LE(w, 100);
    EXPECT_LT(prop->Height(), 200);
    EXPECT_EQ(prop->Scale(), (TFloatPoint{1, 1}));
    EXPECT_NEAR((fitted.Left + fitted.Right) / 2, 50, 1e-3);
    EXPECT_NEAR((fitted.Top + fitted.Bottom) / 2, 50, 1e-3);
}

// The ink starts at the left edge, centres or ends at the right edge, whatever the glyphs'
// side bearings.
TEST(FgeText, TheAlignmentPlacesTheInk) {
    auto text = FgeCreateOwned<TFgeText>();
    text->SetHeight(40);
    text->SetText("Hi");
    float w, h;
    text->CallSize(w, h, true);
    ASSERT_GT(w, 0);
    const struct {
        TFgeTextHAlign Align;
        double Left;
    } cases[] = {{tah_Left, 0}, {tah_Center, 200 - w / 2}, {tah_Right, 400 - w}};
    for (const auto& c : cases) {
        text->SetHAlign(c.Align);
        TPolygon32 polygon;
        text->DrawPolygon(polygon, {0, 0, 400, 100});
        const TPathBox box = Box(polygon);
        EXPECT_NEAR(box.Left, c.Left, 0.5) << int(c.Align);
        EXPECT_NEAR(box.Right, c.Left + w, 0.5) << int(c.Align);
    }
}

// Right < Left mirrors the glyphs; Bottom < Top turns them upside down and puts the last line
// first.
TEST(FgeText, ReversedRectanglesMirrorAndInvert) {
    auto text = FgeCreateOwned<TFgeText>();
    text->SetHeight(40);
    text->SetText("L");
    TPolygon32 plain, mirrored;
    text->DrawPolygon(plain, {0, 0, 100, 100});
    text->DrawPolygon(mirrored, {100, 0, 0, 100});
    const TPathBox a = Box(plain), b = Box(mirrored);
    EXPECT_NEAR(a.Width(), b.Width(), 1e-3);
    // The stem of the L is on the left of its box, mirrored on the right.
    const double stem = a.Left + a.Width() * 0.25;
    EXPECT_LT(MeanY(plain, stem, false), MeanY(plain, stem, true));
    const double mirroredStem = b.Right - b.Width() * 0.25;
    EXPECT_LT(MeanY(mirrored, mirroredStem, true), MeanY(mirrored, mirroredStem, false));

    text->SetText("I\nWWWWWW");
    TPolygon32 upright, inverted;
    text->DrawPolygon(upright, {0, 0, 400, 200});
    text->DrawPolygon(inverted, {0, 200, 400, 0});
    // Points beyond the I's width belong to the W line: below the I upright, above it inverted.
    const double iWidth = 20;
    EXPECT_GT(MeanY(upright, iWidth, true), MeanY(upright, iWidth, false));
    EXPECT_LT(MeanY(inverted, iWidth, true), MeanY(inverted, iWidth, false));
}

// The owner's client takes the text's size, anchored at the corner the alignment names.
TEST(FgeText, OwnerKeepsTheAlignedCorner) {
    auto layer = FgeCreateOwned<TFgeGraphic3>();
    layer->SetLocation({100, 100, 300, 200});
    TFgeText* text = TFgeText::Create(layer.get());
    text->SetHAlign(tah_Right);
    text->SetVAlign(tav_Bottom);
    text->SetHeight(30);
    EXPECT_NEAR(layer->Location().Right, 300, 1e-3);
    EXPECT_NEAR(layer->Location().Bottom, 200, 1e-3);
    text->SetText("A longer text");
    EXPECT_NEAR(layer->Location().Right, 300, 1e-3);
    EXPECT_NEAR(layer->Location().Bottom, 200, 1e-3);
    float w, h;
    text->CallSize(w, h, true);
    EXPECT_NEAR(layer->LocationWidth(), w, 1e-3);
    EXPECT_NEAR(layer->LocationHeight(), h, 1e-3);
    EXPECT_EQ(layer->CornerAlign(), -1);
    FgeFree(text);
}

// Undoing a text change gives back the lines with the text, so the old text is what is drawn.
TEST(FgeText, UndoRestoresTextLinesAndStyle) {
    TFgeTestDesign design;
    auto text = design.NewRoot<TFgeText>();
    text->SetText("first\nsecond");
    text->SetStyle(fsBold | fsUnderline);
    design.History.Undo();
    EXPECT_EQ(text->Style(), fsUnderline); // only bold and italic are recorded
    design.History.Undo();
    EXPECT_EQ(text->Text(), "Text");
    EXPECT_EQ(text->Strings(), (std::vector<std::string>{"Text"}));
    design.History.Redo();
    EXPECT_EQ(text->Strings(), (std::vector<std::string>{"first", "second"}));
    design.History.Redo();
    EXPECT_EQ(text->Style() & (fsBold | fsItalic), fsBold);
}

TEST(FgeText, NotesRoundTrip) {
    auto text = FgeCreateOwned<TFgeText>();
    const std::string fresh = NoteText(*text);
    // The notes' defaults are centred with no extra spacing; a new text is neither.
    EXPECT_NE(fresh.find("LineOffset=\"0.300000011920929\""), std::string::npos) << fresh;
    EXPECT_NE(fresh.find("HAlign=\"0\""), std::string::npos) << fresh;
    EXPECT_NE(fresh.find(">Text<"), std::string::npos) << fresh;
    text->SetFont("Liberation Serif");
    text->SetHeight(22.5f);
    text->SetStyle(fsItalic | fsStrikeOut);
    text->SetScale({1.5f, 0.5f});
    text->SetSkew({0.25f, 0});
    text->SetAngle(33);
    text->SetHAlign(tah_Center);
    text->SetVAlign(tav_Bottom);
    text->SetText("two <lines>\n& more");
    std::string first;
    EXPECT_EQ(NoteRoundTrip(*text, &first), first);
    TFgeXml xml;
    ASSERT_TRUE(text->Save(xml, nullptr));
    auto back = FgeCreateOwned<TFgeText>();
    ASSERT_TRUE(back->Load(xml, nullptr));
    EXPECT_EQ(back->Style(), fsItalic); // only bold and italic are stored
    EXPECT_EQ(back->Strings(), (std::vector<std::string>{"two <lines>", "& more"}));
}

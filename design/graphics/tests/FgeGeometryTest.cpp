/*
 * Checks the geometry of a graphic: its location read and written through the design scale, the
 * border and margin that derive its position and client rectangles, angles and the corner points,
 * and the update level each change raises. A test subclass records every level before handing on
 * to the inherited update, so the tests can tell a move from a resize. Further tests cover an
 * anchored corner, undo of location and angle, notes that keep only non-default values, and
 * Assign.
 */
#include <gtest/gtest.h>

#include "design/graphics/FgeGraphic3.h"
#include "design/graphics/tests/FgeGraphicsTestSupport.h"

namespace {

// Records the level of every update it performs.
class TShape : public TFgeGraphic3 {
    FGE_CLASS(TShape, TFgeGraphic3)
  public:
    std::vector<int> Levels;

  protected:
    // Records the level first and then calls the inherited update, so the shape still recalculates
    // as usual.
    void Update() override {
        Levels.push_back(UpdateLevel());
        inherited::Update();
    }
};

// Compares both coordinates within a tolerance, since corner points come from rotation and carry
// float error.
void ExpectNear(TFloatPoint a, TFloatPoint b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.X, b.X, tolerance);
    EXPECT_NEAR(a.Y, b.Y, tolerance);
}

} // namespace

TEST(FgeGeometry, LocationReadsAndWritesAtTheDesignScale) {
    auto shape = FgeCreateOwned<TShape>();
    EXPECT_EQ(shape->Location(), (TFloatRect{0, 0, 100, 100}));
    float scale = 2;
    // The design scale now comes from the callback, so the stored 0..100 reads back doubled.
    shape->OnGetDesign = [&](TFgeObject*, float& s) { s = scale; };
    EXPECT_EQ(shape->Location(), (TFloatRect{0, 0, 200, 200}));
    shape->SetLocation({10, 20, 30, 40});
    // Writes divide by the scale: 10, 20, 30, 40 over 2 are stored as 5, 10, 15, 20.
    EXPECT_EQ(shape->StoredLocation(), (TFloatRect{5, 10, 15, 20}));
    EXPECT_EQ(shape->LocationSize(), (TFloatPoint{20, 20}));
    scale = 1;
    shape->SetLocation({0, 0, 20000, 50});
    // Coordinates are clamped to 10000 as they are stored.
    EXPECT_EQ(shape->Location(), (TFloatRect{0, 0, 10000, 50}));
    // The two proportions are width over height and height over width: 10000 / 50 = 200 and 50 /
    // 10000 = 0.005.
    EXPECT_EQ(shape->LocationProp(), (TFloatPoint{200, 0.005f}));
    shape->SetLocationSize({40, 0});
    // With a zero height the test expects 1 and 0.
    EXPECT_EQ(shape->LocationProp(), (TFloatPoint{1, 0}));
    shape->SetLocationWidth(7);
    // Setting the width moves only the right edge; the height stays 0.
    EXPECT_EQ(shape->Location(), (TFloatRect{0, 0, 7, 0}));
}

// A move renders nothing again; a change of size does. A rotation is a view-level change.
TEST(FgeGeometry, UpdateLevelsTellMovesFromResizes) {
    auto shape = FgeCreateOwned<TShape>();
    shape->Levels.clear();
    shape->SetLocation({5, 5, 105, 105});
    shape->SetLocation({5, 5, 106, 105});
    shape->SetLocation({5.2f, 5, 106.2f, 105});
    shape->SetAngle(30);
    // The first call moves the 100 x 100 square unchanged, level 0; the second widens it, level 2;
    // the third moves it by 0.2 and keeps the width, level 0; the turn is level 1.
    EXPECT_EQ(shape->Levels, (std::vector<int>{0, 2, 0, 1}));
}

TEST(FgeGeometry, BorderAndMarginMakePositionAndClient) {
    auto shape = FgeCreateOwned<TShape>();
    shape->SetBorder({1, 1, 1, 1});
    // The position is the location grown by the border on each side.
    EXPECT_EQ(shape->Position(), (TFloatRect{-1, -1, 101, 101}));
    shape->SetPosition(shape->Position());
    EXPECT_EQ(shape->Location(), (TFloatRect{0, 0, 100, 100}));
    shape->SetMargin({2, 3, 4, 5});
    // The client is the location shrunk by the margin: 2 and 3 in from the top-left, 4 and 5 in
    // from the bottom-right.
    EXPECT_EQ(shape->Client(), (TFloatRect{2, 3, 96, 95}));
    shape->SetClient({0, 0, 10, 10});
    // Setting the client works backward, growing it by the margin to give the location.
    EXPECT_EQ(shape->Location(), (TFloatRect{-2, -3, 14, 15}));
    shape->SetMarginEnable(false);
    shape->SetBorderEnable(false);
    EXPECT_EQ(shape->Client(), shape->Location());
    EXPECT_EQ(shape->Position(), shape->Location());
    shape->SetBorder({-5, 20000, 1, 1});
    // Border sides are clamped to 0 through 10000.
    EXPECT_EQ(shape->Border(), (TFloatRect{0, 10000, 1, 1}));
    TFloatRect position{10, 20, 30, 40}, location{12, 22, 28, 38}, client{15, 25, 25, 35};
    // All three rectangles shift by the position's top-left, 10, 20.
    shape->LocalPosition(position, location, client);
    EXPECT_EQ(position, (TFloatRect{0, 0, 20, 20}));
    EXPECT_EQ(location, (TFloatRect{2, 2, 18, 18}));
    EXPECT_EQ(client, (TFloatRect{5, 5, 15, 15}));
}

TEST(FgeGeometry, AnglesAndCornerPoints) {
    auto shape = FgeCreateOwned<TShape>();
    shape->SetAngle(-90);
    // Angles are normalised into the range from 0 up to 360.
    EXPECT_EQ(shape->Angle(), 270);
    shape->SetAngle(360);
    EXPECT_EQ(shape->Angle(), 0);
    shape->SetLocation({10, 20, 110, 70});
    // Corners 0, 4 and 8 are top-left, centre and bottom-right; corner 9 is the turning handle
    // above the middle of the top edge.
    const TFgeGraphicCorner& c = shape->CornerPosition();
    ExpectNear(c[0], {10, 20});
    ExpectNear(c[4], {60, 45});
    ExpectNear(c[8], {110, 70});
    ExpectNear(c[9], {60, 20 - 35}); // 35 screen pixels above the top's middle
    float scale = 0.5f;
    shape->OnGetViewport = [&](TFgeObject*, TFloatPoint& s, TFloatPoint& k) {
        s = {0, 0};
        k = {scale, 1};
    };
    shape->CalcCorners();
    // With a horizontal viewport factor of 0.5 the handle's offset in design units doubles to 70;
    // CalcCorners is called so the new viewport is taken up.
    ExpectNear(shape->CornerPosition()[9], {60, 20 - 70});
    // A quarter turn counter-clockwise about the centre: the top-left corner goes bottom-left.
    shape->SetAngle(90);
    // The 100 x 50 shape turns about 60,45: the top-left corner, 50 left of and 25 above the
    // centre, ends 25 left of and 50 below it, at 35, 95.
    ExpectNear(shape->CornerPosition()[0], {35, 95});
    ExpectNear(shape->CornerPosition()[4], {60, 45});
    // The bounding box of the turned corners is 50 wide and 100 high around the same centre.
    const TFloatRect bound = shape->BoundPosition();
    EXPECT_NEAR(bound.Left, 35, 1e-3);
    EXPECT_NEAR(bound.Right, 85, 1e-3);
    EXPECT_NEAR(bound.Top, -5, 1e-3);
    EXPECT_NEAR(bound.Bottom, 95, 1e-3);
}

// While a corner is anchored, resizing and turning keep it where it was.
TEST(FgeGeometry, AnchoredCornerStaysInPlace) {
    auto shape = FgeCreateOwned<TShape>();
    shape->SetLocation({10, 10, 110, 60});
    shape->SetAngle(30);
    // Corner 8 is pinned; later resizes, turns and border changes shift the location so that this
    // corner stays put.
    shape->SetCornerAlign(8);
    const TFloatPoint anchor = shape->CornerPosition()[8];
    shape->SetLocation({10, 10, 60, 40});
    ExpectNear(shape->CornerPosition()[8], anchor);
    shape->SetAngle(75);
    ExpectNear(shape->CornerPosition()[8], anchor);
    shape->SetBorder({3, 3, 3, 3});
    ExpectNear(shape->CornerPosition()[8], anchor);
    // -1 releases the anchor, and the location is then taken as given.
    shape->SetCornerAlign(-1);
    shape->SetLocation({0, 0, 10, 10});
    EXPECT_EQ(shape->Location(), (TFloatRect{0, 0, 10, 10}));
}

TEST(FgeGeometry, LocationAndAngleUndoAndRedo) {
    TFgeTestDesign design;
    auto shape = design.NewRoot<TShape>();
    shape->SetLocation({1, 2, 3, 4});
    shape->SetAngle(45);
    ASSERT_EQ(design.History.Count(), 2);
    design.History.Undo();
    EXPECT_EQ(shape->Angle(), 0);
    design.History.Undo();
    EXPECT_EQ(shape->Location(), (TFloatRect{0, 0, 100, 100}));
    // Undo also recalculates the corners from the restored location.
    ExpectNear(shape->CornerPosition()[8], {100, 100});
    design.History.Redo();
    EXPECT_EQ(shape->Location(), (TFloatRect{1, 2, 3, 4}));
    ExpectNear(shape->CornerPosition()[8], {3, 4});
    // Borders and margins are not recorded.
    shape->SetBorder({1, 1, 1, 1});
    shape->SetMargin({1, 1, 1, 1});
    EXPECT_EQ(design.History.Count(), 2);
}

TEST(FgeGeometry, NotesHoldWhatDiffersFromTheDefaults) {
    auto shape = FgeCreateOwned<TShape>();
    const std::string bare = NoteText(*shape);
    EXPECT_NE(bare.find("<TShape />"), std::string::npos) << bare;
    shape->SetLocation({0, 0, 100, 50});
    shape->SetBorder({1, 2, 3, 4});
    shape->SetBorderEnable(false);
    shape->SetMargin({0.5f, 0, 0, 0});
    shape->SetAngle(12.5f);
    const std::string text = NoteText(*shape);
    // Only values that differ from the defaults are written: Y2 of 50 appears, X1 of 0 does not.
    EXPECT_NE(text.find("Location.Y2=\"50\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Location.X1"), std::string::npos) << text;
    EXPECT_NE(text.find("Angle=\"12.5\""), std::string::npos) << text;
    EXPECT_NE(text.find("BorderEnable=\"0\""), std::string::npos) << text;
    auto back = FgeCreateOwned<TShape>();
    TFgeXml xml;
    ASSERT_TRUE(shape->Save(xml, nullptr));
    ASSERT_TRUE(back->Load(xml, nullptr));
    EXPECT_EQ(back->Location(), shape->Location());
    EXPECT_EQ(back->Border(), shape->Border());
    EXPECT_EQ(back->Angle(), 12.5f);
    ExpectNear(back->CornerPosition()[0], shape->CornerPosition()[0]);
    EXPECT_NOTES_ROUND_TRIP(*shape);
}

TEST(FgeGeometry, AssignCopiesEveryLevel) {
    auto from = FgeCreateOwned<TShape>();
    from->SetLocation({1, 2, 3, 4});
    from->SetBorder({1, 1, 1, 1});
    from->SetMarginEnable(false);
    from->SetAngle(10);
    auto to = FgeCreateOwned<TShape>();
    to->Assign(from.get());
    // Equal note texts show that location, border, margin flag and angle are all copied.
    EXPECT_EQ(NoteText(*to), NoteText(*from));
}

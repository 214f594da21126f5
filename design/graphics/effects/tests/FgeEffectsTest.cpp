/*
 * Tests how each effect grows the room round a layer's content, draws into the buffer, converts
 * its sizes, and undoes, copies and stores its values. It also tests how the mask filter cuts the
 * content. Most cases draw on Content(): a 40 x 40 bitmap holding an opaque green square at
 * kContent, with empty room round it for the effects.
 */
#include <gtest/gtest.h>

#include <functional>

#include "design/graphics/effects/FgeEffectBleed.h"
#include "design/graphics/effects/FgeEffectConture.h"
#include "design/graphics/effects/FgeEffectFrame.h"
#include "design/graphics/effects/FgeEffectGlow.h"
#include "design/graphics/effects/FgeEffectReflect.h"
#include "design/graphics/effects/FgeEffectShadow.h"
#include "design/graphics/effects/FgeFilterMask.h"
#include "design/graphics/tests/FgeGraphicsTestSupport.h"
#include "tests/TestSupport.h"

namespace {

// A 40 x 40 bitmap with an opaque green square (10, 10)..(30, 30), as a layer renders its content
// with room for effects round it.
TBitmap32 Content() {
    TBitmap32 b = SizedBitmap(40, 40);
    b.FillRect({10, 10, 30, 30}, 0xFF00FF00);
    return b;
}

const TFloatRect kContent{10, 10, 30, 30};

} // namespace

// The bleed is the one kind that starts enabled; the mask filter starts disabled like the other
// effects.
TEST(FgeEffect, EveryKindButTheBleedStartsDisabled) {
    EXPECT_FALSE(FgeCreateOwned<TFgeEffectConture>()->Enable());
    EXPECT_FALSE(FgeCreateOwned<TFgeEffectFrame>()->Enable());
    EXPECT_FALSE(FgeCreateOwned<TFgeEffectShadow>()->Enable());
    EXPECT_FALSE(FgeCreateOwned<TFgeEffectGlow>()->Enable());
    EXPECT_FALSE(FgeCreateOwned<TFgeEffectReflect>()->Enable());
    EXPECT_TRUE(FgeCreateOwned<TFgeEffectBleed>()->Enable());
    EXPECT_FALSE(FgeCreateOwned<TFgeFilterMask>()->Enable());
}

// The room each effect takes round the content, grown from no border at all.
TEST(FgeEffect, EachEffectTakesTheRoomItNeeds) {
    auto shadow = FgeCreateOwned<TFgeEffectShadow>();
    // The default Smooth of 0.5 rounds to 0, so only the default offset {2, 2} adds room, on the
    // right and at the bottom.
    EXPECT_EQ(shadow->CalcBorder(nullptr, {}), (TFloatRect{0, 0, 2, 2})); // 0.5 rounds to 0
    shadow->SetSmooth(2);
    shadow->SetOffset({-4, 1});
    // Smooth 2 gives 3 of room on every side, and the offset {-4, 1} adds 4 on the left and 1 at
    // the bottom.
    EXPECT_EQ(shadow->CalcBorder(nullptr, {}), (TFloatRect{-7, -3, 3, 4}));
    shadow->SetMode(esm_Inner);
    EXPECT_EQ(shadow->CalcBorder(nullptr, {}), (TFloatRect{}));
    auto glow = FgeCreateOwned<TFgeEffectGlow>();
    EXPECT_EQ(glow->CalcBorder(nullptr, {}), (TFloatRect{-3, -3, 3, 3}));
    auto conture = FgeCreateOwned<TFgeEffectConture>();
    conture->SetSize({1, 2, 3, 4});
    // The contour grows each side by its own size: left 1, top 2, right 3 and bottom 4 turn {-1,
    // -1, 1, 1} into {-2, -3, 4, 5}.
    EXPECT_EQ(conture->CalcBorder(nullptr, {-1, -1, 1, 1}), (TFloatRect{-2, -3, 4, 5}));
    auto reflect = FgeCreateOwned<TFgeEffectReflect>();
    // A default reflection adds room below the content only.
    EXPECT_EQ(reflect->CalcBorder(nullptr, {}), (TFloatRect{0, 0, 0, 3}));
    auto frame = FgeCreateOwned<TFgeEffectFrame>();
    frame->SetSegmentWidth(5);
    // The frame takes room only in segment mode, and then it takes the segment width on every
    // side.
    EXPECT_EQ(frame->CalcBorder(nullptr, {}), (TFloatRect{}));
    frame->SetMode(efm_Segment);
    EXPECT_EQ(frame->CalcBorder(nullptr, {}), (TFloatRect{-5, -5, 5, 5}));
    EXPECT_EQ(FgeCreateOwned<TFgeEffectBleed>()->CalcBorder(nullptr, {1, 2, 3, 4}),
              (TFloatRect{1, 2, 3, 4}));
}

TEST(FgeEffect, SizesAreDesignValuesOrFractions) {
    auto shadow = FgeCreateOwned<TFgeEffectShadow>();
    float scale = 2;
    // The handler reads scale at each call. The setters below run at scale 2 and the getters at
    // scale 1, which shows how a value is converted when it is stored.
    shadow->OnGetDesign = [&](TFgeObject*, float& s) { s = scale; };
    shadow->SetSmooth(8);
    shadow->SetOffset({-20000, 6});
    scale = 1;
    // 8 set at scale 2 reads back as 4 at scale 1. Offset X -20000 is clamped to -10000 and reads
    // back as -5000.
    EXPECT_EQ(shadow->Smooth(), 4);
    EXPECT_EQ(shadow->Offset(), (TFloatPoint{-5000, 3}));
    shadow->SetPersent(true);
    shadow->SetSmooth(3);
    // Once Persent is on, a Smooth of 3 reads back as 1.
    EXPECT_EQ(shadow->Smooth(), 1);
    shadow->SetTransparent(-1);
    EXPECT_EQ(shadow->Transparent(), 0);
}

TEST(FgeEffect, ContourBandsRingTheContent) {
    auto conture = FgeCreateOwned<TFgeEffectConture>();
    conture->SetColor(0xFFFF0000);
    TBitmap32 b = Content();
    TFloatRect rect = kContent;
    conture->Apply(nullptr, b, rect);
    // The default contour grows the rectangle by 2 on each side. Pixels 8 and 31 fall in the band,
    // while pixel 7 is outside it and stays empty.
    EXPECT_EQ(rect, (TFloatRect{8, 8, 32, 32}));
    EXPECT_EQ(b.Pixel(8, 20), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(31, 31), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(20, 20), 0xFF00FF00u);
    EXPECT_EQ(b.Pixel(7, 20), 0u);
    // With Persent the picture shrinks inside a frame of the colour: 0.1 of 100 is 10 pixels.
    conture->SetPersent(true);
    // With Persent, 0.1 of the smaller side (100) is 10 pixels of frame drawn inside the picture,
    // so Rect does not change.
    conture->SetSize({0.1f, 0.1f, 0.1f, 0.1f});
    TBitmap32 picture = SizedBitmap(200, 100, 0xFF0000FF);
    TFloatRect whole{0, 0, 200, 100};
    conture->Apply(nullptr, picture, whole);
    EXPECT_EQ(picture.Pixel(5, 50), 0xFFFF0000u);
    EXPECT_EQ(picture.Pixel(100, 95), 0xFFFF0000u);
    EXPECT_EQ(picture.Pixel(15, 15), 0xFF0000FFu);
    EXPECT_EQ(whole, (TFloatRect{0, 0, 200, 100}));
}

TEST(FgeEffect, SoftShadowAndGlowFallRoundTheShape) {
    auto shadow = FgeCreateOwned<TFgeEffectShadow>();
    shadow->SetSmooth(2);
    shadow->SetOffset({4, 4});
    TBitmap32 b = Content();
    TFloatRect rect = kContent;
    shadow->Apply(nullptr, b, rect);
    // The room is Round(2) * 1.5 = 3 on each side, plus 4 on the right and at the bottom: {7, 7,
    // 37, 37}.
    EXPECT_EQ(rect, (TFloatRect{7, 7, 37, 37}));
    EXPECT_EQ(b.Width(), 40);
    EXPECT_EQ(b.Pixel(20, 20), 0xFF00FF00u);         // the picture stays on top
    // Pixel (31, 25) is past the picture but inside the square moved by {4, 4}, so it shows the
    // near-opaque black shadow.
    EXPECT_GT(AlphaComponent(b.Pixel(31, 25)), 200); // in the moved shape, beyond the picture
    EXPECT_EQ(b.Pixel(31, 25) & 0xFFFFFF, 0u);
    EXPECT_GT(AlphaComponent(b.Pixel(36, 20)), 1); // within the blur's reach
    // A pixel far from the shape ends at 0x01000000 rather than 0.
    EXPECT_EQ(b.Pixel(2, 2), 0x01000000u);         // nothing here, but no pixel stays at 0
    auto glow = FgeCreateOwned<TFgeEffectGlow>();
    glow->SetColor(0xFFFFFF00);
    glow->SetTransparent(0.5f);
    TBitmap32 g = Content();
    rect = kContent;
    glow->Apply(nullptr, g, rect);
    // The default glow takes 3 on every side, like the border test above.
    EXPECT_EQ(rect, (TFloatRect{7, 7, 33, 33}));
    EXPECT_EQ(g.Pixel(20, 20), 0xFF00FF00u);
    const TColor32 halo = g.Pixel(9, 20);
    EXPECT_EQ(halo & 0xFFFFFF, 0xFFFF00u);
    EXPECT_GT(AlphaComponent(halo), 20);
    // Transparent 0.5 caps the halo's alpha at about half.
    EXPECT_LE(AlphaComponent(halo), 129); // half transparent at most
    EXPECT_EQ(AlphaComponent(g.Pixel(5, 20)), 1);
    // With Persent the sizes are fractions of the smaller side and the bitmap grows.
    shadow->SetPersent(true);
    shadow->SetSmooth(0.1f);
    shadow->SetOffset({0.1f, 0.1f});
    TBitmap32 p = Content();
    rect = kContent;
    shadow->Apply(nullptr, p, rect);
    // With Persent the shadow grows the bitmap itself, so Rect keeps the content's rectangle.
    EXPECT_GT(p.Width(), 40);
    EXPECT_EQ(rect, kContent);
}

// A shadow that would grow the picture beyond what a bitmap can hold leaves it as it was.
TEST(FgeEffect, AShadowBeyondTheBitmapLimitsLeavesThePicture) {
    auto shadow = FgeCreateOwned<TFgeEffectShadow>();
    shadow->SetPersent(true);
    shadow->SetSmooth(1);
    shadow->SetOffset({1, 1});
    // The bitmap is 6 pixels short of the limit, and a Persent shadow of Smooth 1 and Offset {1,
    // 1} cannot fit, so Apply must leave width and pixels as they were.
    TBitmap32 wide = SizedBitmap(kMaxBitmapSide - 6, 10, 0xFF00FF00);
    TFloatRect rect{0, 0, float(wide.Width()), 10};
    shadow->Apply(nullptr, wide, rect);
    EXPECT_EQ(wide.Width(), kMaxBitmapSide - 6);
    EXPECT_EQ(wide.Pixel(5, 5), 0xFF00FF00u);
}

TEST(FgeEffect, InnerShadowShadesTheInside) {
    auto shadow = FgeCreateOwned<TFgeEffectShadow>();
    shadow->SetMode(esm_Inner);
    shadow->SetSmooth(2);
    shadow->SetOffset({3, 3});
    TBitmap32 b = Content();
    TFloatRect rect = kContent;
    shadow->Apply(nullptr, b, rect);
    // An inner shadow keeps Rect. Offset {3, 3} darkens pixel (11, 20) near the left edge and
    // leaves the far corner (27, 27) green.
    EXPECT_EQ(rect, kContent);
    EXPECT_LT(GreenComponent(b.Pixel(11, 20)), 128);
    EXPECT_EQ(b.Pixel(27, 27), 0xFF00FF00u);
}

TEST(FgeEffect, ReflectionAndBleed) {
    auto reflect = FgeCreateOwned<TFgeEffectReflect>();
    reflect->SetOffset(0);
    reflect->SetDepth(10);
    TBitmap32 b = Content();
    b.FillRect({10, 29, 30, 30}, 0xFFFF0000); // the last row of the content
    TFloatRect rect = kContent;
    reflect->Apply(nullptr, b, rect);
    // Depth 10 adds 10 rows below the content, so the bottom moves from 30 to 40.
    EXPECT_EQ(rect, (TFloatRect{10, 10, 30, 40}));
    EXPECT_EQ(b.Pixel(20, 29), 0xFFFF0000u); // its own first reflected row
    // Row 29 is its own first reflected row. Row 30 has its alpha lowered by 38, and by row 38 the
    // reflection has faded out.
    EXPECT_EQ(AlphaComponent(b.Pixel(20, 30)), 255 - 38);
    EXPECT_EQ(AlphaComponent(b.Pixel(20, 38)), 0);
    // A bleed whose rectangle fills the buffer changes nothing; one inside extends the edges.
    auto bleed = FgeCreateOwned<TFgeEffectBleed>();
    TBitmap32 full = SizedBitmap(10, 10, 0xFF123456);
    full.Pixel(0, 0) = 0xFF654321;
    TFloatRect all{0, 0, 10, 10};
    // A bleed whose rectangle covers the whole buffer has no edge to extend, so the distinct
    // corner pixel survives.
    bleed->Apply(nullptr, full, all);
    EXPECT_EQ(full.Pixel(0, 0), 0xFF654321u);
    TBitmap32 c = Content();
    rect = kContent;
    bleed->Apply(nullptr, c, rect);
    // The bleed carries the square's edge pixels out to the buffer's corners and sides.
    EXPECT_EQ(c.Pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(c.Pixel(39, 20), 0xFF00FF00u);
}

TEST(FgeEffect, ChangesUndoAndAssignCopies) {
    TFgeTestDesign design;
    auto frame = design.NewRoot<TFgeEffectFrame>();
    frame->SetTransparent(0.4f);
    frame->SetArtRect({1, 2, 3, 4});
    // The two undos revert the art rectangle and then the transparency. The redo brings back only
    // the first change, the transparency.
    design.History.Undo();
    design.History.Undo();
    EXPECT_EQ(frame->Transparent(), 0);
    design.History.Redo();
    EXPECT_EQ(frame->Transparent(), 0.4f);
    auto conture = FgeCreateOwned<TFgeEffectConture>();
    conture->SetColor(0xFF00FFFF);
    conture->SetSize({5, 5, 5, 5});
    auto copy = FgeCreateOwned<TFgeEffectConture>();
    copy->Assign(conture.get());
    EXPECT_EQ(copy->Size(), (TFloatRect{5, 5, 5, 5}));
    // Assign must copy the colour as well as the sizes.
    EXPECT_EQ(copy->Color(), 0xFF00FFFFu); // a copy keeps the contour's colour
    frame->MaskInter()->SetFileName("/masks/inner.png");
    auto frameCopy = FgeCreateOwned<TFgeEffectFrame>();
    frameCopy->Assign(frame.get());
    // Assign copies the frame's mask image through to the copy's MaskInter.
    EXPECT_EQ(frameCopy->MaskInter()->FileName(), "/masks/inner.png");
}

TEST(FgeEffect, NotesRoundTrip) {
    auto conture = FgeCreateOwned<TFgeEffectConture>();
    auto frame = FgeCreateOwned<TFgeEffectFrame>();
    auto shadow = FgeCreateOwned<TFgeEffectShadow>();
    auto glow = FgeCreateOwned<TFgeEffectGlow>();
    auto reflect = FgeCreateOwned<TFgeEffectReflect>();
    auto bleed = FgeCreateOwned<TFgeEffectBleed>();
    conture->SetPersent(true);
    conture->SetColor(0x80112233);
    frame->SetMode(efm_Segment);
    frame->SetArtRect({1, 2, 3, 4});
    frame->Image()->SetFileName("/frames/gold.png");
    shadow->SetMode(esm_Inner);
    shadow->SetOffset({-3, 7});
    glow->SetSmooth(6);
    reflect->SetDepth(5);
    // Each effect, set to non-default values, must read its notes back unchanged.
    EXPECT_NOTES_ROUND_TRIP(*conture);
    EXPECT_NOTES_ROUND_TRIP(*frame);
    EXPECT_NOTES_ROUND_TRIP(*shadow);
    EXPECT_NOTES_ROUND_TRIP(*glow);
    EXPECT_NOTES_ROUND_TRIP(*reflect);
    EXPECT_NOTES_ROUND_TRIP(*bleed);
    TFgeXml xml;
    // A full Save and Load through XML keeps the reflection's depth.
    ASSERT_TRUE(reflect->Save(xml, nullptr));
    auto back = FgeCreateOwned<TFgeEffectReflect>();
    ASSERT_TRUE(back->Load(xml, nullptr));
    EXPECT_EQ(back->Depth(), 5);
    // Every effect writes Persent before its own attributes; the glow's colour default differs
    // from a new glow's yellow.
    const std::string text = NoteText(*FgeCreateOwned<TFgeEffectGlow>());
    // A new glow's yellow differs from the default its notes compare against, so its colour is
    // written out.
    EXPECT_NE(text.find("Color=\"$FFFFFF00\""), std::string::npos) << text;
}

TEST(FgeFilterMask, CutsTheContentToTheMask) {
    TTestFolder folder;
    const std::string path = folder.Path() + "mask.png";
    // The left half of the mask is white and the right half black. Stretched over kContent, it
    // keeps x 10..19 and clears x 20..29.
    TBitmap32 mask = SizedBitmap(10, 10, 0xFF000000);
    mask.FillRect({0, 0, 5, 10}, 0xFFFFFFFF);
    WritePicture(path, mask);
    auto filter = FgeCreateOwned<TFgeFilterMask>();
    TBitmap32 b = Content();
    b.SetClipRect({1, 1, 39, 39});
    // No file is set yet, so the picture does not load and the buffer is left as it was.
    filter->Apply(b, kContent); // no mask picture: nothing changes
    EXPECT_EQ(b.Pixel(25, 20), 0xFF00FF00u);
    filter->Image()->SetFileName(path);
    filter->Apply(b, kContent);
    EXPECT_EQ(b.Pixel(12, 20), 0xFF00FF00u);
    // The black half lowers alpha to 0 and leaves the colour channels unchanged.
    EXPECT_EQ(b.Pixel(25, 20), 0x0000FF00u);
    EXPECT_EQ(b.ClipRect(), (TRect{1, 1, 39, 39}));
    // The clip survives the call, and the mask picture is unloaded again.
    EXPECT_TRUE(filter->Image()->Bitmap().Empty());
    // Inverse swaps the halves: the white half now clears alpha and the black half keeps it.
    filter->SetInverse(true);
    TBitmap32 c = Content();
    c.Pixel(0, 0) = 0x10FFFFFF; // outside the rectangle: untouched
    filter->Apply(c, kContent);
    EXPECT_EQ(c.Pixel(12, 20), 0x0000FF00u);
    EXPECT_EQ(c.Pixel(25, 20), 0xFF00FF00u);
    EXPECT_EQ(c.Pixel(0, 0), 0x10FFFFFFu);
    // The ft_Post pass and Inverse must both survive a notes round trip.
    filter->SetTypes(ft_Post);
    EXPECT_NOTES_ROUND_TRIP(*filter);
}

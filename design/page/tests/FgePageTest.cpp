#include "design/page/tests/FgePageTestSupport.h"

#include "design/graphics/effects/FgeEffectBleed.h"
#include "design/graphics/effects/FgeEffectConture.h"
#include "design/page/layers/FgeLayerPolygon.h"

namespace {

TEST(FgePage, WithoutViewIsAHiddenPageOf800By600WithAOneUnitBorder) {
    StartDesignEngine();
    TFgeOwned<TFgePage> page = FgeCreateOwned<TFgePage>();
    EXPECT_FALSE(page->Visible());
    EXPECT_EQ(page->LocationSize(), (TFloatPoint{800, 600}));
    EXPECT_EQ(page->Border(), (TFloatRect{1, 1, 1, 1}));
    EXPECT_TRUE(page->BorderEnable());
    ASSERT_EQ(page->Effects()->Count(), 2);
    EXPECT_TRUE(dynamic_cast<TFgeEffectConture*>(page->Effects()->Items(0)));
    EXPECT_TRUE(dynamic_cast<TFgeEffectBleed*>(page->Effects()->Items(1)));
    // The background is rendered white over the position.
    EXPECT_EQ(page->Bitmap().Width(), 802);
    EXPECT_EQ(page->Bitmap().Pixel(400, 300), 0xFFFFFFFFu);
}

TEST(FgePage, HitsWhenEnabledWhateverLiesUnderTheMouse) {
    TFgeTestView t;
    EXPECT_EQ(t.Page().HitTest(t.Screen(10, 10), htf_Bitmap), crDefault);
    t.Page().SetEnable(false);
    EXPECT_EQ(t.Page().HitTest(t.Screen(10, 10), htf_Bitmap), crNone);
}

}  // namespace

/*
 * Checks how the port sets up the catalogue's transitions: each item's timing and pass count,
 * block sizes fitted to the control's width, and the mask item's mask and smoothing. Indices
 * outside the catalogue are ignored instead of failing.
 */
#include "player/ui/TransitionListPort.h"

#include <gtest/gtest.h>

#include "transitions/catalogue/TransitionCatalogue.h"
#include "transitions/effects/BmpMaskTransition.h"
#include "transitions/masked/BlockTransition.h"

TEST(TransitionListPortTest, TimesTheItemsRunsInOneOrTwoPassesAndIgnoresOtherIndices) {
    TTransitionListPort port;
    // The port's list holds one item per catalogue entry, so catalogue indices address it
    // directly.
    ASSERT_EQ(port.List().TransitionCount(), KCatalogueCount);
    TTransitionEffect& push = *port.List().Transitions(21);
    port.SetTiming(21, 1000, true);
    EXPECT_EQ(push.Milliseconds(), 1000);
    EXPECT_EQ(push.PassSetting(), teTwoPasses);
    port.SetTiming(21, 700, false);
    EXPECT_EQ(push.Milliseconds(), 700);
    EXPECT_EQ(push.PassSetting(), teOnePass);
    // Neither out-of-range index may touch any item; the mask item still has its catalogue default
    // afterwards.
    port.SetTiming(-1, 5, true);
    port.SetTiming(KCatalogueCount, 5, true);
    EXPECT_EQ(port.List().Transitions(KCatalogueMask)->Milliseconds(), KCatalogueMilliseconds);
}

TEST(TransitionListPortTest, BlockItemsGetSquareBlocksOfATwentyFourthOfTheWidth) {
    TTransitionListPort port;
    for (const int index : {1, 2}) {
        // 1600 / 24 is 66.67, truncated to 66; the height follows the width.
        port.FitToControl(index, 1600);
        const auto& block = dynamic_cast<const TBlockTransition&>(*port.List().Transitions(index));
        EXPECT_EQ(block.BlockWidth(), 66) << index;
        EXPECT_EQ(block.BlockHeight(), 66) << index;
    }
    // An item without blocks and an index past the catalogue must both pass without effect or
    // error.
    port.FitToControl(0, 1600); // a blend has no blocks
    port.FitToControl(99, 1600);
}

TEST(TransitionListPortTest, TheMaskTransitionTakesTheSlidesMaskAndSmoothing) {
    TTransitionListPort port;
    const auto& mask =
        dynamic_cast<const TBmpMaskTransition&>(*port.List().Transitions(KCatalogueMask));
    port.SetMask(43, 0, {2, 2, {0, 64, 128, 255}});
    EXPECT_EQ(port.MaskTag(), 43);
    EXPECT_EQ(mask.SmoothingLevel(), 0);
    ASSERT_NE(mask.Mask(), nullptr);
    EXPECT_EQ(mask.Mask()->Width(), 2);
    EXPECT_EQ(mask.Mask()->Height(), 2);
    // A mask the archive did not give: the transition runs without one.
    port.SetMask(7, 5, {});
    EXPECT_EQ(port.MaskTag(), 7);
    EXPECT_EQ(mask.SmoothingLevel(), 5);
    EXPECT_EQ(mask.Mask(), nullptr);
}

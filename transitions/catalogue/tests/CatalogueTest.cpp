// The player's catalogue: 47 items in their order with their settings, the list the player window
// owns, and the pick for an EffectIndex the list does not have.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "core/util/basics/Random.h"
#include "transitions/catalogue/TransitionCatalogue.h"

namespace {

TTEStrings SavedSettings(const TTransitionEffect& Effect) {
    TTEStrings saved;
    Effect.SaveToStrings(saved, false, "");
    return saved;
}

TEST(TransitionCatalogue, TheListHoldsTheFortySevenItemsInOrderWithTheirClasses) {
    const auto list = CreatePlayerTransitionList();
    ASSERT_EQ(list->TransitionCount(), 47);
    const auto catalogue = PlayerCatalogue();
    ASSERT_EQ(catalogue.size(), 47u);
    for (int32_t i = 0; i < 47; ++i) {
        const TTransitionEffect& effect = *list->Transitions(i);
        EXPECT_EQ(effect.ClassName(), catalogue[size_t(i)].ClassName) << "item " << i;
        EXPECT_EQ(effect.Milliseconds(), 1000) << "item " << i;
        EXPECT_EQ(effect.Index(), i);
        EXPECT_EQ(effect.TransitionList(), list.get());
    }
    // The engine finds the cut and the mask transition by their places at the end.
    EXPECT_EQ(list->Transitions(list->TransitionCount() - 2)->ClassName(),
              "TFlickerFreeTransition");
    EXPECT_EQ(list->Transitions(list->TransitionCount() - 1)->ClassName(), "TBmpMaskTransition");
    // Classes in the order of the list: a spot check of the families' first and last places.
    const std::pair<int32_t, std::string_view> places[] = {
        {0, "TBlendTransition"},      {2, "TBlockTransition"},     {3, "TBlurTransition"},
        {10, "TDripTransition"},      {13, "TFuseTransition"},     {15, "TInterlacedTransition"},
        {19, "TPageTransition"},      {20, "TPixelateTransition"}, {24, "TPushTransition"},
        {28, "TRadialTransition"},    {32, "TRollTransition"},     {36, "TSlideTransition"},
        {40, "TWaterfallTransition"}, {44, "TWipeTransition"},
    };
    for (const auto& [index, name] : places)
        EXPECT_EQ(list->Transitions(index)->ClassName(), name) << "item " << index;
}

TEST(TransitionCatalogue, ItemsDifferFromTheirClassesDefaultsOnlyInTheirListedSettings) {
    for (int32_t i = 0; i < KCatalogueCount; ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i);
        const TCatalogueItem& item = PlayerCatalogue()[size_t(i)];
        const auto effect = CreateCatalogueItem(i);
        const auto plain = item.Create();
        plain->SetMilliseconds(KCatalogueMilliseconds);
        const TTEStrings saved = SavedSettings(*effect);
        TTEStrings expected = SavedSettings(*plain);
        // Each listed setting is in force (the effect saves it as listed) ...
        for (std::string_view setting : item.Settings) {
            if (setting.empty())
                continue;
            EXPECT_NE(std::find(saved.begin(), saved.end(), setting), saved.end())
                << setting << " is not in force";
            const std::string name(setting.substr(0, setting.find('=') + 1));
            std::replace_if(
                expected.begin(), expected.end(),
                [&](const std::string& line) { return line.starts_with(name); },
                std::string(setting));
        }
        // ... and nothing else differs.
        EXPECT_EQ(saved, expected);
        const TTEPass2OptionsType fadeThroughBlack{true, true, true, clTEBlack};
        EXPECT_EQ(effect->Pass2Options(), i == 0 ? fadeThroughBlack : TTEPass2OptionsType());
    }
    // A few settings read back through the classes themselves.
    EXPECT_EQ(CreateCatalogueItem(10)->Direction(), tedRandom);
    EXPECT_EQ(CreateCatalogueItem(17)->Direction(), tedLeft);
    EXPECT_EQ(CreateCatalogueItem(21)->Direction(), tedDown);
    EXPECT_EQ(CreateCatalogueItem(22)->Direction(), tedUp);
    EXPECT_EQ(CreateCatalogueItem(44)->Direction(), tedRight);
    EXPECT_EQ(CreateCatalogueItem(47), nullptr);
    EXPECT_EQ(CreateCatalogueItem(-1), nullptr);
}

TEST(TransitionCatalogue, SettingsTextsForPeople) {
    const auto catalogue = PlayerCatalogue();
    EXPECT_EQ(CatalogueSettingsText(catalogue[0]),
              "Pass2Options.DistributedTime=True Pass2Options.Reversed=True "
              "Pass2Options.SolidColor=0x000000");
    EXPECT_EQ(CatalogueSettingsText(catalogue[1]), "defaults");
    EXPECT_EQ(CatalogueSettingsText(catalogue[34]), "Direction=Up ElasticSrc=True");
    EXPECT_EQ(CatalogueSettingsText(catalogue[45]), "defaults");
}

TEST(TransitionCatalogue, AnIndexTheListDoesNotHaveIsPickedAtRandomAsTheEngineDoesForAny) {
    for (int32_t index : {0, 1, 20, 45, 46})
        EXPECT_EQ(PickCatalogueItem(index), index);
    // The pick is Random(46) of the process-wide generator: one of 0 .. 45, never the mask.
    for (int32_t index : {-1, 47, -2, 1000, std::numeric_limits<int32_t>::min()}) {
        GlobalRandom().SetSeed(99);
        TRandom same(99);
        EXPECT_EQ(PickCatalogueItem(index), same.Random(46)) << "index " << index;
    }
    std::set<int32_t> picked;
    for (int32_t draw = 0; draw < 2000; ++draw)
        picked.insert(PickCatalogueItem(-1));
    EXPECT_EQ(picked.size(), 46u);
    EXPECT_EQ(*picked.rbegin(), KCatalogueCut);
}

} // namespace

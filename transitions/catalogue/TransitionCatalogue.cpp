/*
 * Builds the player's transition catalogue. A fixed table pairs each class with a factory, up to
 * two setting strings and second-pass options. Items are built from it one at a time or as a whole
 * player list, drawn at random, and described as text. Building an item first fills the class
 * registry once, then loads the item's settings from strings, sets the common duration and copies
 * its pass-2 options.
 */
#include "transitions/catalogue/TransitionCatalogue.h"

#include <fmt/format.h>
#include <mutex>

#include "core/util/basics/Random.h"
#include "transitions/effects/BlendTransition.h"
#include "transitions/effects/BlurTransition.h"
#include "transitions/effects/BmpMaskTransition.h"
#include "transitions/effects/EffectClasses.h"
#include "transitions/effects/FuseTransition.h"
#include "transitions/effects/PixelateTransition.h"
#include "transitions/engine/FlickerFreeTransition.h"
#include "transitions/masked/BlockTransition.h"
#include "transitions/masked/CircleTransition.h"
#include "transitions/masked/DiagonalTransition.h"
#include "transitions/masked/InterlacedTransition.h"
#include "transitions/masked/MaskedClasses.h"
#include "transitions/masked/RadialTransition.h"
#include "transitions/masked/WaterfallTransition.h"
#include "transitions/masked/WipeTransition.h"
#include "transitions/motion/DripTransition.h"
#include "transitions/motion/MotionTransitions.h"
#include "transitions/motion/PageTransition.h"
#include "transitions/motion/PushTransition.h"
#include "transitions/motion/RollTransition.h"
#include "transitions/motion/SlideTransition.h"

namespace {

// One factory per class; the table stores its address, which lets the table stay constexpr.
template <class TEffect> std::unique_ptr<TTransitionEffect> Make() {
    return std::make_unique<TEffect>();
}

// Builds an entry with up to two settings. Unused slots stay empty and are skipped when the item
// is loaded or listed, and the pass-2 options keep their defaults.
template <class TEffect>
constexpr TCatalogueItem Item(std::string_view Name, std::string_view First = {},
                              std::string_view Second = {}) {
    return {Name, &Make<TEffect>, {First, Second}, {}};
}

// The cross-fade's second pass fades from black: a two-pass run goes to black and back, each pass
// taking half the time, the first running backwards.
constexpr TTEPass2OptionsType KFadeThroughBlack{true, true, true, clTEBlack};

// The order is the player's numbering: index 12 is the fuse of Style=2, and the last index, 46, is
// the mask transition. Only the blend entry sets pass-2 options.
constexpr TCatalogueItem KCatalogue[KCatalogueCount] = {
    {"TBlendTransition", &Make<TBlendTransition>, {}, KFadeThroughBlack},
    Item<TBlockTransition>("TBlockTransition"),
    Item<TBlockTransition>("TBlockTransition", "Puzzle=True"),
    Item<TBlurTransition>("TBlurTransition", "Radius=50"),
    Item<TCircleTransition>("TCircleTransition"),
    Item<TCircleTransition>("TCircleTransition", "SmoothingLevel=5"),
    Item<TCircleTransition>("TCircleTransition", "SmoothingLevel=5", "Style=2"),
    Item<TCircleTransition>("TCircleTransition", "SmoothingLevel=5", "Style=3"),
    Item<TDiagonalTransition>("TDiagonalTransition", "SmoothingLevel=5"),
    Item<TDiagonalTransition>("TDiagonalTransition", "SmoothingLevel=5", "Style=2"),
    Item<TDripTransition>("TDripTransition", "Direction=Random"),
    Item<TFuseTransition>("TFuseTransition"),
    Item<TFuseTransition>("TFuseTransition", "Style=2"),
    Item<TFuseTransition>("TFuseTransition", "Style=6"),
    Item<TInterlacedTransition>("TInterlacedTransition"),
    Item<TInterlacedTransition>("TInterlacedTransition", "SmoothingLevel=2", "Style=2"),
    Item<TPageTransition>("TPageTransition", "Direction=Right"),
    Item<TPageTransition>("TPageTransition"),
    Item<TPageTransition>("TPageTransition", "Direction=Up"),
    Item<TPageTransition>("TPageTransition", "Direction=Down"),
    Item<TPixelateTransition>("TPixelateTransition", "BoxSize=50"),
    Item<TPushTransition>("TPushTransition"),
    Item<TPushTransition>("TPushTransition", "Direction=Up"),
    Item<TPushTransition>("TPushTransition", "Direction=Left"),
    Item<TPushTransition>("TPushTransition", "Direction=Right"),
    Item<TRadialTransition>("TRadialTransition", "SmoothingLevel=5"),
    Item<TRadialTransition>("TRadialTransition", "SmoothingLevel=5", "Style=2"),
    Item<TRadialTransition>("TRadialTransition", "SmoothingLevel=5", "Style=3"),
    Item<TRadialTransition>("TRadialTransition", "SmoothingLevel=5", "Style=4"),
    Item<TRollTransition>("TRollTransition"),
    Item<TRollTransition>("TRollTransition", "Direction=Left"),
    Item<TRollTransition>("TRollTransition", "Direction=Up"),
    Item<TRollTransition>("TRollTransition", "Direction=Right"),
    Item<TSlideTransition>("TSlideTransition", "ElasticSrc=True"),
    Item<TSlideTransition>("TSlideTransition", "Direction=Up", "ElasticSrc=True"),
    Item<TSlideTransition>("TSlideTransition", "Direction=Left", "ElasticSrc=True"),
    Item<TSlideTransition>("TSlideTransition", "Direction=Right", "ElasticSrc=True"),
    Item<TWaterfallTransition>("TWaterfallTransition"),
    Item<TWaterfallTransition>("TWaterfallTransition", "Direction=Left"),
    Item<TWaterfallTransition>("TWaterfallTransition", "Direction=Right"),
    Item<TWaterfallTransition>("TWaterfallTransition", "Direction=Up"),
    Item<TWipeTransition>("TWipeTransition", "Direction=Down"),
    Item<TWipeTransition>("TWipeTransition", "Direction=Up"),
    Item<TWipeTransition>("TWipeTransition", "Direction=Left"),
    Item<TWipeTransition>("TWipeTransition"),
    Item<TFlickerFreeTransition>("TFlickerFreeTransition"),
    Item<TBmpMaskTransition>("TBmpMaskTransition", "SmoothingLevel=5"),
};

// Blend hands its run on paletted screens to the fuse by class name, and form-style loading
// finds every class: the whole registry is filled before the first item is made.
void RegisterCatalogueClasses() {
    // call_once runs the registration exactly once, even when items are created from several
    // threads.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterTransitionEffects();
        RegisterMaskedTransitions();
        RegisterMotionTransitions();
    });
}

} // namespace

std::span<const TCatalogueItem> PlayerCatalogue() {
    return KCatalogue;
}

std::unique_ptr<TTransitionEffect> CreateCatalogueItem(int32_t Index) {
    // An index outside the table gives null rather than an item.
    if (Index < 0 || Index >= KCatalogueCount)
        return nullptr;
    // The registry is filled before Create, because blend finds the fuse by class name and
    // form-style loading looks classes up.
    RegisterCatalogueClasses();
    const TCatalogueItem& item = KCatalogue[Index];
    auto effect = item.Create();
    TTEStrings settings;
    // Empty setting slots are dropped, so only the settings the entry gives reach LoadFromStrings.
    for (std::string_view setting : item.Settings)
        if (!setting.empty())
            settings.emplace_back(setting);
    effect->LoadFromStrings(settings, "");
    // Every item gets the same duration, KCatalogueMilliseconds, whatever its class.
    effect->SetMilliseconds(KCatalogueMilliseconds);
    // Set after loading, so the table's pass-2 options replace anything the settings strings set.
    effect->Pass2Options() = item.Pass2Options;
    return effect;
}

std::unique_ptr<TTransitionList> CreatePlayerTransitionList() {
    // Items are added in index order, 0 up to the last.
    auto list = std::make_unique<TTransitionList>();
    for (int32_t index = 0; index < KCatalogueCount; ++index)
        list->AddTransition(CreateCatalogueItem(index));
    return list;
}

int32_t PickCatalogueItem(int32_t EffectIndex) {
    // A valid index is kept as given.
    if (EffectIndex >= 0 && EffectIndex < KCatalogueCount)
        return EffectIndex;
    // Any other index draws from KCatalogueCount - 1 values, which leaves out the last item, the
    // mask transition that needs a mask file.
    return GlobalRandom().Random(KCatalogueCount - 1);
}

// Joins the non-empty settings with single spaces. It then adds a Pass2Options.Name=value part for
// each pass-2 field that differs from a default-constructed TTEPass2OptionsType. For example, item
// 46 gives "SmoothingLevel=5", and an item with nothing to show gives "defaults".
std::string CatalogueSettingsText(const TCatalogueItem& Item) {
    std::string text;
    const auto add = [&](std::string_view part) {
        if (!text.empty())
            text += ' ';
        text += part;
    };
    for (std::string_view setting : Item.Settings)
        if (!setting.empty())
            add(setting);
    const TTEPass2OptionsType defaults;
    const TTEPass2OptionsType& options = Item.Pass2Options;
    const auto flag = [&](std::string_view Name, bool Value, bool Default) {
        if (Value != Default)
            add(fmt::format("Pass2Options.{}={}", Name, BooleanText(Value)));
    };
    flag("DistributedTime", options.DistributedTime, defaults.DistributedTime);
    flag("Reversed", options.Reversed, defaults.Reversed);
    flag("UseSolidColor", options.UseSolidColor, defaults.UseSolidColor);
    if (options.SolidColor != defaults.SolidColor)
        add(fmt::format("Pass2Options.SolidColor=0x{:06X}", uint32_t(options.SolidColor)));
    return text.empty() ? "defaults" : text;
}

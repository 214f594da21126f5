/*
 * Tests the effect base and the classes around it: direction names and reversal, the
 * allowed-direction set and how setters and Assign keep to it, pass counts from the capability
 * word and the screen's palette, saving and loading settings as prefixed strings, copying through
 * Clone, the flicker-free cut, the transition list's order and ownership, and the name registry.
 * TDirectedEffect allows the four straight directions and random, with Down as its saved default,
 * while TAnyDirectionEffect accepts every direction, so reversal can be checked for each one.
 */
#include <gtest/gtest.h>

#include "platform/gdi/ScreenDevice.h"
#include "transitions/engine/FlickerFreeTransition.h"
#include "transitions/engine/TransitionList.h"
#include "transitions/engine/TransitionRegistry.h"
#include "transitions/engine/tests/EngineTestSupport.h"

namespace {

// An effect that moves in four directions and saves its direction with default Down.
class TDirectedEffect : public TScriptedEffect {
  public:
    // The allowed set is given before the direction because a direction outside the set is
    // ignored.
    TDirectedEffect() {
        SetAllowedDirections({tedRight, tedLeft, tedDown, tedUp, tedRandom});
        SetDirection(tedDown);
    }
    std::string_view ClassName() const override { return "TDirectedEffect"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override {
        return std::make_unique<TDirectedEffect>();
    }

  protected:
    // With Down as default, saving only differing settings leaves the direction out while it is
    // Down.
    std::optional<TTEEffectDirection> SavedDirectionDefault() const override { return tedDown; }
};

// An effect that accepts every direction.
class TAnyDirectionEffect : public TScriptedEffect {
  public:
    explicit TAnyDirectionEffect(TTEEffectDirection Direction) {
        TTEEffectDirections all;
        for (int i = 0; i < KDirectionCount; ++i)
            all.Include(TTEEffectDirection(i));
        SetAllowedDirections(all);
        SetDirection(Direction);
    }
};

// Name matching is exact: lowercase "right" and an unknown name both give tedNone, and tedNone has
// an empty name.
TEST(TransitionDirections, NamesRoundTripAndUnknownNamesGiveNone) {
    for (int i = 1; i < KDirectionCount; ++i)
        EXPECT_EQ(DirectionFromName(DirectionName(TTEEffectDirection(i))), TTEEffectDirection(i));
    EXPECT_EQ(DirectionName(tedDownLeft), "Down and left");
    EXPECT_EQ(DirectionFromName("right"), tedNone);
    EXPECT_EQ(DirectionFromName("Sideways"), tedNone);
    EXPECT_EQ(DirectionName(tedNone), "");
}

// Each pair swaps, and none and random stay as they are; once reversed, the direction in use is
// the swapped one.
TEST(TransitionDirections, ReversedSwapsPairsAndKeepsNoneAndRandom) {
    struct TCase {
        TTEEffectDirection From, To;
    };
    const TCase cases[] = {{tedRight, tedLeft},       {tedDown, tedUp}, {tedDownRight, tedUpLeft},
                           {tedDownLeft, tedUpRight}, {tedIn, tedOut},  {tedNone, tedNone},
                           {tedRandom, tedRandom}};
    for (const TCase& c : cases) {
        TAnyDirectionEffect effect(c.From);
        EXPECT_EQ(effect.ReversedDirection(), c.To) << int(c.From);
        effect.SetReversed(true);
        EXPECT_EQ(effect.DirectionInUse(), c.To);
    }
}

// Down stays after an attempt to set In; Assign into an effect that allows only tedNone also
// ignores Left, while another TDirectedEffect takes Left.
TEST(TransitionEffect, DirectionOutsideTheAllowedSetIsIgnoredAlsoByAssign) {
    TDirectedEffect directed;
    directed.SetDirection(tedIn);
    EXPECT_EQ(directed.Direction(), tedDown);
    directed.SetDirection(tedLeft);

    TScriptedEffect plain; // allows only tedNone
    plain.Assign(directed);
    EXPECT_EQ(plain.Direction(), tedNone);

    TDirectedEffect other;
    other.Assign(directed);
    EXPECT_EQ(other.Direction(), tedLeft);
}

// A capability word without the two-pass ability gives one pass even when two are asked for;
// palette-dependent runs take two passes on an 8 bit screen and one on a 32 bit screen.
TEST(TransitionEffect, PassesFollowTheCapabilityWordAndThePaletteOfTheScreen) {
    TScriptedEffect effect;
    effect.SetPassSetting(teTwoPasses);
    EXPECT_EQ(effect.Passes(nullptr), 2);
    effect.Info = 0x013F; // no two passes
    EXPECT_EQ(effect.Passes(nullptr), 1);

    effect.Info = 0x033F;
    effect.SetPassSetting(tePaletteDependent);
    {
        TScreenDeviceScope screen(pf8bit);
        ScreenBitsPerPixel(true);
        EXPECT_EQ(effect.Passes(nullptr), 2);
    }
    {
        TScreenDeviceScope screen(pf32bit);
        ScreenBitsPerPixel(true);
        EXPECT_EQ(effect.Passes(nullptr), 1);
    }
    ScreenPixelFormat(true);
}

// Saving with true writes only the Transition line and settings that differ from their defaults;
// saving with false writes every setting.
TEST(TransitionEffect, StringsSaveOnlyWhatDiffersWhenAskedAndLoadBack) {
    TDirectedEffect effect;
    TTEStrings strings;
    effect.SaveToStrings(strings, true, "T1.");
    EXPECT_EQ(strings, TTEStrings{"T1.Transition=TDirectedEffect"});

    effect.SetDirection(tedUpRight); // not allowed: stays Down
    effect.SetDirection(tedLeft);
    effect.SetMilliseconds(1500);
    strings.clear();
    effect.SaveToStrings(strings, true, "T1.");
    EXPECT_EQ(strings, (TTEStrings{"T1.Transition=TDirectedEffect", "T1.Direction=Left",
                                   "T1.Milliseconds=1500"}));

    strings.clear();
    TDirectedEffect fresh;
    fresh.SaveToStrings(strings, false, "");
    EXPECT_EQ(strings,
              (TTEStrings{"Transition=TDirectedEffect", "Direction=Down", "Milliseconds=0"}));

    TDirectedEffect loaded;
    // The prefix and key match regardless of case, so "t1.direction" still loads.
    loaded.LoadFromStrings({"t1.direction=Left", "T1.Milliseconds=1500"}, "T1.");
    EXPECT_EQ(loaded.Direction(), tedLeft);
    EXPECT_EQ(loaded.Milliseconds(), 1500);
    // An empty or unknown direction: empty is skipped, unknown gives none (not allowed here).
    loaded.LoadFromStrings({"Direction=", "Milliseconds=x"}, "");
    EXPECT_EQ(loaded.Direction(), tedLeft);
    EXPECT_EQ(loaded.Milliseconds(), 1500);
}

// Clone must carry every shared setting, including the pass-2 options and the disabled and
// reversed flags.
TEST(TransitionEffect, AssignCopiesTheSharedSettings) {
    TScriptedEffect source;
    source.SetMilliseconds(700);
    source.SetMinAbortInterval(50);
    source.Pass2Options().DistributedTime = true;
    source.Pass2Options().SolidColor = clBlack;
    source.SetPassSetting(teTwoPasses);
    source.SetEnabled(false);
    source.SetReversed(true);
    const auto copy = source.Clone();
    EXPECT_EQ(copy->Milliseconds(), 700);
    EXPECT_EQ(copy->MinAbortInterval(), 50);
    EXPECT_EQ(copy->Pass2Options(), source.Pass2Options());
    EXPECT_EQ(copy->PassSetting(), teTwoPasses);
    EXPECT_FALSE(copy->Enabled());
    EXPECT_TRUE(copy->Reversed());
}

// Setting Fake changes the word GetInfo returns, and Clone keeps Fake.
TEST(FlickerFreeTransition, IsOneFrameAndDeclaresItsWord) {
    TFlickerFreeTransition cut;
    EXPECT_EQ(cut.GetInfo(nullptr), 0x0102);
    EXPECT_EQ(cut.Passes(nullptr), 1);
    cut.Fake = true;
    EXPECT_EQ(cut.GetInfo(nullptr), 0x0100);
    EXPECT_TRUE(dynamic_cast<TFlickerFreeTransition&>(*cut.Clone()).Fake);
    EXPECT_EQ(cut.Description(), "Flicker free cut");
}

// Indexes are clamped: SetIndex(−5) moves the third to the front, giving third, first, second, and
// SetIndex(99) moves second to the last place, 2.
TEST(TransitionList, KeepsOrderMovesMembersAndCopies) {
    TTransitionList list;
    auto& first = list.AddTransition(std::make_unique<TScriptedEffect>());
    auto& second = list.AddTransition(std::make_unique<TDirectedEffect>());
    auto& third = list.AddTransition(std::make_unique<TFlickerFreeTransition>());
    EXPECT_EQ(list.TransitionCount(), 3);
    EXPECT_EQ(first.TransitionList(), &list);
    EXPECT_EQ(third.Index(), 2);
    EXPECT_EQ(list.Transitions(3), nullptr);
    EXPECT_EQ(list.Transitions(-1), nullptr);

    third.SetIndex(-5);
    EXPECT_EQ(list.Transitions(0), &third);
    EXPECT_EQ(first.Index(), 1);
    second.SetIndex(99);
    EXPECT_EQ(second.Index(), 2);

    TTransitionList copy;
    copy.Assign(list);
    ASSERT_EQ(copy.TransitionCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(copy.Transitions(i)->ClassName(), list.Transitions(i)->ClassName());

    // Removing hands ownership back to the caller and detaches the effect: no list and index −1.
    auto removed = list.RemoveTransition(&first);
    EXPECT_EQ(removed.get(), &first);
    EXPECT_EQ(first.TransitionList(), nullptr);
    EXPECT_EQ(first.Index(), -1);
    EXPECT_EQ(list.TransitionCount(), 2);
    list.Clear();
    EXPECT_EQ(list.TransitionCount(), 0);
}

// Registering twice leaves one entry, and a later registration under the same name replaces
// nothing: the created effect still reports the cut's class name. An unknown name creates nullptr.
TEST(TransitionRegistry, RegistersTheCutOnceAndCreatesByName) {
    RegisterEngineTransitions();
    RegisterEngineTransitions();
    RegisterTransition("TFlickerFreeTransition", [] {
        return std::unique_ptr<TTransitionEffect>(std::make_unique<TScriptedEffect>());
    });
    int cuts = 0;
    for (const TTransitionClass& c : TransitionClasses())
        cuts += c.Name == "TFlickerFreeTransition";
    EXPECT_EQ(cuts, 1);
    const auto created = CreateTransition("TFlickerFreeTransition");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->ClassName(), "TFlickerFreeTransition");
    EXPECT_EQ(CreateTransition("TNoSuchTransition"), nullptr);
}

} // namespace

#pragma once
// The player's catalogue of transitions: the 47 items of the player window's transition list, in
// the order a slide's EffectIndex counts them, each an effect class with the settings it has in
// that list (those that differ from the class's defaults). Every item starts with 1000 ms, which
// the playback engine replaces before each run.
//
// The player window:
//   std::unique_ptr<TTransitionList> list = CreatePlayerTransitionList();   // owned by the window
//   const int32_t index = PickCatalogueItem(slide.EffectIndex());
//   TTransitionEffect* effect = list->Transitions(index);
// Item KCatalogueCut (45, the list's count - 2) is the cut and KCatalogueMask (46, its count - 1)
// the mask transition, whose mask picture the engine sets per slide; without one it runs as a cut.
//
// Threads: CreatePlayerTransitionList and CreateCatalogueItem on the GUI thread (the first call
// registers the effect classes); the table and PickCatalogueItem from any thread.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "transitions/engine/Pass2Options.h"
#include "transitions/engine/TransitionList.h"
#include "transitions/engine/TransitionRegistry.h"

struct TCatalogueItem {
    std::string_view ClassName;
    TTransitionFactory Create;
    // Settings as the effect loads them ("Name=Value", LoadFromStrings); empty entries are none.
    std::array<std::string_view, 2> Settings;
    // How a two-pass run of the item goes through its middle picture.
    TTEPass2OptionsType Pass2Options;
};

inline constexpr int32_t KCatalogueCount = 47;
inline constexpr int32_t KCatalogueCut = KCatalogueCount - 2;
inline constexpr int32_t KCatalogueMask = KCatalogueCount - 1;
// The time every item starts with.
inline constexpr int32_t KCatalogueMilliseconds = 1000;

// The 47 items in list order.
std::span<const TCatalogueItem> PlayerCatalogue();

// The player's transition list: a new effect for every item, in order. The caller owns it.
std::unique_ptr<TTransitionList> CreatePlayerTransitionList();
// A new effect of item Index (0 .. 46) with its settings and time; none outside the catalogue.
std::unique_ptr<TTransitionEffect> CreateCatalogueItem(int32_t Index);

// The item a slide's EffectIndex names: the index itself when it is an item; any other value
// (-1, "any transition", and values a project may carry that the list does not have) picks at
// random from the process-wide generator as the engine picks for -1: Random(46), one of 0 .. 45,
// the cut included and the mask transition never.
int32_t PickCatalogueItem(int32_t EffectIndex);

// An item's settings for people: its settings and the two-pass options that differ from the
// class's, separated by spaces; "defaults" when there are none.
std::string CatalogueSettingsText(const TCatalogueItem& Item);

#pragma once
// Transition indices of the player's catalogue as the project model chooses them. 45 is the
// plain cut, 46 the mask transition, whose mask number a slide keeps in its EffectMask.

#include <array>
#include <cstdint>

inline constexpr int32_t KCutTransition = 45;
inline constexpr int32_t KMaskTransition = 46;
// A slide that gets the cut gets this transition time, in ms.
inline constexpr int32_t KCutTransitionTime = 300;

// The transitions a themed show keeps, as indices.
inline constexpr std::array<int32_t, 28> RandomTransitionTable = {
    0,  1,  2,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15,
    25, 26, 27, 28, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46};
// Mask numbers chosen at random; the mask index is the entry minus 1.
inline constexpr std::array<int32_t, 19> MaskChoiceTable = {1,  2,  4,  6,  13, 16, 18, 20, 21, 24,
                                                            25, 26, 27, 32, 35, 37, 39, 41, 44};
// Transitions a new slide draws from; the index is the entry minus 1 (0 .. 11 and 14 .. 44).
inline constexpr std::array<int32_t, 43> NewSlideTransitionTable = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};

// The index itself when RandomTransitionTable holds it, else a random entry of that table (one
// draw from the process-wide generator).
int32_t CheckTransitionIndex(int32_t index);
// A random mask index of MaskChoiceTable (one draw).
int32_t RandomMaskChoice();

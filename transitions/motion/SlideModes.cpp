/*
 * Maps a slide direction and its In, Out and Away choices to a mode number from 1 to 46, and a
 * mode number to its description. SlideModeNumber finds the direction's row in KModeChoices, picks
 * a column from In and Out, and reads NewMoves or OldMoves by Away. SlideMode indexes KModes with
 * that number. The two tables must stay in step: each number in KModeChoices is an index into
 * KModes.
 */
#include "transitions/motion/SlideModes.h"

#include <array>
#include <cassert>

namespace {

using enum TSlideShape;
using enum TSlideNew;
using enum TSlideOld;

// Per direction (tedRight .. tedOut): the modes with the new picture moving and with the old
// one moving, each in the order (In, Out) = (off, off), (off, on), (on, off), (on, on).
struct TModeChoice {
    // The row matches the caller's direction exactly; a direction with no row has no mode.
    TTEEffectDirection Direction;
    std::array<int8_t, 4> NewMoves;
    std::array<int8_t, 4> OldMoves;
};

// Some choices collapse. With In and Out both on, both arrays hold the same number, so Away makes
// no difference. The diagonal rows share one number for (off, on) and one for (on, off) and (on,
// on). tedIn and tedOut give a single mode for every choice.
constexpr TModeChoice KModeChoices[] = {
    {tedDown, {1, 2, 3, 4}, {26, 27, 28, 4}},
    {tedUp, {5, 6, 7, 8}, {29, 30, 31, 8}},
    {tedLeft, {9, 10, 11, 12}, {32, 33, 34, 12}},
    {tedRight, {13, 14, 15, 16}, {35, 36, 37, 16}},
    {tedDownLeft, {17, 39, 18, 18}, {38, 39, 18, 18}},
    {tedDownRight, {19, 41, 20, 20}, {40, 41, 20, 20}},
    {tedUpLeft, {21, 43, 22, 22}, {42, 43, 22, 22}},
    {tedUpRight, {23, 45, 24, 24}, {44, 45, 24, 24}},
    {tedIn, {46, 46, 46, 46}, {46, 46, 46, 46}},
    {tedOut, {25, 25, 25, 25}, {25, 25, 25, 25}},
};

// Index = mode number; entry 0 is not a mode.
constexpr TSlideMode KModes[47] = {
    {tedNone, Straight, Edge, Stays},
    // 1 - 16: straight, moving in
    {tedDown, Straight, Edge, Stays},
    {tedDown, Straight, Edge, Squeezed},
    {tedDown, Straight, Stretched, Stays},
    {tedDown, Straight, Stretched, Squeezed},
    {tedUp, Straight, Edge, Stays},
    {tedUp, Straight, Edge, Squeezed},
    {tedUp, Straight, Stretched, Stays},
    {tedUp, Straight, Stretched, Squeezed},
    {tedLeft, Straight, Edge, Stays},
    {tedLeft, Straight, Edge, Squeezed},
    {tedLeft, Straight, Stretched, Stays},
    {tedLeft, Straight, Stretched, Squeezed},
    {tedRight, Straight, Edge, Stays},
    {tedRight, Straight, Edge, Squeezed},
    {tedRight, Straight, Stretched, Stays},
    {tedRight, Straight, Stretched, Squeezed},
    // 17 - 24: diagonal, moving in
    {tedDownLeft, Diagonal, Edge, Stays},
    {tedDownLeft, Diagonal, Stretched, Stays},
    {tedDownRight, Diagonal, Edge, Stays},
    {tedDownRight, Diagonal, Stretched, Stays},
    {tedUpLeft, Diagonal, Edge, Stays},
    {tedUpLeft, Diagonal, Stretched, Stays},
    {tedUpRight, Diagonal, Edge, Stays},
    {tedUpRight, Diagonal, Stretched, Stays},
    // 25: growing out of the centre
    {tedOut, Centre, Stretched, Stays},
    // 26 - 37: straight, moving out
    {tedDown, Straight, InPlace, Moves},
    {tedDown, Straight, InPlace, Squeezed},
    {tedDown, Straight, Stretched, Moves},
    {tedUp, Straight, InPlace, Moves},
    {tedUp, Straight, InPlace, Squeezed},
    {tedUp, Straight, Stretched, Moves},
    {tedLeft, Straight, InPlace, Moves},
    {tedLeft, Straight, InPlace, Squeezed},
    {tedLeft, Straight, Stretched, Moves},
    {tedRight, Straight, InPlace, Moves},
    {tedRight, Straight, InPlace, Squeezed},
    {tedRight, Straight, Stretched, Moves},
    // 38 - 45: diagonal, moving out
    {tedDownLeft, Diagonal, InPlace, Moves},
    {tedDownLeft, Diagonal, InPlace, Squeezed},
    {tedDownRight, Diagonal, InPlace, Moves},
    {tedDownRight, Diagonal, InPlace, Squeezed},
    {tedUpLeft, Diagonal, InPlace, Moves},
    {tedUpLeft, Diagonal, InPlace, Squeezed},
    {tedUpRight, Diagonal, InPlace, Moves},
    {tedUpRight, Diagonal, InPlace, Squeezed},
    // 46: shrinking into the centre
    {tedIn, Centre, InPlace, Squeezed},
};

} // namespace

int32_t SlideModeNumber(TTEEffectDirection Direction, bool Away, bool In, bool Out) {
    for (const TModeChoice& choice : KModeChoices)
        if (choice.Direction == Direction) {
            // In counts twice and Out once. For example, tedDown with In on, Out off and Away off
            // gives column 2, so NewMoves[2] = 3: straight, stretched, old picture stays.
            const size_t column = size_t(In) * 2 + size_t(Out);
            return Away ? choice.OldMoves[column] : choice.NewMoves[column];
        }
    // A direction missing from KModeChoices returns 0, which is not a mode and which SlideMode's
    // assertion rejects.
    return 0;
}

const TSlideMode& SlideMode(int32_t Number) {
    // Entry 0 of KModes only pads the table so that mode numbers can be used directly as indexes.
    assert(Number >= 1 && Number <= 46);
    return KModes[Number];
}

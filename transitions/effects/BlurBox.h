#pragma once
// The blur transition's pictures: a 24-bit picture under a box blur whose box reaches past the
// picture's edges into a white margin.
//
// Pixel (x, y) of a blur of radius a is, per channel (blue, green, red),
//   (sum over the (2a + 1) x (2a + 1) box centred on it) div (2a + 1)^2,
// every position outside the picture counting as 255; a = 0 gives the picture itself.
//
// The box sums are kept as running sums, so a frame costs the same whatever the radius: a sum
// per column over the 2a + 1 rows around the current row (one row added and one taken away per
// row), then sums of those across each row from its prefix sums. The sums are exact integers, and
// so is the division, done as a single-precision multiplication by BoxReciprocal: the result is
// the plain formula's, pixel for pixel.
//
// Stateless apart from the caller's scratch space; any thread.

#include <cstdint>
#include <vector>

#include "platform/gdi/DibView.h"

// Room the blur reuses from frame to frame.
struct TBlurScratch {
    std::vector<uint32_t> Columns;
    std::vector<uint32_t> Prefix;
};

inline constexpr int32_t KMaxBlurRadius = 50;

// 1 / (2A + 1)^2 raised by 2^-22 of itself, so that for every box sum n (below 2^22: at most
// 101^2 x 255) n x BoxReciprocal(A) in single precision, truncated, is n div (2A + 1)^2: the
// raise outweighs the two roundings (the factor's and the product's, 2^-24 each), so exact
// multiples never fall short, and adds at most 255 x 1.5 x 2^-22 < 1 / 101^2 to n / (2A + 1)^2,
// less than any other quotient lies below the next whole number.
float BoxReciprocal(int32_t A);

// Out := Picture blurred with radius A (0 .. KMaxBlurRadius); both 24 bits and of one size.
void BlurWithWhiteMargin(TDibView Out, TConstDibView Picture, int32_t A, TBlurScratch& Scratch);

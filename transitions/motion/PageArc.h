#pragma once
// The curl of a turning page: a quarter of a cylinder seen from above, as rows of the flat
// picture ("arc rows") onto which the page's own rows are wrapped.
//
// Arc row 0 is where the curl leaves the flat page (the page's rows fall one to one on the arc's
// rows); toward the other end the cylinder turns steep and each arc row gathers several page
// rows. Every arc row carries a light value: low where the curl is flat, up to 200 where it is
// steep. The front of the curl is lit by min(light, 50); its back, turned over it, is shaded by
// the full light.

#include <cstdint>
#include <vector>

struct TPageArc {
    // Per arc row: the page rows it gathers beyond its first one, and its light.
    std::vector<uint8_t> ArcData;
    std::vector<uint8_t> ArcLightMap;
    // The same two in reverse order: the back of the curl, from its steep end.
    std::vector<uint8_t> ArcRevData;
    std::vector<uint8_t> ArcRevLightMap;
    // Entry k: the page rows gathered by arc rows 0 .. k - 1 (ArcVisPixelCount + 1 entries), in
    // arc order and in reverse order.
    std::vector<uint16_t> ArcPreCalc;
    std::vector<uint16_t> ArcRevPreCalc;
    // Page rows the quarter curl takes, and its arc rows.
    int32_t ArcPixelCount = 0;
    int32_t ArcVisPixelCount = 0;
};

// The quarter curl of Radius pixels (1 .. 255); empty for a radius below 1.
//
// With n = Radius - 1 the light values are L[k] = Round(200 / (n + 1) x (k + 1)). The quarter
// circle of radius n is walked with the midpoint algorithm, each step giving the points
// (x, n - y) and (y, n - x) as (arc row, light index); the first point on an arc row sets its
// light, each further one adds a gathered page row and replaces the light. The curl's flat
// start, whose rows hold one page row each with light values that climb slowly, is then laid
// anew as a short ramp 1, 1, 2, 2, ..., r, r, where r counts the runs of at least three such
// rows with light at most 1, 2, 3, ... that follow one another from row 0.
TPageArc BuildPageArc(int32_t Radius);

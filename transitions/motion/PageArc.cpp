/*
 * Builds the page-curl tables. It computes a light per light index, then walks the quarter circle
 * with the midpoint algorithm, counting the page rows of each arc row. It then relays the flat
 * start and takes reversed copies and running sums. RelayFlatStart must run before the reversed
 * tables and sums are taken, because it changes the row counts.
 */
#include "transitions/motion/PageArc.h"

#include <algorithm>
#include <cmath>

namespace {

// Replaces the leading rows of single page rows whose light climbs slowly by a ramp
// 1, 1, 2, 2, ..., r, r.
void RelayFlatStart(TPageArc& Arc) {
    const int32_t rows = Arc.ArcVisPixelCount;
    int32_t runs = 0;
    int32_t end = 0;
    // Each pass takes a run of at least three rows that gather no extra page row and have light at
    // most runs + 1. Example, lights 1,1,1,1,2,2,2,3: a run of four, then one of three, then a
    // single row stops it, so seven rows become 1, 1, 2, 2 and both counts drop by 3.
    while (end < rows && Arc.ArcLightMap[size_t(end)] <= 253) {
        int32_t next = end;
        while (next < rows && Arc.ArcData[size_t(next)] == 0 &&
               Arc.ArcLightMap[size_t(next)] <= runs + 1)
            ++next;
        if (next - end < 3)
            break;
        ++runs;
        end = next;
    }
    if (runs == 0)
        return;
    std::vector<uint8_t> data(size_t(2 * runs), 0);
    std::vector<uint8_t> light(size_t(2 * runs));
    for (int32_t i = 0; i < 2 * runs; ++i)
        light[size_t(i)] = uint8_t(i / 2 + 1);
    data.insert(data.end(), Arc.ArcData.begin() + end, Arc.ArcData.end());
    light.insert(light.end(), Arc.ArcLightMap.begin() + end, Arc.ArcLightMap.end());
    const int32_t difference = 2 * runs - end;
    Arc.ArcData = std::move(data);
    Arc.ArcLightMap = std::move(light);
    Arc.ArcPixelCount += difference;
    Arc.ArcVisPixelCount += difference;
}

std::vector<uint16_t> RunningSums(const std::vector<uint8_t>& Extra) {
    std::vector<uint16_t> sums(Extra.size() + 1, 0);
    for (size_t k = 0; k < Extra.size(); ++k)
        sums[k + 1] = uint16_t(sums[k] + Extra[k] + 1);
    return sums;
}

} // namespace

TPageArc BuildPageArc(int32_t Radius) {
    TPageArc arc;
    if (Radius < 1)
        return arc;
    const int32_t n = std::min(Radius, 255) - 1;
    std::vector<uint8_t> lights(size_t(n) + 1);
    for (int32_t k = 0; k <= n; ++k)
        lights[size_t(k)] =
            uint8_t(std::nearbyint(200.0L / (n + 1) * static_cast<long double>(k + 1)));

    // Per arc row (0 .. n): seen, extra page rows, light.
    std::vector<bool> seen(size_t(n) + 1, false);
    std::vector<uint8_t> extra(size_t(n) + 1, 0);
    std::vector<uint8_t> light(size_t(n) + 1, 0);
    const auto plot = [&](int32_t row, int32_t index) {
        const size_t r = size_t(row);
        if (seen[r])
            ++extra[r];
        else
            seen[r] = true;
        light[r] = lights[size_t(index)];
        ++arc.ArcPixelCount;
    };
    int32_t x = 0;
    int32_t y = n;
    // Example, Radius 4 (n = 3, lights 50, 100, 150, 200): the walk plots (0,0), (3,3), (1,0),
    // (3,2), then (2,1). Arc rows 0 to 3 get lights 50, 50, 100, 150, row 3 gathers one extra page
    // row, and ArcPixelCount is 5.
    int32_t d = 3 - 2 * n;
    while (x < y) {
        plot(x, n - y);
        plot(y, n - x);
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            --y;
        }
        ++x;
    }
    if (x == y)
        plot(x, n - y);
    for (int32_t row = 0; row <= n; ++row)
        if (seen[size_t(row)]) {
            arc.ArcData.push_back(extra[size_t(row)]);
            arc.ArcLightMap.push_back(light[size_t(row)]);
        }
    arc.ArcVisPixelCount = int32_t(arc.ArcData.size());

    RelayFlatStart(arc);
    arc.ArcRevData.assign(arc.ArcData.rbegin(), arc.ArcData.rend());
    arc.ArcRevLightMap.assign(arc.ArcLightMap.rbegin(), arc.ArcLightMap.rend());
    arc.ArcPreCalc = RunningSums(arc.ArcData);
    arc.ArcRevPreCalc = RunningSums(arc.ArcRevData);
    return arc;
}

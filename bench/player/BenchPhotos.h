#pragma once
// Camera photos for the player's benchmarks: 24-megapixel JPEGs (6000 x 4000, 4:2:0, quality 90)
// made once and kept in a cache folder outside the source tree, so later runs start at once.
//
// The folder is $RR_BENCH_CACHE, else $XDG_CACHE_HOME/reelrunner-bench, else
// ~/.cache/reelrunner-bench. A photo is written under a temporary name and renamed, so an
// interrupted run never leaves half a file under a photo's name.
//
// Every photo is a soft gradient with grain on every channel, as a sensor gives: red rises from
// left to right, green from top to bottom. The first photo's blue lies in KFirstBlue..+KGrain,
// every other photo's well below it, so a screen that shows the first slide can be told apart
// from every other slide, from the loading box and from a black window.

#include <cstdint>
#include <string>

#include "core/util/basics/Result.h"

inline constexpr int32_t KPhotoWidth = 6000, KPhotoHeight = 4000;
inline constexpr uint8_t KFirstBlue = 190, KGrain = 24;

// The path of photo Index (0-based), made first when the cache lacks it.
TResult<std::string> CachedCameraPhoto(int Index);

#pragma once
// drawstoryboard: loads a project (pictures from disk beside it), shows it in a storyboard of the
// given width in the storyboard's own look, and writes the picture, so the control can be seen
// without a program that hosts it.

#include <string>
#include <vector>

#include "core/util/basics/Result.h"

extern const char* const kDrawStoryboardUsage;

struct TDrawStoryboardOptions {
    std::string Project;
    int Width = 0;
    // Frame indices from 0; none given: the first frame, as a loaded project selects it.
    std::vector<int> Select;
    bool SelectGiven = false;
    int Scroll = 0; // pixels from the strip's start
    std::string Out;
};

// The height of the drawn storyboard in pixels, and the band kept under the music bar for the
// scroll bar.
inline constexpr int KStoryboardHeight = 170;
inline constexpr int KStoryboardBottom = 26;

// Reads the arguments after the program name: the project, then --width (1 .. 16384), --select
// I,J,... (indices from 0), --scroll X (0 or more) and --out, each once.
TResult<TDrawStoryboardOptions> ParseDrawStoryboardArguments(const std::vector<std::string>& Args);

// Draws and writes the picture; the number of frames drawn.
TResult<int> DrawStoryboard(const TDrawStoryboardOptions& Options);

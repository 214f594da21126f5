#pragma once
// The show the player's benchmarks play: Slides slides at 16:9, each a dark background under a
// camera photo that covers the whole canvas (BenchPhotos.h), left through one of a few different
// transitions. Animated shows give every photo pan and zoom, so the player animates the slides
// as OpenGL layers and the renderer composes five pictures per slide; otherwise each slide is one
// flat picture.

#include <string>

#include "core/util/basics/Result.h"

struct TBenchShowSpec {
    std::string PlayerProgram;
    std::string RendererProgram;
    int Slides = 20;
    bool Animated = false;
    int DisplayTime = 1000; // ms
    int EffectTime = 600;   // ms
    // When set, every slide leaves through the mask transition with this file as its mask.
    std::string MaskFile;
};

// Writes the project and the container into Folder (which must exist); the container's path.
TResult<std::string> BuildBenchShow(const std::string& Folder, const TBenchShowSpec& Spec);

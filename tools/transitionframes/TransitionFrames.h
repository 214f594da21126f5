#pragma once
// transitionframes: runs a transition between two pictures through the picture control, without
// timing, and writes the frames the control presents as PNG files, so a transition can be looked
// at frame by frame.

#include <cstdint>
#include <string>
#include <vector>

#include "core/util/basics/Result.h"

extern const char* const kTransitionFramesUsage;

enum class TFramesEffect { Blend, Mask };

// --item: none, or "random" (drawn as the player draws for a slide without a transition).
inline constexpr int32_t KNoItem = -1;
inline constexpr int32_t KRandomItem = -2;

struct TFramesOptions {
    std::string From;
    std::string To;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Bpp = 32;
    TFramesEffect Effect = TFramesEffect::Blend;
    std::string MaskPath;
    // A catalogue item (0 .. 46) in place of --effect, KRandomItem or KNoItem.
    int32_t Item = KNoItem;
    // --list: print the catalogue and run nothing.
    bool List = false;
    int32_t Every = 1;
    std::string OutDir;
};

// Reads the arguments after the program name. Fails on an unknown or repeated option, a missing
// or malformed value, sizes outside 1 .. 16384, a screen depth other than 32, 24, 16, 15 or 8, a
// mask effect without --mask (or --mask with another effect than the mask effect or item 46),
// --item other than 0 .. 46 or "random", --item with --effect, --list with anything else and
// --every below 1.
TResult<TFramesOptions> ParseFramesArguments(const std::vector<std::string>& args);

// The player's catalogue, one line per item: its index, class and settings.
std::string CatalogueListing();
// An item drawn as the player draws one for a slide without a transition (never the mask
// transition).
int32_t PickItemAsThePlayerDoes();

// Loads both pictures (any format the imaging code decodes) fitted to the size, runs the effect
// (or the catalogue item with its settings, untimed) on a screen of the given depth and writes
// presented frame i as DIR/iiii.png for every i that is a multiple of --every, and the last frame
// always (DIR is created when missing). Returns the number of frames presented, or a message for
// the user. A termination signal stops the run at the frame being written; the frames written
// and the folders made then go, as on any failure.
TResult<int32_t> WriteTransitionFrames(const TFramesOptions& options);

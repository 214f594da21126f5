#pragma once
// The 46 rendering modes of the slide transition: which picture moves, how each picture is
// drawn, and the shape of the moving part.
//
// Numbering (the run's direction, after Reversed):
//    1 -  16  straight, the new picture moves in: down 1-4, up 5-8, left 9-12, right 13-16, each
//             rigid/old stays, rigid/old squeezed, stretched/old stays, stretched/old squeezed
//   17 -  24  diagonal, the new picture moves in from the opposite corner: down-left 17 (rigid)
//             and 18 (stretched), down-right 19/20, up-left 21/22, up-right 23/24
//   25        out of the centre: the new picture grows, stretched
//   26 -  37  straight, the old picture moves out: down 26-28, up 29-31, left 32-34, right 35-37,
//             each rigid, squeezed, rigid with the new picture stretched behind it
//   38 -  45  diagonal, the old picture moves out: down-left 38 (rigid) and 39 (squeezed),
//             down-right 40/41, up-left 42/43, up-right 44/45
//   46        into the centre: the old picture shrinks, squeezed

#include <cstdint>

#include "transitions/engine/TransitionTypes.h"

// The new picture: rigid, showing the edge (or corner) that has come in; uncovered where it
// lies; or stretched into its part.
enum class TSlideNew : uint8_t { Edge, InPlace, Stretched };
// The old picture: left where it lies (covered); moved rigidly; or squeezed into its part.
enum class TSlideOld : uint8_t { Stays, Moves, Squeezed };
// Straight: a band grows from one edge. Diagonal: a rectangle grows from (or shrinks into) a
// corner. Centre: a rectangle grows from (or shrinks into) the middle.
enum class TSlideShape : uint8_t { Straight, Diagonal, Centre };

struct TSlideMode {
    TTEEffectDirection Direction; // of travel (tedIn / tedOut for the centre modes)
    TSlideShape Shape;
    TSlideNew New;
    TSlideOld Old;
};

// The mode of a run travelling toward Direction: Away, the old picture moves (not the new one);
// In, the incoming picture is stretched; Out, the outgoing one is squeezed. 0 for a direction
// that is not one of the ten.
int32_t SlideModeNumber(TTEEffectDirection Direction, bool Away, bool In, bool Out);
// Mode 1 .. 46.
const TSlideMode& SlideMode(int32_t Number);

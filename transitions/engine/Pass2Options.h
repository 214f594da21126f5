#pragma once
// How a two-pass run goes through its middle picture. A plain value owned by its effect.

#include "transitions/engine/TransitionTypes.h"

struct TTEPass2OptionsType {
    // The two passes share the effect's time.
    bool DistributedTime = false;
    // The first pass runs in the opposite direction.
    bool Reversed = false;
    // The middle picture is a solid colour rather than the control's background.
    bool UseSolidColor = true;
    // clTENone: the control's colour, taken when the run starts.
    TTEColor SolidColor = clTENone;

    friend bool operator==(const TTEPass2OptionsType&, const TTEPass2OptionsType&) = default;
};

#pragma once
// Where the moving-picture effects draw.
//
// A threaded run gets a work bitmap from the device that starts each pass as the pass's source
// picture and keeps what the frames drew: the effects then scroll what is already there and draw
// only what is new. A run on the calling thread gets none (there is no window canvas to draw
// on); the effect then draws on a bitmap of its own, which the run data owns and presents like
// a work bitmap, set to the pass's source picture at the start of every pass.

#include <cstdint>

#include "transitions/engine/TransitionData.h"

class TMotionSurface {
  public:
    // At the start of a pass: makes sure the run data has a bitmap to draw on. Returns whether
    // it is the device's work bitmap (the effects' "DoScroll"). Throws std::bad_alloc when the
    // stand-in cannot be made.
    bool Begin(TTETransitionData& Data, int32_t Width);

  private:
    // The stand-in this effect made for the run, owned by the run data; none on threaded runs.
    const TDib* FStandIn = nullptr;
};

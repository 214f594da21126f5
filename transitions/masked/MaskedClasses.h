#pragma once
// The mask-driven effect classes (wipe, waterfall, radial, interlaced, diagonal, circle, block)
// by name, in the order the engine registers them, so a catalogue or a settings list can make
// them by class name.

#include <span>

#include "transitions/engine/TransitionRegistry.h"

// Name and factory of each class, in registration order.
std::span<const TTransitionClass> MaskedTransitionClasses();
// Registers every class of MaskedTransitionClasses (each once); call at start-up before any run.
void RegisterMaskedTransitions();

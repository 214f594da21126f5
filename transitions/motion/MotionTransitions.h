#pragma once
// The moving-picture effects by class name: push, slide, roll, page and drip, in the order the
// engine registers them (slide, roll, push, page, drip, each at its place among the others).

#include <span>

#include "transitions/engine/TransitionRegistry.h"

std::span<const TTransitionClass> MotionTransitionClasses();
// Registers the cut (through the engine) and the five classes, once; call at start-up before any
// run, or let a catalogue register them in its own order.
void RegisterMotionTransitions();

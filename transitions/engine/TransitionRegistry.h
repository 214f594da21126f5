#pragma once
// The registered transition classes, by name, in registration order, and the two process-wide
// switches that make every run a cut.
//
// Registration happens once at start-up (RegisterTransitionEffects in the effects library calls
// RegisterEngineTransitions first); after that the table is only read.
//
// Threads: registration on the GUI thread before any run; lookups from any thread afterwards.

#include <atomic>
#include <memory>
#include <string_view>
#include <vector>

#include "transitions/engine/TransitionEffect.h"

using TTransitionFactory = std::unique_ptr<TTransitionEffect> (*)();

struct TTransitionClass {
    std::string_view Name;
    TTransitionFactory Create;
};

// Adds the class unless a class of that name is there already.
void RegisterTransition(std::string_view Name, TTransitionFactory Create);
// Seeds the process-wide random generator and registers the cut, once.
void RegisterEngineTransitions();

const std::vector<TTransitionClass>& TransitionClasses();
// A new instance of the named class (exact name), none when it is not registered.
std::unique_ptr<TTransitionEffect> CreateTransition(std::string_view Name);

// When either is set, every run is a cut. Nothing in the programs sets them.
extern std::atomic<bool> TransitionsDisabled;
extern std::atomic<bool> TransitionsSuspended;

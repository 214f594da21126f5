/*
 * Keeps a name-to-factory table of effect classes in registration order. RegisterEngineTransitions
 * and other callers fill it through RegisterTransition, and CreateTransition searches it by exact
 * name.
 */
#include "transitions/engine/TransitionRegistry.h"

#include <algorithm>
#include <mutex>

#include "core/util/basics/Random.h"
#include "transitions/engine/FlickerFreeTransition.h"

std::atomic<bool> TransitionsDisabled{false};
std::atomic<bool> TransitionsSuspended{false};

namespace {

std::vector<TTransitionClass>& Classes() {
    // A function-local static is built on its first call, so registration from other static
    // initialisers finds the table ready.
    static std::vector<TTransitionClass> classes;
    return classes;
}

} // namespace

void RegisterTransition(std::string_view Name, TTransitionFactory Create) {
    auto& classes = Classes();
    const bool known = std::any_of(classes.begin(), classes.end(),
                                   [&](const TTransitionClass& c) { return c.Name == Name; });
    // A duplicate name is ignored, so the first factory registered under a name is the one
    // CreateTransition uses.
    if (!known)
        classes.push_back({Name, Create});
}

void RegisterEngineTransitions() {
    static std::once_flag once;
    std::call_once(once, [] {
        GlobalRandom().Randomize();
        RegisterTransition("TFlickerFreeTransition", [] {
            return std::unique_ptr<TTransitionEffect>(std::make_unique<TFlickerFreeTransition>());
        });
        TransitionsDisabled = false;
        TransitionsSuspended = false;
    });
}

const std::vector<TTransitionClass>& TransitionClasses() {
    return Classes();
}

std::unique_ptr<TTransitionEffect> CreateTransition(std::string_view Name) {
    for (const TTransitionClass& c : Classes())
        if (c.Name == Name)
            return c.Create();
    return nullptr;
}

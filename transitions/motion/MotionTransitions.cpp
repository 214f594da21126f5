/*
 * Lists the five motion effects with their factory functions and registers them with the engine's
 * registry once.
 */
#include "transitions/motion/MotionTransitions.h"

#include <mutex>

#include "transitions/motion/DripTransition.h"
#include "transitions/motion/PageTransition.h"
#include "transitions/motion/PushTransition.h"
#include "transitions/motion/RollTransition.h"
#include "transitions/motion/SlideTransition.h"

namespace {

template <class TEffect> std::unique_ptr<TTransitionEffect> Make() {
    return std::make_unique<TEffect>();
}

// This array's order is the order MotionTransitionClasses returns and the order of registration.
const TTransitionClass KMotionClasses[] = {
    {"TSlideTransition", &Make<TSlideTransition>}, {"TRollTransition", &Make<TRollTransition>},
    {"TPushTransition", &Make<TPushTransition>},   {"TPageTransition", &Make<TPageTransition>},
    {"TDripTransition", &Make<TDripTransition>},
};

} // namespace

std::span<const TTransitionClass> MotionTransitionClasses() {
    return KMotionClasses;
}

void RegisterMotionTransitions() {
    static std::once_flag once;
    // call_once keeps repeated or concurrent calls from registering anything twice, and the
    // engine's own effects are registered before these.
    std::call_once(once, [] {
        RegisterEngineTransitions();
        for (const TTransitionClass& effect : KMotionClasses)
            RegisterTransition(effect.Name, effect.Create);
    });
}

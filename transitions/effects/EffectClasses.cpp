#include "transitions/effects/EffectClasses.h"

#include <mutex>

#include "transitions/effects/BlendTransition.h"
#include "transitions/effects/BlurTransition.h"
#include "transitions/effects/BmpMaskTransition.h"
#include "transitions/effects/FuseTransition.h"
#include "transitions/effects/PixelateTransition.h"
#include "transitions/engine/TransitionRegistry.h"

namespace {

template <class TEffect> std::unique_ptr<TTransitionEffect> Make() {
    return std::make_unique<TEffect>();
}

// In registration order: bitmap mask, wipe, waterfall, slide, roll, radial, push, fuse,
// pixelate, page, interlaced, drip, diagonal, circle, blur, block, blend.
const TTransitionClass KEffectClasses[] = {
    {"TBmpMaskTransition", &Make<TBmpMaskTransition>},
    {"TFuseTransition", &Make<TFuseTransition>},
    {"TPixelateTransition", &Make<TPixelateTransition>},
    {"TBlurTransition", &Make<TBlurTransition>},
    {"TBlendTransition", &Make<TBlendTransition>},
};

} // namespace

void RegisterTransitionEffects() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterEngineTransitions();
        for (const TTransitionClass& effect : KEffectClasses)
            RegisterTransition(effect.Name, effect.Create);
    });
}

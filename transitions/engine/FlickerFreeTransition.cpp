/*
 * Implements the cut as a one-frame effect whose frame draws nothing, so the device's end-of-pass
 * copy alone shows the new picture.
 */
#include "transitions/engine/FlickerFreeTransition.h"

std::unique_ptr<TTransitionEffect> TFlickerFreeTransition::NewInstance() const {
    return std::make_unique<TFlickerFreeTransition>();
}

void TFlickerFreeTransition::Initialize(TTETransitionData&, int32_t& Frames) {
    Frames = 1;
}

TTEInfo TFlickerFreeTransition::GetInfo(const TTETransitionDevice* Device) const {
    // Adds tiThreadSafe and strips tiTwoPasses, tiDeclared20 and tiSeedFromSource, whatever the
    // base reports.
    TTEInfo info = (TTransitionEffect::GetInfo(Device) | tiThreadSafe) &
                   ~(tiTwoPasses | tiDeclared20 | tiSeedFromSource);
    if (Fake)
        info &= ~tiDeclared2;
    return info;
}

void TFlickerFreeTransition::Assign(const TTransitionEffect& Source) {
    TTransitionEffect::Assign(Source);
    if (const auto* cut = dynamic_cast<const TFlickerFreeTransition*>(&Source))
        Fake = cut->Fake;
}

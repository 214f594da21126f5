/*
 * Implements the behaviour all effects share: the defaults a device asks for (bitmap width, pixel
 * format, capability word, pass count), copying of shared settings for delegates and clones, and
 * reading and writing settings as prefixed strings. Clone uses NewInstance and then Assign, so a
 * derived effect's own settings travel only if it overrides Assign. TTimedTransitionEffect adds
 * Milliseconds on top of the base load and save.
 */
#include "transitions/engine/TransitionEffect.h"

#include <fmt/format.h>

#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionDevice.h"
#include "transitions/engine/TransitionList.h"

TTransitionEffect::TTransitionEffect() = default;

TTransitionEffect::~TTransitionEffect() = default;

TTEEffectDirection TTransitionEffect::ReversedDirection() const {
    return OppositeDirection(FDirection);
}

int32_t TTransitionEffect::GetBitmapsWidth(const TTETransitionData& Data) const {
    return Data.Width;
}

TPixelFormat TTransitionEffect::GetPixelFormat(const TTETransitionDevice* Device) const {
    return Device ? Device->PixelFormat() : ScreenPixelFormat(false);
}

void TTransitionEffect::Initialize(TTETransitionData&, int32_t&) {}

// Whatever a pass kept in Data.Custom is freed here, even by effects that do not override
// Finalize.
void TTransitionEffect::Finalize(TTETransitionData& Data) {
    Data.Custom.reset();
}

TTEInfo TTransitionEffect::GetInfo(const TTETransitionDevice*) const {
    // The base offers two passes, so Passes can return 2 for effects that keep this word.
    return tiTwoPasses | tiSeedFromSource | tiDeclared2;
}

void TTransitionEffect::LoadFromStrings(const TTEStrings& List, std::string_view Prefix) {
    const auto direction = ReadValue(List, fmt::format("{}Direction", Prefix));
    // An absent or empty value leaves the current direction as it is; SetDirection also drops
    // names that map to a direction this class does not allow.
    if (direction && !direction->empty())
        SetDirection(DirectionFromName(*direction));
}

void TTransitionEffect::SaveToStrings(TTEStrings& List, bool OmitDefaults,
                                      std::string_view Prefix) const {
    WriteValue(List, fmt::format("{}Transition", Prefix), ClassName());
    const auto savedDefault = SavedDirectionDefault();
    // A class without a saved default never writes Direction, even when OmitDefaults is false.
    if (savedDefault && (!OmitDefaults || FDirection != *savedDefault))
        WriteValue(List, fmt::format("{}Direction", Prefix), DirectionName(FDirection));
}

std::string TTransitionEffect::Description() const {
    return std::string(ClassName());
}

std::unique_ptr<TTransitionEffect> TTransitionEffect::GetDelegate(const TTETransitionDevice*,
                                                                  bool ReturnCopy) const {
    return TTETransitionDevice::CopyOrSameTransition(*this, ReturnCopy);
}

void TTransitionEffect::Assign(const TTransitionEffect& Source) {
    FMilliseconds = Source.FMilliseconds;
    FMinAbortInterval = Source.FMinAbortInterval;
    FPass2Options = Source.FPass2Options;
    FPassSetting = Source.FPassSetting;
    FForceRendering = Source.FForceRendering;
    FNeverRendering = Source.FNeverRendering;
    // Events, AllowedDirections, the list and DelegatedFrom are not copied; the direction passes
    // through SetDirection, so a target that does not allow Source's direction keeps its own.
    SetEnabled(Source.FEnabled);
    FFlickerFreeWhenDisabled = Source.FFlickerFreeWhenDisabled;
    SetDirection(Source.FDirection);
    FReversed = Source.FReversed;
    FAbortOnClick = Source.FAbortOnClick;
    FAbortOnEscape = Source.FAbortOnEscape;
    FClientCoordinates = Source.FClientCoordinates;
}

std::unique_ptr<TTransitionEffect> TTransitionEffect::Clone() const {
    auto copy = NewInstance();
    copy->Assign(*this);
    return copy;
}

void TTransitionEffect::SetDirection(TTEEffectDirection Value) {
    if (FAllowedDirections.Contains(Value))
        FDirection = Value;
}

TTEEffectDirection TTransitionEffect::DirectionInUse() const {
    return FReversed ? ReversedDirection() : FDirection;
}

int32_t TTransitionEffect::Passes(const TTETransitionDevice* Device) const {
    // Without a device, two passes are taken as possible.
    const bool twoPassCapable = Device ? Device->TwoPassesCapable() : true;
    if (!twoPassCapable || (GetInfo(Device) & tiTwoPasses) == 0)
        return 1;
    switch (FPassSetting) {
    case teTwoPasses:
        return 2;
    case tePaletteDependent: {
        // Example: tePaletteDependent on a two-pass-capable device without a palette gives 1 pass.
        const bool paletted = Device ? Device->HasPalette() : ScreenIsPaletted();
        return paletted ? 2 : 1;
    }
    default:
        return 1;
    }
}

int32_t TTransitionEffect::Index() const {
    return FTransitionList ? FTransitionList->GetTransitionIndex(this) : -1;
}

void TTransitionEffect::SetIndex(int32_t Value) {
    if (FTransitionList)
        FTransitionList->Move(this, Value);
}

void TTimedTransitionEffect::LoadFromStrings(const TTEStrings& List, std::string_view Prefix) {
    TTransitionEffect::LoadFromStrings(List, Prefix);
    // Only a value that reads as an integer replaces the current time.
    if (const auto milliseconds = ReadIntValue(List, fmt::format("{}Milliseconds", Prefix)))
        SetMilliseconds(*milliseconds);
}

void TTimedTransitionEffect::SaveToStrings(TTEStrings& List, bool OmitDefaults,
                                           std::string_view Prefix) const {
    TTransitionEffect::SaveToStrings(List, OmitDefaults, Prefix);
    // With OmitDefaults, 0 (the default, as fast as possible) is left out; 500 is always written.
    if (!OmitDefaults || Milliseconds() != 0)
        WriteValue(List, fmt::format("{}Milliseconds", Prefix), std::to_string(Milliseconds()));
}

#pragma once
// TTransitionEffect: the base of every transition. It holds the settings all effects share
// (direction, time, two-pass options, events), declares what each effect implements and the
// device calls while it runs one transition (Initialize, ExecuteFrame, Finalize, the capability
// word), and answers two questions for the device: how many passes a run has, and which object
// actually runs it (the delegate, a copy the device owns, so a run never changes the effect the
// caller configured).
//
// TTimedTransitionEffect is the base of effects whose time is a saved setting.
//
// Writing an effect: derive from TTimedTransitionEffect (or TMaskedTransition), override
// ClassName and NewInstance, Initialize (frame count), ExecuteFrame (draw frame C into
// Data.Bitmap, set Data.UpdateRect), GetInfo (capability word), Description, and Assign /
// LoadFromStrings / SaveToStrings for settings of its own; then add a row to the effect table
// (transitions/effects/EffectClasses.cpp).
//
// Threads: effects are configured on the GUI thread. During a threaded run only the delegate
// copy is used, by the worker; the device reads its events from the GUI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "transitions/engine/Pass2Options.h"
#include "transitions/engine/StringValues.h"
#include "transitions/engine/TransitionPixels.h"
#include "transitions/engine/TransitionTypes.h"

class TTETransitionDevice;
class TTETransitionData;
class TTransitionList;
class TTransitionEffect;

// Events of a run; the sender is the device that runs it.
using TTENotifyEvent = std::function<void(TTETransitionDevice* Sender)>;
using TTEAbortQueryEvent =
    std::function<void(TTETransitionDevice* Sender, TTransitionEffect* Transition, bool& Abort)>;

class TTransitionEffect {
  public:
    TTransitionEffect();
    virtual ~TTransitionEffect();
    TTransitionEffect(const TTransitionEffect&) = delete;
    TTransitionEffect& operator=(const TTransitionEffect&) = delete;

    // The class's registered name ("TBlendTransition") and a new default instance of the class.
    virtual std::string_view ClassName() const = 0;
    virtual std::unique_ptr<TTransitionEffect> NewInstance() const = 0;

    // The opposite of Direction (OppositeDirection).
    virtual TTEEffectDirection ReversedDirection() const;
    // Width of the run's work bitmaps; the run's width unless the effect needs padding.
    virtual int32_t GetBitmapsWidth(const TTETransitionData& Data) const;
    // Pixel format to render in; the device's unless the effect needs another.
    virtual TPixelFormat GetPixelFormat(const TTETransitionDevice* Device) const;
    // Prepares a pass and sets its frame count. Throwing ends the pass.
    virtual void Initialize(TTETransitionData& Data, int32_t& Frames);
    // Releases what Initialize made; the base frees Data.Custom.
    virtual void Finalize(TTETransitionData& Data);
    // Draws frame CurrentFrame (1-based; Step frames after PrevFrame, more than 1 when the loop
    // skips frames) and records the changed area in Data.UpdateRect (and UnUpdateRect) or in
    // Data.DirtyRects.
    virtual void ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t PrevFrame,
                              int32_t Step) = 0;
    // The capability word (TransitionTypes.h); 0x020A in the base.
    virtual TTEInfo GetInfo(const TTETransitionDevice* Device) const;
    // Reads prefix + "Direction" (by name) when present and not empty.
    virtual void LoadFromStrings(const TTEStrings& List, std::string_view Prefix);
    // Writes prefix + "Transition" = the class name, and the direction when the class saves it
    // and (not OmitDefaults or it differs from the saved default).
    virtual void SaveToStrings(TTEStrings& List, bool OmitDefaults, std::string_view Prefix) const;
    // Display name; the class name in the base.
    virtual std::string Description() const;
    virtual std::string GetEditor() const { return "TTransitionEffectEditor"; }
    // The object that actually runs: with ReturnCopy, a new object the caller owns (the base:
    // a copy of this effect); without it, null means "this effect itself". Effects that hand
    // the run to another effect override it.
    virtual std::unique_ptr<TTransitionEffect> GetDelegate(const TTETransitionDevice* Device,
                                                           bool ReturnCopy) const;
    // Copies the shared settings from Source (the direction only when allowed here); effects
    // add their own.
    virtual void Assign(const TTransitionEffect& Source);

    // A new instance of this class assigned from this effect.
    std::unique_ptr<TTransitionEffect> Clone() const;

    TTEEffectDirection Direction() const { return FDirection; }
    // Ignored unless AllowedDirections holds the value.
    void SetDirection(TTEEffectDirection Value);
    // Direction, or ReversedDirection when Reversed: what effects lay a run out by.
    TTEEffectDirection DirectionInUse() const;
    TTEEffectDirections AllowedDirections() const { return FAllowedDirections; }
    bool Reversed() const { return FReversed; }
    void SetReversed(bool Value) { FReversed = Value; }

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool FlickerFreeWhenDisabled() const { return FFlickerFreeWhenDisabled; }
    void SetFlickerFreeWhenDisabled(bool Value) { FFlickerFreeWhenDisabled = Value; }
    bool AbortOnClick() const { return FAbortOnClick; }
    void SetAbortOnClick(bool Value) { FAbortOnClick = Value; }
    bool AbortOnEscape() const { return FAbortOnEscape; }
    void SetAbortOnEscape(bool Value) { FAbortOnEscape = Value; }
    int32_t MinAbortInterval() const { return FMinAbortInterval; }
    void SetMinAbortInterval(int32_t Value) { FMinAbortInterval = Value; }
    // The run's duration in ms; 0 = as fast as possible.
    int32_t Milliseconds() const { return FMilliseconds; }
    void SetMilliseconds(int32_t Value) { FMilliseconds = Value; }
    bool ClientCoordinates() const { return FClientCoordinates; }
    void SetClientCoordinates(bool Value) { FClientCoordinates = Value; }
    bool ForceRendering() const { return FForceRendering; }
    bool NeverRendering() const { return FNeverRendering; }

    TTEPass2OptionsType& Pass2Options() { return FPass2Options; }
    const TTEPass2OptionsType& Pass2Options() const { return FPass2Options; }
    TTEPassSettingType PassSetting() const { return FPassSetting; }
    void SetPassSetting(TTEPassSettingType Value) { FPassSetting = Value; }
    // 1, or 2 when the device can run two passes, the effect allows them and PassSetting asks
    // for them (tePaletteDependent: on a paletted device). Without a device, the answer for a
    // picture control on this screen.
    int32_t Passes(const TTETransitionDevice* Device) const;

    // The effect a delegate copy was made from; none otherwise.
    const TTransitionEffect* DelegatedFrom() const { return FDelegatedFrom; }
    void SetDelegatedFrom(const TTransitionEffect* Value) { FDelegatedFrom = Value; }

    // The list holding the effect (none) and the position in it (-1 without one). SetIndex clamps
    // to the list and moves the effect there.
    TTransitionList* TransitionList() const { return FTransitionList; }
    int32_t Index() const;
    void SetIndex(int32_t Value);

    TTENotifyEvent OnBeforeTransition;
    TTENotifyEvent OnStartTransition;
    TTENotifyEvent OnEndTransition;
    TTENotifyEvent OnAfterTransition;
    TTEAbortQueryEvent OnAbortQuery;

  protected:
    // Effects set the directions they accept in their constructors.
    void SetAllowedDirections(TTEEffectDirections Value) { FAllowedDirections = Value; }
    // The direction default a class saves, or nothing when it does not save the direction.
    virtual std::optional<TTEEffectDirection> SavedDirectionDefault() const { return std::nullopt; }

  private:
    friend class TTransitionList;

    TTEEffectDirection FDirection = tedNone;
    bool FReversed = false;
    TTransitionList* FTransitionList = nullptr;
    bool FAbortOnClick = false;
    bool FAbortOnEscape = false;
    bool FEnabled = true;
    bool FFlickerFreeWhenDisabled = false;
    int32_t FMinAbortInterval = 300;
    int32_t FMilliseconds = 0;
    TTEPass2OptionsType FPass2Options;
    TTEPassSettingType FPassSetting = teOnePass;
    const TTransitionEffect* FDelegatedFrom = nullptr;
    bool FClientCoordinates = true;
    TTEEffectDirections FAllowedDirections{tedNone};
    bool FForceRendering = false;
    bool FNeverRendering = false;
};

// An effect whose time is a saved setting ("Milliseconds").
class TTimedTransitionEffect : public TTransitionEffect {
  public:
    void LoadFromStrings(const TTEStrings& List, std::string_view Prefix) override;
    void SaveToStrings(TTEStrings& List, bool OmitDefaults, std::string_view Prefix) const override;
};

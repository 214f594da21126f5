/*
 * Runs the photo-effects chain. The constructor fixes the eight filters in the order they are
 * painted, and a chain is then loaded, prepared, painted and saved through these methods. Loading
 * always resets through CopyFrom(nullptr) before reading, so anything absent from the text ends
 * disabled. The stored string is a settings document whose angle brackets are escaped on save and
 * restored by ParseEffectsString on load. The same parsing serves TChainReader, which answers the
 * model's questions about a string, and PhotoEffectFiles, which lists the files a string names
 * without building a chain.
 */
#include "core/imaging/effects/EffectsManager.h"

#include "core/imaging/effects/ColorEffects.h"
#include "core/imaging/effects/MaskEffects.h"
#include "core/imaging/effects/MosaicEffect.h"
#include "core/model/PhotoEffectFlags.h"
#include "core/util/text/Strings.h"

#include <algorithm>

namespace {

constexpr std::string_view KEffectsTag = "Effects";
constexpr std::string_view KSettingsTag = "Settings";

// The settings document a photo-effect string stores, its angle brackets written back.
void ParseEffectsString(TProjectFile& file, std::string_view text) {
    (void)file.VerovaXML().LoadFromString(ReplaceAll(ReplaceAll(text, "&#60;", "<"), "&#62;", ">"));
}

// The model's photo-effect questions answered by a chain read from the string.
class TChainReader final : public IPhotoEffectsReader {
  public:
    // Builds a throwaway chain for each call. Since loading disables every filter first, an empty
    // or unreadable string gives flags with both fields false. AnyEnabledDynamic is set only by an
    // enabled filter whose stage value is not esNoDynamic.
    TPhotoEffectFlags Inspect(std::string_view effectsValues) const override {
        TEffectsManager chain;
        chain.LoadFromString(effectsValues);
        TPhotoEffectFlags flags;
        for (int i = 0; i < chain.EffectsCount(); ++i) {
            const TImageEffect& effect = *chain.Effect(i);
            if (!effect.Enabled)
                continue;
            flags.AnyEnabled = true;
            flags.AnyEnabledDynamic |= effect.Data.Value() != esNoDynamic;
        }
        return flags;
    }
};

const TChainReader KChainReader;
// Any program that paints photos links the chain, and with it this reader, in; the model's own
// reader answers the same questions elsewhere.
[[maybe_unused]] const bool KChainReaderInstalled = (SetPhotoEffectsReader(&KChainReader), true);

} // namespace

// Creation order is paint order: OnPaint walks FEffects front to back, so auto levels run first
// and the negative last.
TEffectsManager::TEffectsManager() : FLayers(std::make_unique<TVideoWaterMarksAndTexts>()) {
    FEffects.push_back(std::make_unique<TAutoLevelsEffect>());
    FEffects.push_back(std::make_unique<TBCSEffect>());
    FEffects.push_back(std::make_unique<THSLEffect>());
    FEffects.push_back(std::make_unique<TMosaicEffect>());
    FEffects.push_back(std::make_unique<TVignetteEffect>());
    FEffects.push_back(std::make_unique<TOldPhotoEffect>());
    FEffects.push_back(std::make_unique<TGrayScaleEffect>());
    FEffects.push_back(std::make_unique<TNegativeEffect>());
}

TEffectsManager::~TEffectsManager() = default;

TImageEffect* TEffectsManager::Effect(int index) const {
    return index >= 0 && index < EffectsCount() ? FEffects[size_t(index)].get() : nullptr;
}

int TEffectsManager::FindEffect(std::string_view className) const {
    for (int i = 0; i < EffectsCount(); ++i)
        if (FEffects[size_t(i)]->ClassName() == className)
            return i;
    return -1;
}

TImageEffect* TEffectsManager::FindEffectByName(std::string_view className) const {
    return Effect(FindEffect(className));
}

TActiveEffects TEffectsManager::IsActive() const {
    TActiveEffects active;
    if (FLayers->IsActive())
        active.Include(aeLayers);
    if (std::any_of(FEffects.begin(), FEffects.end(), [](const auto& e) { return e->Enabled; }))
        active.Include(aeEffects);
    return active;
}

// Init runs for every filter, enabled or not, so all are prepared for this size in chain order.
bool TEffectsManager::Prepare(TPoint imageSize) {
    if (imageSize.X < 1 || imageSize.Y < 1)
        return false;
    for (const auto& effect : FEffects)
        effect->Init(imageSize);
    return true;
}

// The clip rectangle stays set on bitmap after return. With KPostStages a filter staged
// esPreDynamic is skipped, while an empty stages set applies every enabled filter whatever its
// stage.
bool TEffectsManager::OnPaint(TBitmap32& bitmap, TEffectStates stages, bool isOutput) {
    if (!FEffectRect.IsEmpty())
        bitmap.SetClipRect(FEffectRect);
    bool painted = false;
    for (const auto& effect : FEffects) {
        if (!effect->Enabled || (!stages.Empty() && !stages.Contains(effect->Data.Value())))
            continue;
        effect->OnPaint32(bitmap);
        painted = true;
    }
    if (isOutput && FLayers->IsActive()) {
        FLayers->DrawLayersTo(bitmap);
        painted = true;
    }
    return painted;
}

void TEffectsManager::Clear() {
    FEffects.clear();
}

// Filters are matched by class name, not by position, and each matched filter moves to the
// source's index. Example: if the source's index 0 holds TNegativeEffect, which sits at 7 here, it
// is erased and reinserted at 0, shifting the rest right. Classes not found here are skipped.
void TEffectsManager::CopyFrom(const TEffectsManager* manager) {
    if (!manager) {
        for (const auto& effect : FEffects)
            effect->CopyFrom(nullptr);
        FLayers->CopyFrom(nullptr);
        return;
    }
    for (int p = 0; p < manager->EffectsCount(); ++p) {
        const TImageEffect* source = manager->Effect(p);
        const int own = FindEffect(source->ClassName());
        if (own < 0)
            continue;
        FEffects[size_t(own)]->CopyFrom(source);
        // Set here because the base CopyFrom leaves Enabled alone when a source is given.
        FEffects[size_t(own)]->Enabled = source->Enabled;
        std::unique_ptr<TImageEffect> moved = std::move(FEffects[size_t(own)]);
        FEffects.erase(FEffects.begin() + own);
        // After the erase the chain is one shorter, so min keeps the insertion point at or before
        // end().
        FEffects.insert(FEffects.begin() + std::min(p, EffectsCount()), std::move(moved));
    }
    FLayers->CopyFrom(manager->FLayers.get());
}

void TEffectsManager::SaveToXML(TProjectFile& file, TElementDocXML* root) const {
    TElementDocXML* effects = file.AddElementXML(std::string(KEffectsTag), root);
    for (const auto& effect : FEffects)
        effect->SaveToXML(file, effects);
    FLayers->SaveToXML(file, effects);
}

void TEffectsManager::LoadFromXML(TProjectFile& file, const TElementDocXML* root) {
    // Resetting first means a filter with no element under root stays disabled instead of keeping
    // an earlier Enabled; its other settings stay as they were.
    CopyFrom(nullptr);
    const TElementDocXML* effects = root ? file.GetElementXML(KEffectsTag, root) : nullptr;
    if (!effects)
        return;
    for (const auto& effect : FEffects)
        effect->LoadFromXML(file, effects);
    FLayers->LoadFromXML(file, effects);
}

std::string TEffectsManager::SaveToString() const {
    if (!IsActive().Contains(aeEffects))
        return {};
    TProjectFile file;
    SaveToXML(file, file.AddElementXML(std::string(KSettingsTag), nullptr));
    // Only < and > are replaced, the inverse of ParseEffectsString; the rest is written as
    // AsString gives it.
    return ReplaceAll(ReplaceAll(file.VerovaXML().AsString(), "<", "&#60;"), ">", "&#62;");
}

void TEffectsManager::LoadFromString(std::string_view text) {
    TProjectFile file;
    // An empty text reads as an empty document, which the reading below turns into no filters.
    ParseEffectsString(file, text);
    LoadFromXML(file, file.GetRoot());
}

// Reads the string without a chain: filter overlays come from MaskEffectFiles, and layer pictures
// from a temporary layers object loaded from the same Effects element.
TPhotoEffectFiles PhotoEffectFiles(std::string_view effectsValues) {
    TPhotoEffectFiles files;
    TProjectFile file;
    ParseEffectsString(file, effectsValues);
    const TElementDocXML* root = file.GetRoot();
    const TElementDocXML* effects = root ? file.GetElementXML(KEffectsTag, root) : nullptr;
    if (!effects)
        return files;
    files.Filters = MaskEffectFiles(file, effects);
    TVideoWaterMarksAndTexts layers;
    layers.LoadFromXML(file, effects);
    files.Layers = layers.PictureFiles();
    return files;
}

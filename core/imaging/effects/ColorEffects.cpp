/*
 * Implements the colour effects an image's effect list can hold: automatic levels,
 * brightness/contrast/saturation, hue/saturation/lightness, greyscale and negative. Each effect
 * copies settings from another effect, saves and loads them as attributes after the common header,
 * and in OnPaint32 runs a filter on the bitmap in place. The brightness/contrast/saturation effect
 * paints from a lookup table. Its constructor, setters, CopyFrom and LoadFromXML all rebuild that
 * table, so a change to its values or to the automatic flag takes effect on the next paint.
 */
#include "core/imaging/effects/ColorEffects.h"

#include "core/imaging/filters/AutoLevels.h"
#include "core/imaging/filters/ColorFilters.h"
#include "core/imaging/filters/HslFilter.h"
#include "core/imaging/overlays/KdBitmapLayer.h" // ReadInt32

#include <algorithm>
#include <limits>

namespace {

// Percent of the histogram that AutoLevels may clip.
constexpr float KAutoLevelsClipPercent = 0.4f;
// How much automatic values add to contrast and saturation.
constexpr int64_t KAutoValuesBoost = 30;

// Adds the boost in 64 bits and caps at INT32_MAX, so a contrast of INT32_MAX stays INT32_MAX
// instead of wrapping to a negative value.
int32_t Boosted(int32_t value) {
    return int32_t(
        std::min<int64_t>(int64_t(value) + KAutoValuesBoost, std::numeric_limits<int32_t>::max()));
}

} // namespace

void TPlainEffect::SaveToXML(TProjectFile& file, TElementDocXML* root) const {
    SaveHeader(file, root);
}

void TPlainEffect::LoadFromXML(TProjectFile& file, const TElementDocXML* root) {
    LoadHeader(file, root);
}

TAutoLevelsEffect::TAutoLevelsEffect() {
    Name = "Авто-уровни";
}

void TAutoLevelsEffect::CopyFrom(const TImageEffect* effect) {
    TImageEffect::CopyFrom(effect);
    // Enabled is taken from any effect passed in, not only from another automatic-levels effect.
    if (effect)
        Enabled = effect->Enabled;
}

void TAutoLevelsEffect::OnPaint32(TBitmap32& bitmap) {
    AutoLevels(bitmap, KAutoLevelsClipPercent);
}

TBCSEffect::TBCSEffect() {
    Name = "BCSHEffect";
    Enabled = true;
    BuildLut();
}

void TBCSEffect::CopyFrom(const TImageEffect* effect) {
    TImageEffect::CopyFrom(effect);
    // Settings are copied only from another BCS effect; for any other type only the base part is
    // copied.
    if (const auto* source = dynamic_cast<const TBCSEffect*>(effect)) {
        FAutoValues = source->FAutoValues;
        SetValues(source->FValues);
    }
}

void TBCSEffect::SetValues(const TBCSValues& values) {
    FValues = values;
    BuildLut();
}

void TBCSEffect::SetAutoValues(bool autoValues) {
    FAutoValues = autoValues;
    BuildLut();
}

void TBCSEffect::BuildLut() {
    // In automatic mode the table is built from contrast and saturation raised by 30; brightness
    // is never boosted.
    const int32_t contrast = FAutoValues ? Boosted(FValues.Contrast) : FValues.Contrast;
    const int32_t saturation = FAutoValues ? Boosted(FValues.Saturation) : FValues.Saturation;
    BcsTables(FLut, FValues.Brightness, contrast, saturation);
}

void TBCSEffect::OnPaint32(TBitmap32& bitmap) {
    // With all values at zero and automatic mode off, the bitmap is left as it is.
    if (FValues != TBCSValues{} || FAutoValues)
        BcsApply(bitmap, FLut);
}

void TBCSEffect::SaveToXML(TProjectFile& file, TElementDocXML* root) const {
    TElementDocXML* element = SaveHeader(file, root);
    file.WriteInteger(element, "B", FValues.Brightness);
    file.WriteInteger(element, "C", FValues.Contrast);
    file.WriteInteger(element, "S", FValues.Saturation);
    file.WriteBoolean(element, "A", FAutoValues);
}

void TBCSEffect::LoadFromXML(TProjectFile& file, const TElementDocXML* root) {
    const TElementDocXML* element = LoadHeader(file, root);
    // Without an element the current settings stay as they were.
    if (!element)
        return;
    TBCSValues values;
    values.Brightness = ReadInt32(file, element, "B", 0);
    values.Contrast = ReadInt32(file, element, "C", 0);
    values.Saturation = ReadInt32(file, element, "S", 0);
    // The flag is set before SetValues, so the single table rebuild there uses both.
    FAutoValues = file.ReadBoolean(element, "A", false);
    SetValues(values);
}

THSLEffect::THSLEffect() {
    Name = "Цветовой тон";
}

void THSLEffect::CopyFrom(const TImageEffect* effect) {
    TImageEffect::CopyFrom(effect);
    // Other effect types leave Hue, Saturation and Lightness unchanged.
    if (const auto* source = dynamic_cast<const THSLEffect*>(effect)) {
        Hue = source->Hue;
        Saturation = source->Saturation;
        Lightness = source->Lightness;
    }
}

void THSLEffect::OnPaint32(TBitmap32& bitmap) {
    HslBitmap(bitmap, Hue, Saturation, Lightness);
}

void THSLEffect::SaveToXML(TProjectFile& file, TElementDocXML* root) const {
    TElementDocXML* element = SaveHeader(file, root);
    file.WriteInteger(element, "H", Hue);
    file.WriteInteger(element, "S", Saturation);
    file.WriteInteger(element, "L", Lightness);
}

void THSLEffect::LoadFromXML(TProjectFile& file, const TElementDocXML* root) {
    const TElementDocXML* element = LoadHeader(file, root);
    if (!element)
        return;
    // Missing attributes read as 0.
    Hue = ReadInt32(file, element, "H", 0);
    Saturation = ReadInt32(file, element, "S", 0);
    Lightness = ReadInt32(file, element, "L", 0);
}

TGrayScaleEffect::TGrayScaleEffect() {
    Name = "Оттенки серого";
}

void TGrayScaleEffect::OnPaint32(TBitmap32& bitmap) {
    GrayscaleBitmap(bitmap);
}

TNegativeEffect::TNegativeEffect() {
    Name = "Негатив";
}

void TNegativeEffect::OnPaint32(TBitmap32& bitmap) {
    NegativeBitmap(bitmap);
}

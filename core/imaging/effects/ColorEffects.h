#pragma once
// The photo filters that change each pixel by its own colour: automatic levels, brightness /
// contrast / saturation, hue / saturation / lightness, grey and negative. Stored elements (after
// E and D, see ImageEffect.h):
//   TAutoLevelsEffect   nothing more
//   TBCSEffect          B, C, S (integers, default 0), A (automatic values, Boolean, False)
//   THSLEffect          H, S, L (integers, default 0)
//   TGrayScaleEffect    nothing more
//   TNegativeEffect     nothing more
// None needs preparing: Init does nothing.

#include "core/imaging/effects/ImageEffect.h"
#include "core/imaging/filters/BcsFilter.h"

#include <cstdint>

// A filter with no values of its own: its element holds E and D only, and Init does nothing.
class TPlainEffect : public TImageEffect {
  public:
    void Init(TPoint) override {}
    void SaveToXML(TProjectFile& file, TElementDocXML* root) const override;
    void LoadFromXML(TProjectFile& file, const TElementDocXML* root) override;
};

// Automatic levels with 0.4 percent of the pixels clipped (AutoLevels.h).
class TAutoLevelsEffect final : public TPlainEffect {
  public:
    TAutoLevelsEffect();
    std::string_view ClassName() const override { return "TAutoLevelsEffect"; }
    // Takes effect's Enabled, from a filter of any class.
    void CopyFrom(const TImageEffect* effect) override;
    void OnPaint32(TBitmap32& bitmap) override;
};

struct TBCSValues {
    int32_t Brightness = 0;
    int32_t Contrast = 0;
    int32_t Saturation = 0;
    friend bool operator==(const TBCSValues&, const TBCSValues&) = default;
};

// Brightness, contrast and saturation through tables (BcsFilter.h). With automatic values on, the
// tables are built with contrast and saturation each raised by 30; the values themselves stay.
class TBCSEffect final : public TImageEffect {
  public:
    // Enabled, values 0, 0, 0, automatic values off.
    TBCSEffect();
    std::string_view ClassName() const override { return "TBCSEffect"; }
    void CopyFrom(const TImageEffect* effect) override;
    void Init(TPoint) override {}
    // Only when a value is not zero or automatic values are on.
    void OnPaint32(TBitmap32& bitmap) override;
    void SaveToXML(TProjectFile& file, TElementDocXML* root) const override;
    void LoadFromXML(TProjectFile& file, const TElementDocXML* root) override;

    const TBCSValues& Values() const { return FValues; }
    // Stores the values and rebuilds the tables.
    void SetValues(const TBCSValues& values);
    bool AutoValues() const { return FAutoValues; }
    // Stores the switch and rebuilds the tables.
    void SetAutoValues(bool autoValues);
    const TBCSCorrectLut& Lut() const { return FLut; }

  private:
    void BuildLut();

    TBCSCorrectLut FLut;
    TBCSValues FValues;
    bool FAutoValues = false;
};

// Hue in degrees, saturation and lightness in -255..255 (HslFilter.h); applied whenever the
// filter paints, also with 0, 0, 0 (which is close to, not exactly, the identity).
class THSLEffect final : public TImageEffect {
  public:
    THSLEffect();
    std::string_view ClassName() const override { return "THSLEffect"; }
    void CopyFrom(const TImageEffect* effect) override;
    void Init(TPoint) override {}
    void OnPaint32(TBitmap32& bitmap) override;
    void SaveToXML(TProjectFile& file, TElementDocXML* root) const override;
    void LoadFromXML(TProjectFile& file, const TElementDocXML* root) override;

    int32_t Hue = 0;
    int32_t Saturation = 0;
    int32_t Lightness = 0;
};

class TGrayScaleEffect final : public TPlainEffect {
  public:
    TGrayScaleEffect();
    std::string_view ClassName() const override { return "TGrayScaleEffect"; }
    void OnPaint32(TBitmap32& bitmap) override;
};

class TNegativeEffect final : public TPlainEffect {
  public:
    TNegativeEffect();
    std::string_view ClassName() const override { return "TNegativeEffect"; }
    void OnPaint32(TBitmap32& bitmap) override;
};

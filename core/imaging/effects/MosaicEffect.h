#pragma once
// The mosaic photo filter: flat-coloured tiles with black grout (Mosaic.h). Stored element (after
// E and D, see ImageEffect.h): C (CountElements, default 1000), L (LineWidth, 10), T (TypeCell, 0;
// a new filter has 2).

#include "core/imaging/effects/ImageEffect.h"

#include <cstdint>

class TMosaicEffect final : public TImageEffect {
  public:
    // Enabled, hexagons, line width 10, 1000 cells.
    TMosaicEffect();
    std::string_view ClassName() const override { return "TMosaicEffect"; }
    void CopyFrom(const TImageEffect* effect) override;
    void Init(TPoint) override {}
    // Nothing with 20 cells or fewer or an unknown cell type. Otherwise the whole bitmap becomes
    // the softened mosaic of CountElements cells with grout Round((W + H) / 2 * LineWidth / 4000),
    // made opaque.
    void OnPaint32(TBitmap32& bitmap) override;
    void SaveToXML(TProjectFile& file, TElementDocXML* root) const override;
    void LoadFromXML(TProjectFile& file, const TElementDocXML* root) override;

    // 0 squares turned by 45 degrees, 1 upright squares, 2 hexagons.
    int32_t TypeCell = 2;
    // The grout width in 1/4000 of the picture's mean side.
    int32_t LineWidth = 10;
    int32_t CountElements = 1000;
};

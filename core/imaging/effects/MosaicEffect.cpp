/*
 * Keeps the mosaic filter's three settings, copies them from another mosaic filter, and reads and
 * writes them as the C, L and T values. Painting turns TypeCell into a cell shape and LineWidth
 * into a grout width in pixels, then hands the whole bitmap to MosaicBitmap.
 */
#include "core/imaging/effects/MosaicEffect.h"

#include "core/imaging/filters/Mosaic.h"
#include "core/imaging/overlays/KdBitmapLayer.h" // ReadInt32
#include "core/util/basics/Numbers.h"

#include <algorithm>
#include <limits>

namespace {

struct TCellShape {
    int32_t Angle;
    bool Hexagonal;
};

// Indexed by TypeCell: 0 gives squares turned by 45 degrees, 1 upright squares, 2 hexagons.
// OnPaint32 returns early for any index outside these three.
constexpr TCellShape KCellShapes[] = {{45, false}, {0, false}, {0, true}};
constexpr int32_t KFewestCells = 20;

} // namespace

TMosaicEffect::TMosaicEffect() {
    Name = "MosaicEffect";
    Enabled = true;
}

void TMosaicEffect::CopyFrom(const TImageEffect* effect) {
    TImageEffect::CopyFrom(effect);
    if (const auto* source = dynamic_cast<const TMosaicEffect*>(effect)) {
        TypeCell = source->TypeCell;
        LineWidth = source->LineWidth;
        CountElements = source->CountElements;
    }
}

void TMosaicEffect::OnPaint32(TBitmap32& bitmap) {
    if (CountElements <= KFewestCells || TypeCell < 0 ||
        TypeCell >= int32_t(std::size(KCellShapes)))
        return;
    // Mean side times LineWidth over 4000. A 16x12 bitmap with LineWidth 1000 gives 14 * 1000 /
    // 4000 = 3.5, rounded to 4.
    const double grout = (double(bitmap.Width()) + bitmap.Height()) / 2 * LineWidth / 4000;
    // The mosaic brings any grout into range; only the conversion needs a bound.
    constexpr double KLimit = std::numeric_limits<int32_t>::max();
    const int32_t g = int32_t(Round(std::clamp(grout, -KLimit, KLimit)));
    const TCellShape shape = KCellShapes[TypeCell];
    MosaicBitmap(bitmap, CountElements, shape.Angle, g, shape.Hexagonal, true);
}

void TMosaicEffect::SaveToXML(TProjectFile& file, TElementDocXML* root) const {
    TElementDocXML* element = SaveHeader(file, root);
    file.WriteInteger(element, "C", CountElements);
    file.WriteInteger(element, "L", LineWidth);
    file.WriteInteger(element, "T", TypeCell);
}

void TMosaicEffect::LoadFromXML(TProjectFile& file, const TElementDocXML* root) {
    const TElementDocXML* element = LoadHeader(file, root);
    if (!element)
        return;
    // Missing or unreadable values take these defaults, so a filter read without T has type 0
    // while a new one has 2.
    CountElements = ReadInt32(file, element, "C", 1000);
    LineWidth = ReadInt32(file, element, "L", 10);
    TypeCell = ReadInt32(file, element, "T", 0);
}

/*
 * Implements the two overlay filters and maps stored mask names to files. Loading expands a
 * one-character F into a stock path under the program folder. Init decodes that file into Mask for
 * the photo's size, and OnPaint32 blends Mask into the photo, so Init must run after loading and
 * before painting. MaskEffectFiles reads the stored names without expanding them, to list only
 * pictures that are not stock.
 */
#include "core/imaging/effects/MaskEffects.h"

#include "core/imaging/filters/ColorFilters.h"
#include "core/imaging/filters/MaskFilters.h"
#include "core/imaging/overlays/KdBitmapLayer.h" // ReadInt32
#include "core/imaging/pictures/BitmapResize.h"
#include "core/imaging/pictures/PictureLoader.h"
#include "core/util/basics/Numbers.h"
#include "core/util/files/FileSystem.h"
#include "core/util/text/Strings.h"
#include "platform/gr32/LinearResampler.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr std::string_view KVignetteFolder = "Resources/Vignette/";
constexpr std::string_view KOldPhotoFolder = "Resources/OldPhoto/";
constexpr std::string_view KFirstStockMask = "0";
// The overlay weight of the old photo: white overlay areas turn fully black.
constexpr TColor32 KOldPhotoColor = 0xFF000000;
// Keeps the vignette's grown rectangle well inside what drawing accepts, whatever the scale.
constexpr int64_t KMostGrowth = int64_t(1) << 28;

std::string StoredMaskFile(const TProjectFile& file, const TElementDocXML* element) {
    return file.ReadString(element, "F", std::string(KFirstStockMask));
}

std::string ReadMaskFile(const TProjectFile& file, const TElementDocXML* element,
                         std::string_view stockFolder) {
    return StockMaskFile(StoredMaskFile(file, element), stockFolder);
}

// Counts UTF-16 units, so one non-ASCII character, which takes several bytes in UTF-8, still
// counts as a stock name.
bool IsStockMask(const std::string& stored) {
    return Utf8ToUtf16(stored).size() == 1;
}

} // namespace

std::vector<std::string> MaskEffectFiles(const TProjectFile& file, const TElementDocXML* effects) {
    std::vector<std::string> files;
    if (!effects)
        return files;
    // Default filters are built only for their class names, which name the elements to look for.
    const TVignetteEffect vignette;
    const TOldPhotoEffect oldPhoto;
    for (const TImageEffect* effect :
         {static_cast<const TImageEffect*>(&vignette), static_cast<const TImageEffect*>(&oldPhoto)})
        if (const TElementDocXML* element = file.GetElementXML(effect->ClassName(), effects))
            if (std::string stored = StoredMaskFile(file, element); !IsStockMask(stored))
                files.push_back(std::move(stored));
    return files;
}

std::string StockMaskFile(const std::string& stored, std::string_view stockFolder) {
    if (!IsStockMask(stored))
        return stored;
    return GetProgramFolder() + std::string(stockFolder) + stored + ".jpg";
}

TVignetteEffect::TVignetteEffect() {
    Name = "Виньетирование";
}

void TVignetteEffect::CopyFrom(const TImageEffect* effect) {
    TImageEffect::CopyFrom(effect);
    // dynamic_cast yields null for another class or a null effect, so then only the base's
    // disabling takes place.
    if (const auto* source = dynamic_cast<const TVignetteEffect*>(effect)) {
        MaskFile = source->MaskFile;
        Opacity = source->Opacity;
        Scale = source->Scale;
    }
}

void TVignetteEffect::Init(TPoint imageSize) {
    const int32_t width = imageSize.X, height = imageSize.Y;
    TBitmap32 picture;
    (void)LoadPictureToBitmap32(&picture, MaskFile, nullptr, width, height);
    if (picture.Empty())
        return;
    picture.SetResampler(std::make_unique<TLinearResampler>());
    Mask.SetSize(width, height);
    // Example: Scale 120 on 800 by 600 gives 0.2 * 1400 / 2 = 140, so the picture is drawn over
    // -140..940 by -140..740. Scale 80 gives -140, and through llabs the same rectangle.
    const double growth = (double(Scale) - 100) / 100 * (double(width) + height) / 2;
    // The cap keeps k within int32 and keeps width + k and height + k from overflowing.
    const auto k = int32_t(std::min<int64_t>(std::llabs(Round(growth)), KMostGrowth));
    Mask.Draw(MakeRect(-k, -k, width + k, height + k), picture.BoundsRect(), picture);
}

void TVignetteEffect::OnPaint32(TBitmap32& bitmap) {
    // Opacity goes into the alpha byte of the overlay colour: 255 gives 0xFF000000, and 128 gives
    // 0x80000000.
    const auto alpha = uint32_t(std::clamp(Opacity, 0, 255));
    ApplyOverlay(bitmap, Mask, alpha << 24, 1);
}

void TVignetteEffect::SaveToXML(TProjectFile& file, TElementDocXML* root) const {
    TElementDocXML* element = SaveHeader(file, root);
    file.WriteInteger(element, "Op", Opacity);
    file.WriteInteger(element, "Sc", Scale);
    file.WriteString(element, "F", MaskFile);
}

void TVignetteEffect::LoadFromXML(TProjectFile& file, const TElementDocXML* root) {
    const TElementDocXML* element = LoadHeader(file, root);
    if (!element)
        return;
    Opacity = ReadInt32(file, element, "Op", 255);
    Scale = ReadInt32(file, element, "Sc", 100);
    // MaskFile holds the expanded path after loading, so a later SaveToXML writes that path into
    // F, not the single character.
    MaskFile = ReadMaskFile(file, element, KVignetteFolder);
}

TOldPhotoEffect::TOldPhotoEffect() {
    Name = "Старое кино";
}

void TOldPhotoEffect::CopyFrom(const TImageEffect* effect) {
    TImageEffect::CopyFrom(effect);
    if (const auto* source = dynamic_cast<const TOldPhotoEffect*>(effect))
        MaskFile = source->MaskFile;
}

void TOldPhotoEffect::Init(TPoint imageSize) {
    (void)LoadPictureToBitmap32(&Mask, MaskFile, nullptr, imageSize.X, imageSize.Y);
    ResizeBitmap32(&Mask, imageSize.X, imageSize.Y, false, rtDraft);
}

void TOldPhotoEffect::OnPaint32(TBitmap32& bitmap) {
    // The overlay is applied before ToneBitmap, which then works on the overlaid pixels.
    ApplyOverlay(bitmap, Mask, KOldPhotoColor, 0);
    ToneBitmap(bitmap, 0);
}

void TOldPhotoEffect::SaveToXML(TProjectFile& file, TElementDocXML* root) const {
    TElementDocXML* element = SaveHeader(file, root);
    file.WriteString(element, "F", MaskFile);
}

void TOldPhotoEffect::LoadFromXML(TProjectFile& file, const TElementDocXML* root) {
    const TElementDocXML* element = LoadHeader(file, root);
    if (!element)
        return;
    MaskFile = ReadMaskFile(file, element, KOldPhotoFolder);
}

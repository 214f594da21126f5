/*
 * Keeps a photo's overlay layers as one XML string, XMLData, where an empty or blank string means
 * no layers. CopyLayersFrom writes each picture and text layer of a view as Layer0, Layer1, … with
 * a Count child. PasteLayersTo and CreateLayers rebuild layers from that string for a canvas, and
 * DrawLayersTo draws the rebuilt layers onto a bitmap. SaveToXML and LoadFromXML move the string
 * into and out of a project document, copying two levels of elements.
 */
#include "core/imaging/overlays/VideoWaterMarksAndTexts.h"

#include "core/imaging/overlays/ImageLayer.h"
#include "core/imaging/overlays/TextLayer.h"
#include "core/util/text/Strings.h"

#include <charconv>
#include <map>

namespace {

constexpr std::string_view kElementName = "TVideoWaterMarksAndTexts";
constexpr std::string_view kLayerPrefix = "Layer";
constexpr int64_t kTextLayerType = 2;
constexpr int64_t kImageLayerType = 3;

// Appends to target a copy of source's children and of their children (names and texts).
void CopyTwoLevels(const TElementDocXML& source, TElementDocXML& target) {
    // Only children and grandchildren are copied, which is the depth of the layers document: Count
    // and the Layer elements, then their value children.
    for (const auto& child : source.Elements()) {
        TElementDocXML* copy = target.AddElement(child->Name());
        copy->SetText(child->Text());
        for (const auto& grandchild : child->Elements())
            copy->AddElement(grandchild->Name())->SetText(grandchild->Text());
    }
}

// The index i of a child named "Layer" followed by i in decimal as a writer spells it (no sign,
// no leading zero); -1 for any other name.
int64_t LayerIndex(std::string_view name) {
    // "Layer12" gives 12; "Layer", "Layer012", "Layer-1", "Layer3x" and an index too large for 64
    // bits all give -1.
    if (!name.starts_with(kLayerPrefix))
        return -1;
    const std::string_view digits = name.substr(kLayerPrefix.size());
    if (digits.empty() || (digits[0] == '0' && digits.size() > 1))
        return -1;
    int64_t i = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
    if (error != std::errc() || end != digits.data() + digits.size() || i < 0)
        return -1;
    return i;
}

// The elements Layer0 .. Layer{count-1} present under root, by index; the first of a name wins.
// Found in one pass over the children, so a stored count that does not match them costs
// nothing.
std::map<int64_t, std::string> PresentLayers(const TElementDocXML& root, int64_t count) {
    // The map orders entries by index, so layers come back in index order, whatever order the
    // children appear in.
    std::map<int64_t, std::string> present;
    for (const auto& child : root.Elements())
        if (const int64_t i = LayerIndex(child->Name()); i >= 0 && i < count)
            present.emplace(i, child->Name());
    return present;
}

TPoint CanvasSizeOf(const TImgView32& image) {
    return {image.Bitmap().Width(), image.Bitmap().Height()};
}

} // namespace

TVideoWaterMarksAndTexts::TVideoWaterMarksAndTexts() = default;

TVideoWaterMarksAndTexts::~TVideoWaterMarksAndTexts() = default;

bool TVideoWaterMarksAndTexts::IsActive() const {
    // A string of only white space counts as no layers.
    return !TrimView(XMLData).empty();
}

void TVideoWaterMarksAndTexts::CopyFrom(const TVideoWaterMarksAndTexts* source) {
    // A null source clears the layers.
    XMLData = source ? source->XMLData : std::string();
}

void TVideoWaterMarksAndTexts::SaveToXML(TProjectFile& file, TElementDocXML* root) const {
    if (!IsActive())
        return;
    TVerovaXML layers;
    (void)layers.LoadFromString(XMLData);
    // The element is added even when the string does not parse; it then has no children.
    TElementDocXML* element = file.AddElementXML(std::string(kElementName), root);
    if (const TElementDocXML* layersRoot = layers.Root())
        CopyTwoLevels(*layersRoot, *element);
}

void TVideoWaterMarksAndTexts::LoadFromXML(TProjectFile& file, const TElementDocXML* root) {
    XMLData.clear();
    const TElementDocXML* element = file.GetElementXML(kElementName, root);
    if (!element)
        return;
    TVerovaXML layers;
    // The copied children are wrapped in a new Layers root, which is the reverse of SaveToXML
    // dropping the root's name.
    layers.CreateRoot("Layers");
    CopyTwoLevels(*element, *layers.Root());
    XMLData = layers.AsString();
}

std::vector<std::string> TVideoWaterMarksAndTexts::PictureFiles() const {
    std::vector<std::string> files;
    if (XMLData.empty())
        return files;
    TProjectFile file;
    (void)file.VerovaXML().LoadFromString(XMLData);
    const TElementDocXML* root = file.GetRoot();
    if (!root)
        return files;
    // Only indices below the stored Count are visited. A missing Count visits none.
    for (const auto& [i, name] : PresentLayers(*root, file.ReadInteger(root, "Count", 0))) {
        const TElementDocXML* layer = file.GetElementXML(name, root);
        // Only picture layers (type 3) name files. Text layers and layers with a missing Type are
        // skipped.
        if (file.ReadInteger(layer, "Type", 0) != kImageLayerType)
            continue;
        for (const char* tag : {"FileName", "MaskFileName", "BorderFileName"})
            if (std::string named = file.ReadString(layer, tag, ""); !named.empty())
                files.push_back(std::move(named));
    }
    return files;
}

void TVideoWaterMarksAndTexts::PasteLayersTo(TImgView32& image) const {
    if (XMLData.empty())
        return;
    TProjectFile file;
    (void)file.VerovaXML().LoadFromString(XMLData);
    const TElementDocXML* root = file.GetRoot();
    if (!root)
        return;
    const TPoint canvas = CanvasSizeOf(image);
    for (const auto& [i, name] : PresentLayers(*root, file.ReadInteger(root, "Count", 0))) {
        // Layers of any other type are skipped.
        const int64_t type = file.ReadInteger(file.GetElementXML(name, root), "Type", 0);
        if (type == kTextLayerType) {
            auto layer = std::make_unique<TTextLayer>();
            layer->LoadFromFile(file, root, canvas, name);
            image.AddLayer(std::move(layer));
        } else if (type == kImageLayerType) {
            auto layer = std::make_unique<TImageLayer>();
            layer->LoadFromFile(file, root, canvas, name);
            image.AddLayer(std::move(layer));
        }
    }
}

void TVideoWaterMarksAndTexts::CopyLayersFrom(const TImgView32& image) {
    XMLData.clear();
    TProjectFile file;
    TElementDocXML* root = file.AddElementXML("Layers", nullptr);
    // Count is added first so that it is the first child; its text is set once the stored layers
    // have been counted.
    TElementDocXML* count = root->AddElement("Count");
    const TPoint canvas = CanvasSizeOf(image);
    // k counts only the layers that are stored, so the names run Layer0, Layer1, … without gaps,
    // even when other kinds of layers are skipped.
    int32_t k = 0;
    for (int32_t i = 0; i < image.LayerCount(); ++i) {
        const TBitmapLayer& layer = image.Layer(i);
        const std::string name = std::string(kLayerPrefix) + std::to_string(k);
        if (const auto* picture = dynamic_cast<const TImageLayer*>(&layer)) {
            picture->SaveToFile(file, root, canvas, name);
            ++k;
        } else if (const auto* text = dynamic_cast<const TTextLayer*>(&layer)) {
            text->SaveToFile(file, root, canvas, name);
            ++k;
        }
    }
    count->SetText(std::to_string(k));
    // When no layer is stored, XMLData stays empty and the overlay is inactive.
    if (k > 0)
        XMLData = file.VerovaXML().AsString();
}

void TVideoWaterMarksAndTexts::CreateLayers(int32_t width, int32_t height, TPoint offset) {
    // Each call replaces the view, and the layers built by an earlier call are dropped.
    FLayers = std::make_unique<TImgView32>(width, height);
    (void)FLayers->Bitmap().SetSize(width, height);
    PasteLayersTo(*FLayers);
    // Every layer is shifted by offset: with an offset of (10, 20), a location starting at (100,
    // 50) starts at (110, 70).
    for (int32_t i = 0; i < FLayers->LayerCount(); ++i) {
        TBitmapLayer& layer = FLayers->Layer(i);
        TFloatRect at = layer.Location();
        at.Left += float(offset.X);
        at.Right += float(offset.X);
        at.Top += float(offset.Y);
        at.Bottom += float(offset.Y);
        layer.SetLocation(at);
    }
}

void TVideoWaterMarksAndTexts::DrawLayersTo(TBitmap32& bitmap) const {
    if (!FLayers)
        return;
    // Only the bitmaps are drawn, each one's clip rectangle into its rounded location; no
    // selection frame or markers are drawn.
    for (int32_t i = 0; i < FLayers->LayerCount(); ++i) {
        const TBitmap32& picture = FLayers->Layer(i).Bitmap();
        const TRect at = RoundOverlayRect(FLayers->Layer(i).Location());
        if (!picture.Empty() && !at.IsEmpty() && !picture.ClipRect().IsEmpty())
            bitmap.Draw(at, picture.ClipRect(), picture);
    }
}

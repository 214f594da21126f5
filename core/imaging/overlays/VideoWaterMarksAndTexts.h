#pragma once
// TVideoWaterMarksAndTexts: the overlays a user put on a photo (free texts and pictures), kept
// inside the photo's effect settings as the element "TVideoWaterMarksAndTexts". Its content is
// a small layer document, held here as text (XMLData):
//
//   <Layers><Count>n</Count><Layer0>...</Layer0>...<Layer{n-1}>...</Layer{n-1}></Layers>
//
// Each LayerI holds one layer's fields as child elements; its child Type says the kind: 2 a text
// layer (TTextLayer), 3 a picture layer (TImageLayer). Coordinates are stored relative to the
// canvas (the photo), so the overlays follow the photo at any resolution.
//
// The players only carry the text along with the effect settings (LoadFromXML, SaveToXML,
// CopyFrom, IsActive); building layers from it, drawing them and saving them back is here so
// that the format is complete.
//
// Ownership: the container owns its text and its Layers view. One thread at a time. Nothing
// throws but bad_alloc: unreadable layer text gives no layers.

#include "core/model/ProjectFile.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/ImgView32.h"

#include <memory>
#include <string>
#include <vector>

class TVideoWaterMarksAndTexts {
  public:
    TVideoWaterMarksAndTexts();
    ~TVideoWaterMarksAndTexts();
    TVideoWaterMarksAndTexts(const TVideoWaterMarksAndTexts&) = delete;
    TVideoWaterMarksAndTexts& operator=(const TVideoWaterMarksAndTexts&) = delete;

    // The layer document's text; empty when there are no overlays.
    std::string XMLData;

    // The view that CreateLayers built, or null.
    TImgView32* Layers() { return FLayers.get(); }

    // Whether XMLData holds more than blanks.
    bool IsActive() const;
    // Takes the source's XMLData; none empties it.
    void CopyFrom(const TVideoWaterMarksAndTexts* source);

    // When active: adds the element TVideoWaterMarksAndTexts under root (a new document root
    // when root is null, as TProjectFile::AddElementXML does) holding the children of the layer
    // document's root and their children; deeper levels are not kept.
    void SaveToXML(TProjectFile& file, TElementDocXML* root) const;
    // XMLData := a layer document (root Layers) holding the two levels below root's child named
    // exactly TVideoWaterMarksAndTexts; empty when there is no such child.
    void LoadFromXML(TProjectFile& file, const TElementDocXML* root);
    // The files the picture layers that PasteLayersTo would build name (their pictures, masks
    // and frames), as stored, in layer order; empty names left out.
    std::vector<std::string> PictureFiles() const;

    // Adds a layer to image for each LayerI (0 <= I < Count) of the document that holds a known
    // Type, in the order of I, placed for the size of image's bitmap. Missing LayerI elements
    // and unknown kinds are skipped; the work follows the elements present, so a Count that
    // does not match them costs nothing.
    void PasteLayersTo(TImgView32& image) const;
    // XMLData := a document of image's text and picture layers in their order, relative to the
    // size of image's bitmap; empty when there are none.
    void CopyLayersFrom(const TImgView32& image);
    // Replaces Layers by a view whose bitmap is width x height (empty when that size is
    // refused), pastes the layers into it and moves each of them by offset.
    void CreateLayers(int32_t width, int32_t height, TPoint offset);
    // Draws each layer of Layers onto bitmap over its location (rounded), from the layer
    // bitmap's clip rectangle, in that bitmap's own draw mode. Nothing without Layers.
    void DrawLayersTo(TBitmap32& bitmap) const;

  private:
    std::unique_ptr<TImgView32> FLayers;
};

#pragma once
// The image layer under the names of the kinds of picture it holds: a logo, a picture, a clip-art
// drawing. They behave exactly as TFgeLayerImage; a note's element name keeps the kind.

#include "design/page/layers/FgeLayerImage.h"

class TFgeLayerLogo : public TFgeLayerImage {
    FGE_CLASS(TFgeLayerLogo, TFgeLayerImage)
};

class TFgeLayerPicture : public TFgeLayerImage {
    FGE_CLASS(TFgeLayerPicture, TFgeLayerImage)
};

class TFgeLayerClipart : public TFgeLayerImage {
    FGE_CLASS(TFgeLayerClipart, TFgeLayerImage)
};

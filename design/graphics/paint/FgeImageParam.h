#pragma once
// TFgeImageParam: the options of saving a design picture: JPEG quality, smoothing and optimal
// Huffman tables, and whether the alpha channel is kept.

#include <cstdint>

#include "design/core/FgeObject.h"

struct TFgeJpegParam {
    int32_t Quality = 80;
    int32_t Smoothing = 0;
    bool Optimal = true;
};

class TFgeImageParam : public TFgeObject {
    FGE_CLASS(TFgeImageParam, TFgeObject)
  public:
    TFgeJpegParam JPEG;
    // Kept for the settings' sake; no operation reads it.
    bool ExtractAlpha = false;
    bool Alpha = false;
};

#pragma once
// TFgeObject6: a design object with a cache bracket. BeginCache / EndCache nest (CacheRef counts
// them); classes that keep a rendered or decoded picture override them, make the picture on the
// outermost BeginCache for the surface and area given, and drop it on the outermost EndCache.

#include "design/core/FgeObject5.h"

class TBitmap32;

class TFgeObject6 : public TFgeObject5 {
    FGE_CLASS(TFgeObject6, TFgeObject5)
  public:
    int CacheRef() const { return mCacheRef; }
    // Surface: the picture drawn into (may be none).
    virtual void BeginCache(TBitmap32*, const TRect&) { ++mCacheRef; }
    virtual void EndCache() { --mCacheRef; }

  protected:
    int mCacheRef = 0;
};

#pragma once
// TFgeFilter: changes a layer's rendered pixels in place, in the pass its Types names: before the
// effects run, on the client area (ft_Pre), or after them, on the whole position (ft_Post). The
// base changes nothing; filters are created disabled. "Types" is recorded and stored; a changed
// filter makes its owner render again.

#include "design/graphics/FgeGraphic.h"

enum TFgeFilterType : uint8_t { ft_Pre, ft_Post };

class TFgeFilter : public TFgeGraphic {
    FGE_CLASS(TFgeFilter, TFgeGraphic)
  public:
    TFgeFilterType Types() const { return mTypes; }
    void SetTypes(TFgeFilterType Value);

    // Changes Buffer within Rect; never throws.
    virtual void Apply(TBitmap32& /*Buffer*/, const TFloatRect& /*Rect*/) {}

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AfterUpdate() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeTypes(TFgeFilterType Value, TFgeFilterType Old);

  private:
    TFgeFilterType mTypes = ft_Pre;
};

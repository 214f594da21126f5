#pragma once
// TFgeGraphic3: a located object that turns by an angle and has ten corner points, the editing
// handles of the view.
//
// Corner points of a w x h rectangle before turning: 0 (0, 0), 1 (w/2, 0), 2 (w, 0), 3 (0, h/2),
// 4 (w/2, h/2), 5 (w, h/2), 6 (0, h), 7 (w/2, h), 8 (w, h) and 9 the rotation handle (w/2, -d),
// d = 35 screen pixels in view units. They are turned by Angle (degrees, counter-clockwise on the
// screen) about the position's centre and moved to the position's corner; CornerPosition holds
// them for the position, CornerLocation for the location's size in the same frame. They are
// recomputed after every change of angle, location, border or margin, after loading and after
// undo and redo; they are never stored.
//
// Anchoring: while CornerAlign names a corner (0..9; -1 none), every change of angle, location,
// border or margin moves the location so that this corner of the position stays at
// CornerAligned, the point it had when CornerAlign was set. A rotation updates with level 1: it
// does not render the object's picture again.

#include "design/graphics/FgeGraphic2.h"

#include <array>

using TFgeGraphicCorner = std::array<TFloatPoint, 10>;

class TFgeGraphic3 : public TFgeGraphic2 {
    FGE_CLASS(TFgeGraphic3, TFgeGraphic2)
  public:
    float Angle() const { return mAngle; }
    // Brought into 0 .. 360 (360 gives 0).
    virtual void SetAngle(float Value);
    TFloatPoint CornerAligned() const { return mCornerAligned; }
    void SetCornerAligned(TFloatPoint Value) { mCornerAligned = Value; }
    int CornerAlign() const { return mCornerAlign; }
    void SetCornerAlign(int Value);
    const TFgeGraphicCorner& CornerLocation() const { return mCornerLocation; }
    const TFgeGraphicCorner& CornerPosition() const { return mCornerPosition; }
    // The smallest rectangles holding corner points 0..8.
    TFloatRect BoundLocation() const;
    TFloatRect BoundPosition() const;

    virtual void CalcCorners();
    virtual void AlignCorner();

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    void ChangeLocation(const TFloatRect& Value, const TFloatRect& Old) override;
    void ChangeBorder(const TFloatRect& Value, const TFloatRect& Old) override;
    void ChangeBorderEnable(bool Value, bool Old) override;
    void ChangeMargin(const TFloatRect& Value, const TFloatRect& Old) override;
    void ChangeMarginEnable(bool Value, bool Old) override;
    virtual void ChangeAngle(float Value, float Old);

    float mAngle = 0;
    TFgeGraphicCorner mCornerLocation{};
    TFgeGraphicCorner mCornerPosition{};
    TFloatPoint mCornerAligned{0, 0};
    int mCornerAlign = -1;

  private:
    // Runs a change of the inherited geometry, then re-anchors, in one change and one bracket
    // of level 0.
    template <class F> void Realigned(F&& Change) {
        InOneChange(0, [&] {
            Change();
            AlignCorner();
        });
    }
};

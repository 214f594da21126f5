/*
 * Keeps the location rectangle in stored units. Every write, whether direct or through the size
 * and width setters, converts from design units, clamps, and reaches the virtual ChangeLocation
 * only when the clamped rectangle differs from the stored one. ChangeLocation passes the rectangle
 * to ChangeProperty under "Location" with an update level chosen from the rounded size.
 */
#include "design/graphics/FgeGraphic1.h"

#include "design/graphics/FgeRects.h"

#include "core/util/basics/Numbers.h"

void TFgeGraphic1::Construct() {
    inherited::Construct();
    mLocation = {0, 0, 100, 100};
}

void TFgeGraphic1::StoreLocation(const TFloatRect& Value) {
    // The clamp comes before the comparison, so a value that clamps to the current rectangle
    // causes no change.
    const TFloatRect clamped = ClampFloatRect(Value, -kLocationLimit, kLocationLimit);
    if (!FgeSameRect(clamped, mLocation))
        ChangeLocation(clamped, mLocation);
}

void TFgeGraphic1::SetLocation(const TFloatRect& Value) {
    // With design scale 2, a value of (0, 0, 200, 100) is stored as (0, 0, 100, 50).
    StoreLocation(DesignToOrig(Value));
}

TFloatPoint TFgeGraphic1::LocationSize() const {
    return FgeRectSize(Location());
}

void TFgeGraphic1::SetLocationSize(TFloatPoint Value) {
    const TFloatRect r = Location();
    // The new size is in design units like Location, so the whole rectangle goes back through
    // SetLocation's conversion.
    SetLocation({r.Left, r.Top, r.Left + Value.X, r.Top + Value.Y});
}

void TFgeGraphic1::SetLocationWidth(float Value) {
    SetLocationSize({Value, LocationHeight()});
}

void TFgeGraphic1::SetLocationHeight(float Value) {
    SetLocationSize({LocationWidth(), Value});
}

TFloatPoint TFgeGraphic1::LocationProp() const {
    return FgeSizeProp(LocationSize());
}

void TFgeGraphic1::ChangeLocation(const TFloatRect& Value, const TFloatRect& Old) {
    // A width going from 100.2 to 100.4 rounds to 100 both times, giving level 0; a width going
    // from 100.4 to 100.6 rounds to 100 and 101, giving level 2.
    const bool resized = Round(Value.Right - Value.Left) != Round(Old.Right - Old.Left) ||
                         Round(Value.Bottom - Value.Top) != Round(Old.Bottom - Old.Top);
    ChangeProperty(mLocation, Value, Old, "Location", resized ? 2 : 0);
}

void TFgeGraphic1::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (const auto* from = dynamic_cast<const TFgeGraphic1*>(From))
        StoreLocation(from->mLocation);
}

void TFgeGraphic1::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    inherited::HistoryApply(Action, Note);
    HistoryRestore(Action, Note, "Location", mLocation);
}

void TFgeGraphic1::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // Loading writes the field directly, with no ChangeLocation and no history; a missing property
    // gives (0, 0, 100, 100).
    mLocation = ClampFloatRect(Note.GetProperty("Location", TFloatRect{0, 0, 100, 100}),
                               -kLocationLimit, kLocationLimit);
}

void TFgeGraphic1::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Location", mLocation, TFloatRect{0, 0, 100, 100});
}

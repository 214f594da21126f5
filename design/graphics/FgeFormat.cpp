/*
 * Keeps a format's units and resolution. The setters skip unchanged values, and the Change methods
 * record each change under its property name with update level 2. HistoryApply restores those
 * names on undo and redo. Load, save and assignment carry both values, with pixels and 96 as the
 * defaults.
 */
#include "design/graphics/FgeFormat.h"

void TFgeFormat::Construct() {
    inherited::Construct();
    mUnits = TFgeUnits::u_Px;
    mDpi = 96;
}

void TFgeFormat::SetUnits(TFgeUnits Value) {
    if (Value != mUnits)
        ChangeUnits(Value, mUnits);
}

void TFgeFormat::SetDpi(float Value) {
    if (Value != mDpi)
        ChangeDpi(Value, mDpi);
}

void TFgeFormat::ChangeUnits(TFgeUnits Value, TFgeUnits Old) {
    ChangeProperty(mUnits, Value, Old, "Units", 2);
}

void TFgeFormat::ChangeDpi(float Value, float Old) {
    ChangeProperty(mDpi, Value, Old, "Dpi", 2);
}

void TFgeFormat::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    // Units travel through the history as an integer and are stored back only when HistoryRestore
    // reports true.
    int32_t units = int32_t(mUnits);
    if (HistoryRestore(Action, Note, "Units", units))
        mUnits = TFgeUnits(units);
    HistoryRestore(Action, Note, "Dpi", mDpi);
    inherited::HistoryApply(Action, Note);
}

void TFgeFormat::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (!AssignsLevel<TFgeFormat>(From, Target))
        return;
    const auto* from = static_cast<const TFgeFormat*>(From);
    // The values go through the setters, so an assigned change is recorded.
    SetUnits(from->mUnits);
    SetDpi(from->mDpi);
}

// The resolution is read back in the form it is written in, so a fractional one survives.
void TFgeFormat::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    const int32_t units = Note.GetProperty("Units", int32_t(TFgeUnits::u_Px));
    // A stored value outside 0 .. u_Inch falls back to pixels.
    mUnits = units >= 0 && units <= int32_t(TFgeUnits::u_Inch) ? TFgeUnits(units) : TFgeUnits::u_Px;
    mDpi = Note.GetProperty("Dpi", 96.0f);
}

void TFgeFormat::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Units", int32_t(mUnits), int32_t(TFgeUnits::u_Px));
    Note.SetProperty("Dpi", mDpi, 96.0f);
}

/*
 * Implements the base filter, whose only state is the pass it runs in (ft_Pre or ft_Post). Changes
 * go through ChangeProperty under "Types", the same name HistoryApply restores and the notes
 * store. After an update the filter raises its owner's level so the owner renders again.
 */
#include "design/graphics/effects/FgeFilter.h"

#include "design/graphics/FgeOwnerLevel.h"

void TFgeFilter::Construct() {
    inherited::Construct();
    mTypes = ft_Pre;
    mEnable = false;
}

void TFgeFilter::AfterUpdate() {
    // The owner is raised before the base update finishes, so the owner knows it must render again
    // by the time this filter's own update completes.
    FgeRaiseOwnerLevel(Owner(), UpdateLevel());
    inherited::AfterUpdate();
}

void TFgeFilter::SetTypes(TFgeFilterType Value) {
    if (Value != mTypes)
        ChangeTypes(Value, mTypes);
}

void TFgeFilter::ChangeTypes(TFgeFilterType Value, TFgeFilterType Old) {
    ChangeProperty(mTypes, Value, Old, "Types", 2);
}

void TFgeFilter::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    // The cast lets any class be passed as From; a source that is not a filter leaves Types
    // unchanged.
    if (const auto* from = dynamic_cast<const TFgeFilter*>(From))
        SetTypes(from->mTypes);
}

void TFgeFilter::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "Types", mTypes);
    inherited::HistoryApply(Action, Note);
}

void TFgeFilter::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // Only a stored ft_Post is kept; any other number, or a missing value, reads as ft_Pre.
    mTypes = Note.GetProperty("Types", int32_t(ft_Pre)) == ft_Post ? ft_Post : ft_Pre;
}

void TFgeFilter::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Types", int32_t(mTypes), int32_t(ft_Pre));
}

/*
 * Adds a page name and size to the base format, following the same path of setter, Change method,
 * history, load and save. The size is clamped on every way in, and a size change also reaches an
 * owner that answers TFgePagesSizer.
 */
#include "design/graphics/FgeFormatPage.h"

void TFgeFormatPage::Construct() {
    inherited::Construct();
    mFormatName = "Standart";
    mSize = {800, 600};
}

void TFgeFormatPage::SetFormatName(const std::string& Value) {
    if (Value != mFormatName)
        ChangeFormatName(Value, mFormatName);
}

void TFgeFormatPage::SetSize(TFloatPoint Value) {
    // Clamping comes before comparing, so setting (12000, 600) on a format already at (10000, 600)
    // records nothing.
    const TFloatPoint v = ClampFloatPoint(Value, 0, 10000);
    if (!(v == mSize))
        ChangeSize(v, mSize);
}

void TFgeFormatPage::ChangeFormatName(const std::string& Value, const std::string& Old) {
    ChangeProperty(mFormatName, Value, Old, "FormatName", 2);
}

void TFgeFormatPage::ChangeSize(TFloatPoint Value, TFloatPoint Old) {
    ChangeProperty(mSize, Value, Old, "Size", 2);
    // The owner resizes from the new mSize; any other owner, or no owner, gets nothing.
    if (auto* sizer = dynamic_cast<TFgePagesSizer*>(Owner()))
        sizer->SetPagesSize(mSize);
}

void TFgeFormatPage::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "FormatName", mFormatName);
    HistoryRestore(Action, Note, "Size", mSize);
    inherited::HistoryApply(Action, Note);
}

void TFgeFormatPage::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (!AssignsLevel<TFgeFormatPage>(From, Target))
        return;
    const auto* from = static_cast<const TFgeFormatPage*>(From);
    SetFormatName(from->mFormatName);
    SetSize(from->mSize);
}

void TFgeFormatPage::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // Loading defaults the name to empty, not to "Standart" as Construct does.
    mFormatName = Note.GetProperty("Format", std::string());
    mSize = ClampFloatPoint(Note.GetProperty("Size", TFloatPoint{800, 600}), 0, 10000);
}

void TFgeFormatPage::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Format", mFormatName, std::string());
    Note.SetProperty("Size", mSize, TFloatPoint{800, 600});
}

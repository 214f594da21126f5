/*
 * Adds printer and paper settings to the page format: producer and model names, paper size, grid
 * size, margin and border. Each one follows the path of the base classes. A setter clamps and
 * compares, and a Change method records the change under its property name with update level 2.
 * HistoryApply restores those names before handing on, and load and save use the defaults that
 * Construct sets.
 */
#include "design/graphics/FgeFormatPrint.h"

#include "design/graphics/FgeRects.h"

namespace {

// Shared by Construct, load and save, so all three agree on the default margin.
const TFloatRect kMargin{5, 5, 5, 5};

} // namespace

void TFgeFormatPrint::Construct() {
    inherited::Construct();
    // Goes through the setter, so a print format starts with an empty name instead of "Standart".
    SetFormatName(std::string());
    mProducerName.clear();
    mModelName.clear();
    mPaperSize = {210, 297};
    mGridSize = {0, 0};
    mMargin = kMargin;
    mBorder = {1, 1};
}

void TFgeFormatPrint::SetProducerName(const std::string& Value) {
    if (Value != mProducerName)
        ChangeProducerName(Value, mProducerName);
}

void TFgeFormatPrint::SetModelName(const std::string& Value) {
    if (Value != mModelName)
        ChangeModelName(Value, mModelName);
}

void TFgeFormatPrint::SetPaperSize(TFloatPoint Value) {
    const TFloatPoint v = ClampFloatPoint(Value, 0, 10000);
    if (!(v == mPaperSize))
        ChangePaperSize(v, mPaperSize);
}

void TFgeFormatPrint::SetGridSize(TFloatPoint Value) {
    // The grid's upper bound is 1000, a tenth of the other sizes: (1500, 20) becomes (1000, 20).
    const TFloatPoint v = ClampFloatPoint(Value, 0, 1000);
    if (!(v == mGridSize))
        ChangeGridSize(v, mGridSize);
}

void TFgeFormatPrint::SetMargin(const TFloatRect& Value) {
    const TFloatRect v = ClampFloatRect(Value, 0, 10000);
    // Rectangles are clamped to 0 .. 10000 and then compared with FgeSameRect.
    if (!FgeSameRect(v, mMargin))
        ChangePrintMargin(v, mMargin);
}

void TFgeFormatPrint::SetBorder(TFloatPoint Value) {
    const TFloatPoint v = ClampFloatPoint(Value, 0, 10000);
    if (!(v == mBorder))
        ChangePrintBorder(v, mBorder);
}

void TFgeFormatPrint::ChangeProducerName(const std::string& Value, const std::string& Old) {
    ChangeProperty(mProducerName, Value, Old, "ProducerName", 2);
}

void TFgeFormatPrint::ChangeModelName(const std::string& Value, const std::string& Old) {
    ChangeProperty(mModelName, Value, Old, "ModelName", 2);
}

void TFgeFormatPrint::ChangePaperSize(TFloatPoint Value, TFloatPoint Old) {
    ChangeProperty(mPaperSize, Value, Old, "PaperSize", 2);
}

void TFgeFormatPrint::ChangeGridSize(TFloatPoint Value, TFloatPoint Old) {
    ChangeProperty(mGridSize, Value, Old, "GridSize", 2);
}

void TFgeFormatPrint::ChangePrintMargin(const TFloatRect& Value, const TFloatRect& Old) {
    ChangeProperty(mMargin, Value, Old, "Margin", 2);
}

void TFgeFormatPrint::ChangePrintBorder(TFloatPoint Value, TFloatPoint Old) {
    ChangeProperty(mBorder, Value, Old, "Border", 2);
}

void TFgeFormatPrint::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "ProducerName", mProducerName);
    HistoryRestore(Action, Note, "ModelName", mModelName);
    HistoryRestore(Action, Note, "PaperSize", mPaperSize);
    HistoryRestore(Action, Note, "GridSize", mGridSize);
    HistoryRestore(Action, Note, "Margin", mMargin);
    HistoryRestore(Action, Note, "Border", mBorder);
    // The page and base formats restore their own names in the inherited call.
    inherited::HistoryApply(Action, Note);
}

void TFgeFormatPrint::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (!AssignsLevel<TFgeFormatPrint>(From, Target))
        return;
    const auto* from = static_cast<const TFgeFormatPrint*>(From);
    SetProducerName(from->mProducerName);
    SetModelName(from->mModelName);
    // The name is set again here; the setter skips it when the inherited assignment has already
    // made the names equal.
    SetFormatName(from->FormatName());
    SetPaperSize(from->mPaperSize);
    SetGridSize(from->mGridSize);
    SetMargin(from->mMargin);
    SetBorder(from->mBorder);
}

void TFgeFormatPrint::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    mProducerName = Note.GetProperty("Producer", std::string());
    mModelName = Note.GetProperty("Model", std::string());
    // Each loaded value is clamped to its setter's range, so a stored grid of (2000, 5) loads as
    // (1000, 5).
    mPaperSize = ClampFloatPoint(Note.GetProperty("PaperSize", TFloatPoint{210, 297}), 0, 10000);
    mGridSize = ClampFloatPoint(Note.GetProperty("GridSize", TFloatPoint{0, 0}), 0, 1000);
    mMargin = ClampFloatRect(Note.GetProperty("Margin", kMargin), 0, 10000);
    mBorder = ClampFloatPoint(Note.GetProperty("Border", TFloatPoint{1, 1}), 0, 10000);
}

void TFgeFormatPrint::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    // Stored as "Producer" and "Model", while the history uses "ProducerName" and "ModelName";
    // loading reads the same keys.
    Note.SetProperty("Producer", mProducerName, std::string());
    Note.SetProperty("Model", mModelName, std::string());
    Note.SetProperty("PaperSize", mPaperSize, TFloatPoint{210, 297});
    Note.SetProperty("GridSize", mGridSize, TFloatPoint{0, 0});
    Note.SetProperty("Margin", mMargin, kMargin);
    Note.SetProperty("Border", mBorder, TFloatPoint{1, 1});
}

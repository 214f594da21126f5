#pragma once
// TFgeFormatPrint: a page size with the printer, paper, grid, margin and border settings of the
// view. A new one has an empty format name. PaperSize is clamped to 0 .. 10000 per axis, GridSize
// to 0 .. 1000, Margin to 0 .. 10000 per side and Border to 0 .. 10000 per axis; the engine only
// stores them.

#include "design/graphics/FgeFormatPage.h"

class TFgeFormatPrint : public TFgeFormatPage {
    FGE_CLASS(TFgeFormatPrint, TFgeFormatPage)
  public:
    const std::string& ProducerName() const { return mProducerName; }
    void SetProducerName(const std::string& Value);
    const std::string& ModelName() const { return mModelName; }
    void SetModelName(const std::string& Value);
    TFloatPoint PaperSize() const { return mPaperSize; }
    void SetPaperSize(TFloatPoint Value);
    TFloatPoint GridSize() const { return mGridSize; }
    void SetGridSize(TFloatPoint Value);
    const TFloatRect& Margin() const { return mMargin; }
    void SetMargin(const TFloatRect& Value);
    TFloatPoint Border() const { return mBorder; }
    void SetBorder(TFloatPoint Value);

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeProducerName(const std::string& Value, const std::string& Old);
    virtual void ChangeModelName(const std::string& Value, const std::string& Old);
    virtual void ChangePaperSize(TFloatPoint Value, TFloatPoint Old);
    virtual void ChangeGridSize(TFloatPoint Value, TFloatPoint Old);
    virtual void ChangePrintMargin(const TFloatRect& Value, const TFloatRect& Old);
    virtual void ChangePrintBorder(TFloatPoint Value, TFloatPoint Old);

  private:
    std::string mProducerName;
    std::string mModelName;
    TFloatPoint mPaperSize{210, 297};
    TFloatPoint mGridSize{0, 0};
    TFloatRect mMargin{5, 5, 5, 5};
    TFloatPoint mBorder{1, 1};
};

#pragma once
// TFgeFormatPage: a named page size. A view owns one that gives new pages their size and resizes
// every page when its size changes (the view answers TFgePagesSizer); every page owns one of its
// own, whose size changes resize nothing. Size is clamped to 0 .. 10000 per axis.

#include <string>

#include "design/graphics/FgeFormat.h"
#include "platform/gr32/Geometry.h"

// What the owner of a format whose size changed is asked to do: give every page that size.
class TFgePagesSizer {
  public:
    virtual void SetPagesSize(TFloatPoint Size) = 0;

  protected:
    ~TFgePagesSizer() = default;
};

class TFgeFormatPage : public TFgeFormat {
    FGE_CLASS(TFgeFormatPage, TFgeFormat)
  public:
    const std::string& FormatName() const { return mFormatName; }
    void SetFormatName(const std::string& Value);
    TFloatPoint Size() const { return mSize; }
    void SetSize(TFloatPoint Value);

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeFormatName(const std::string& Value, const std::string& Old);
    virtual void ChangeSize(TFloatPoint Value, TFloatPoint Old);

  private:
    std::string mFormatName = "Standart";
    TFloatPoint mSize{800, 600};
};

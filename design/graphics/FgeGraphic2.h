#pragma once
// TFgeGraphic2: a located graphic object with a border around its location and a margin inside
// it. Position is the location grown by the border, Client the location shrunk by the margin
// (each only while enabled); writing either moves the location so that it becomes the value.
// Border and margin are clamped to 0 .. 10000 per side; their changes update with level 2 and are
// not recorded in the history.

#include "design/graphics/FgeGraphic1.h"

class TFgeGraphic2 : public TFgeGraphic1 {
    FGE_CLASS(TFgeGraphic2, TFgeGraphic1)
  public:
    TFloatRect Border() const { return OrigToDesign(mBorder); }
    void SetBorder(const TFloatRect& Value);
    bool BorderEnable() const { return mBorderEnable; }
    void SetBorderEnable(bool Value);
    TFloatRect Margin() const { return OrigToDesign(mMargin); }
    void SetMargin(const TFloatRect& Value);
    bool MarginEnable() const { return mMarginEnable; }
    void SetMarginEnable(bool Value);

    TFloatRect Position() const;
    void SetPosition(const TFloatRect& Value);
    TFloatPoint PositionSize() const { return FgeRectSize(Position()); }
    void SetPositionSize(TFloatPoint Value);
    float PositionWidth() const { return PositionSize().X; }
    float PositionHeight() const { return PositionSize().Y; }
    TFloatPoint PositionProp() const { return FgeSizeProp(PositionSize()); }

    TFloatRect Client() const;
    void SetClient(const TFloatRect& Value);
    TFloatPoint ClientSize() const { return FgeRectSize(Client()); }
    void SetClientSize(TFloatPoint Value);
    float ClientWidth() const { return ClientSize().X; }
    float ClientHeight() const { return ClientSize().Y; }
    TFloatPoint ClientProp() const { return FgeSizeProp(ClientSize()); }

    // Move the rectangles by the same amount so that Position's top-left corner is (0, 0), or
    // Location's: how an object is drawn into its own picture.
    void LocalPosition(TFloatRect& Position) const;
    void LocalPosition(TFloatRect& Position, TFloatRect& Client) const;
    void LocalPosition(TFloatRect& Position, TFloatRect& Location, TFloatRect& Client) const;
    void LocalLocation(TFloatRect& Location) const;
    void LocalLocation(TFloatRect& Location, TFloatRect& Client) const;

    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeBorder(const TFloatRect& Value, const TFloatRect& Old);
    virtual void ChangeBorderEnable(bool Value, bool Old);
    virtual void ChangeMargin(const TFloatRect& Value, const TFloatRect& Old);
    virtual void ChangeMarginEnable(bool Value, bool Old);

    TFloatRect mBorder{0, 0, 0, 0};
    bool mBorderEnable = true;
    TFloatRect mMargin{0, 0, 0, 0};
    bool mMarginEnable = true;

  private:
    template <class T> void Store(T& Field, const T& Value) {
        BeginUpdate();
        Field = Value;
        EndUpdate(2);
    }
};

#pragma once
// TFgeLayerText: a polygon layer whose shape is the outline of its text (TFgeText), stretched to
// fill the client rectangle. The text's height and stretch follow the client rectangle in the
// step that changes it (a drag: when it ends), in the layer's own units; a rendering fits the
// text to the pixels it draws for itself and changes nothing. With a DatabaseTag the text comes
// from the view's database: the value of that name (an empty text when the database has no such
// name). Its aspect lock starts on, hits test the rectangle rather than the pixels, and the stroke
// starts one unit wide.

#include "design/graphics/text/FgeText.h"
#include "design/page/layers/FgeLayerPolygon.h"

class TFgeNameValueList;

class TFgeLayerText : public TFgeLayerPolygon {
    FGE_CLASS(TFgeLayerText, TFgeLayerPolygon)
  public:
    TFgeText* Text() const { return mText; }
    // The view's database; none without a view.
    TFgeNameValueList* Database() const;
    const std::string& DatabaseTag() const { return mDatabaseTag; }
    void SetDatabaseTag(const std::string& Value) {
        if (Value != mDatabaseTag)
            ChangeDatabaseTag(Value, mDatabaseTag);
    }

    // The polygon layer's place, then the client rectangle the text takes at its own
    // proportions in the middle of it; one step.
    void DefaultLocation(float W, float H) override;

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void Destruct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    void DrawContent(const TFloatRect& Location, const TFloatRect& Client) override;
    bool StoresShape() const override { return false; }
    void ChangeLocation(const TFloatRect& Value, const TFloatRect& Old) override;
    void EndForce() override;
    virtual void ChangeDatabaseTag(const std::string& Value, const std::string& Old);

  private:
    // Fits the text to the client rectangle as a rendering fits it.
    void FitText();

    TFgeText* mText = nullptr;
    std::string mDatabaseTag;
    // While DefaultLocation sets the square the text's place is measured in.
    bool mPlacing = false;
};

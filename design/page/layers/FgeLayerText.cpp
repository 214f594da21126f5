#include "design/page/layers/FgeLayerText.h"

#include "design/page/view/FgeView.h"

void TFgeLayerText::Construct() {
    inherited::Construct();
    mText = TFgeText::Create(this);
    mStroke->SetWidth(0.3f);
    mProp = true;
    mHitAlpha = false;
    mAdaptive = false;
}

void TFgeLayerText::Destruct() {
    FgeFree(mText);
    mText = nullptr;
    inherited::Destruct();
}

TFgeNameValueList* TFgeLayerText::Database() const {
    return mView ? &mView->Database() : nullptr;
}

void TFgeLayerText::DrawContent(const TFloatRect& Location, const TFloatRect& Client) {
    mPolygon.Clear();
    mText->DrawFitted(mPolygon, Client);
    inherited::DrawContent(Location, Client);
}

// The text takes the new rectangle in the same step (at its stored size, whatever the view's
// scale), so that undo and redo give back the text's height and stretch with the rectangle and
// a rendering never has to change them.
void TFgeLayerText::ChangeLocation(const TFloatRect& Value, const TFloatRect& Old) {
    InOneChange(0, [&] {
        inherited::ChangeLocation(Value, Old);
        if (!mForce && !mPlacing)
            FitText();
    });
}

// A drag fits the text once, when it ends.
void TFgeLayerText::EndForce() {
    FitText();
    inherited::EndForce();
}

void TFgeLayerText::FitText() {
    (void)mText->AdaptiveRect(DesignToOrig(Client()), false);
}

// One bracket and one note: a rendering between the two steps would first stretch the text over
// the whole square, and the text would then seem to fit it already.
void TFgeLayerText::DefaultLocation(float W, float H) {
    InOneChange(2, [&] {
        // The square only frames the text's own proportions: the text is not stretched over it.
        mPlacing = true;
        try {
            inherited::DefaultLocation(W, H);
        } catch (...) {
            mPlacing = false;
            throw;
        }
        mPlacing = false;
        SetClient(OrigToDesign(mText->AdaptiveRect(DesignToOrig(Client()), true)));
    });
}

// The tag and the text it brings are one edit: one undo takes both back.
void TFgeLayerText::ChangeDatabaseTag(const std::string& Value, const std::string& Old) {
    InOneChange(2, [&] {
        ChangeProperty(mDatabaseTag, Value, Old, "DatabaseTag", 2);
        if (!mDatabaseTag.empty())
            if (TFgeNameValueList* database = Database())
                mText->SetText(database->Values(mDatabaseTag));
    });
}

void TFgeLayerText::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    auto* from = dynamic_cast<TFgeLayerText*>(From);
    if (!from || from == this)
        return;
    mText->Assign(from->mText);
    // A copy keeps the name it fills its text from.
    if (!Target || dynamic_cast<TFgeLayerText*>(Target))
        SetDatabaseTag(from->mDatabaseTag);
}

void TFgeLayerText::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "DatabaseTag", mDatabaseTag);
    inherited::HistoryApply(Action, Note);
}

void TFgeLayerText::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    (void)mText->LoadNoteChild(Note, Pack);
    mDatabaseTag = Note.GetProperty("DatabaseTag", std::string());
}

void TFgeLayerText::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    (void)mText->SaveNoteChild(Note, Pack);
    Note.SetProperty("DatabaseTag", mDatabaseTag, std::string());
}

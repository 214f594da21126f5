/*
 * The setters record a change through ChangeProperty only when the value differs, and HistoryApply
 * restores the same properties. LoadNoteProp and SaveNoteProp use defaults equal to the
 * constructed values, so a new object saves with no attributes. Public counters and switches let
 * tests watch updates and force loading or saving to throw.
 */
#pragma once
// Small design classes for the engine's tests: a persistent object with one property of each
// stored kind, and hooks that count what the engine calls.

#include <string>
#include <vector>

#include "design/core/FgeObject6.h"
#include "design/core/FgeObjectList2.h"

class TTestThing : public TFgeObject6 {
    FGE_CLASS(TTestThing, TFgeObject6)
  public:
    int32_t Size() const { return mSize; }
    // Equal values return early, here and in the other two setters, so setting the current value
    // records no change.
    void SetSize(int32_t Value) {
        if (Value != mSize)
            ChangeProperty(mSize, Value, mSize, "Size", 2);
    }
    float Angle() const { return mAngle; }
    void SetAngle(float Value) {
        if (Value != mAngle)
            ChangeProperty(mAngle, Value, mAngle, "Angle", 1);
    }
    TFloatRect Location() const { return mLocation; }
    void SetLocation(const TFloatRect& Value) {
        if (!(Value == mLocation))
            ChangeProperty(mLocation, Value, mLocation, "Location", 2);
    }

    // Size and Angle go through HistoryRestore and Location through the note's GetValue; the base
    // class then restores its own properties.
    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override {
        HistoryRestore(Action, Note, "Size", mSize);
        HistoryRestore(Action, Note, "Angle", mAngle);
        Note.GetValue(*this, "Location", Action, mLocation);
        inherited::HistoryApply(Action, Note);
    }
    // Base properties are read first, then each own property with the same default SaveNoteProp
    // uses, so a missing attribute brings the default back. FailLoad throws only after all of them
    // are assigned.
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override {
        inherited::LoadNoteProp(Note, Pack);
        mSize = Note.GetProperty("Size", 10);
        mAngle = Note.GetProperty("Angle", 0.5f);
        mColor = Note.GetProperty("Color", TColor32(0xFF000000));
        mText = Note.GetProperty("Text", "");
        mLocation = Note.GetProperty("Location", TFloatRect{0, 0, 100, 100});
        if (FailLoad)
            throw EFgeError("load failed");
    }
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override {
        inherited::SaveNoteProp(Note, Pack);
        if (FailSave)
            throw EFgeError("save failed");
        Note.SetProperty("Size", mSize, 10);
        Note.SetProperty("Angle", mAngle, 0.5f);
        Note.SetProperty("Color", mColor, TColor32(0xFF000000));
        Note.SetProperty("Text", mText, std::string());
        Note.SetProperty("Location", mLocation, TFloatRect{0, 0, 100, 100});
    }

    // Update increments this counter and records the update level of each call in UpdateLevels.
    int Updates = 0;
    std::vector<int> UpdateLevels;
    TColor32 mColor = 0xFF000000;
    std::string mText;
    bool FailLoad = false;
    bool FailSave = false;

  protected:
    // Sets the values a new object starts with, overwriting the in-class initializers of 0;
    // loading and saving use these same values as defaults.
    void Construct() override {
        inherited::Construct();
        mSize = 10;
        mAngle = 0.5f;
    }
    // Copies Size, Angle and Text from a TTestThing source; Color and Location are not copied, and
    // a source of another class changes none of them.
    void AssignData(TFgeObject* From, TFgeObject* Target) override {
        inherited::AssignData(From, Target);
        if (auto* from = dynamic_cast<TTestThing*>(From)) {
            mSize = from->mSize;
            mAngle = from->mAngle;
            mText = from->mText;
        }
    }
    void Update() override {
        ++Updates;
        UpdateLevels.push_back(UpdateLevel());
    }

  private:
    int32_t mSize = 0;
    float mAngle = 0;
    TFloatRect mLocation{0, 0, 100, 100};
};

// A list that counts its updates.
class TTestList : public TFgeObjectList2 {
    FGE_CLASS(TTestList, TFgeObjectList2)
  public:
    int Updates = 0;

  protected:
    void Update() override { ++Updates; }
};

// A class that is never registered.
class TTestUnregistered : public TFgeObject5 {
    FGE_CLASS(TTestUnregistered, TFgeObject5)
};

// A class whose construction fails.
class TTestBroken : public TFgeObject {
    FGE_CLASS(TTestBroken, TFgeObject)
  public:
    // Counts AfterConstruct calls across all instances, so a test can see whether it ran after
    // Construct threw.
    static inline int AfterConstructs = 0;

  protected:
    void Construct() override { throw EFgeError("construct failed"); }
    void AfterConstruct() override { ++AfterConstructs; }
};

// Registers the test classes once per process.
void RegisterTestClasses();

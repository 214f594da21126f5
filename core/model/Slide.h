#pragma once
// One slide of a show: its objects in drawing order, its display time and the transition that
// leads from it to the next slide.
//
// EffectIndex and EffectMask hold what the project stored, in or out of range; whoever uses
// them to pick a transition or a mask from a list checks them against that list.
//
// Ownership: the slide owns its objects; the show owns its slides. GUI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/model/ElementDocXML.h"
#include "core/model/ModelTypes.h"
#include "core/model/SlideObject.h"

class TSlideShow;
class TImageObject;
class TTextObject;

class TSlide {
  public:
    // Draws the transition at random from the process-wide generator: Random(10) > 6 gives the
    // mask transition 46 with a mask from MaskChoiceTable (a second draw), otherwise an entry of
    // NewSlideTransitionTable (a second draw) and no mask. Never the cut.
    explicit TSlide(TSlideShow* parent = nullptr);
    ~TSlide();
    TSlide(const TSlide&) = delete;
    TSlide& operator=(const TSlide&) = delete;

    std::string Name;
    int32_t TimeDelay = -1;   // display time in ms; -1: the show's DefaultInterval
    bool ThemeEnabled = true; // the show's theme frame is drawn on this slide
    int32_t EffectMask = -1;  // mask index of the mask transition; -1 for none
    bool Effect2Passes = false;
    int32_t EffectDelay = -1; // transition time in ms; -1: the show's DefaultEffectInterval

    TSlideShow* Parent() const { return FParent; }
    // The slide's position in its show; kept by the show's list operations.
    int IndexSlide() const { return FIndexSlide; }
    const std::string& MaskFileName() const { return FMaskFileName; }

    int32_t EffectIndex() const { return FEffectIndex; }
    // An equal value changes nothing. Leaving the cut resets EffectDelay to -1; taking the cut
    // sets it to 300.
    void SetEffectIndex(int32_t value);

    int GetCountObjects() const { return static_cast<int>(FObjects.size()); }
    // Null outside the list.
    TSlideObject* GetObject(int index) const;
    // Appends an object and returns its index; -1 for none.
    int AddObject(std::unique_ptr<TSlideObject> object);
    // Frees the object at index; false outside the list.
    bool DeleteObject(int index);
    void ClearObjects();
    // The index of the first object of that code, -1 when there is none.
    int FindObject(int32_t objectType) const;

    // The first image object, or null.
    TImageObject* ImageObject() const;
    // The object at index when it is an image (a text) object; null for another index or kind.
    TImageObject* ImageAt(int index) const;
    TTextObject* TextAt(int index) const;
    // The index of the first text object whose text equals text exactly, -1 when none.
    int FingObjText(const std::string& text) const;
    // Gives the first text object with oldText the new text; false when there is none.
    bool SetObjText(const std::string& oldText, const std::string& newText);
    // The index of the first text object marked auto text, -1 when none.
    int FoundAutoText() const;
    // The font of the text object at index; "Arial" for any other index.
    std::string GetObjFontByIdx(int index) const;
    void DeleteTextObjects();
    bool IsTextFound() const;
    // The slide has an image object whose effects are active.
    bool EffectsEnabled() const;

    // Scales the Top, Width and Height of every text object, and of every image object placed
    // by the user, by k, rounding halves to even; Left stays.
    void CalcPositions(double k);

    // Reads a Slide element (see Slide.cpp for the children). Throws EConvertError on a value
    // that does not convert. One random number is drawn for the Effect default in project mode.
    bool LoadFromXML(const TElementDocXML* element, const std::string& folder, TShowModeXML mode);
    bool SaveToXML(TElementDocXML* element, const std::string& folder, TShowModeXML mode) const;

  private:
    friend class TSlideShow;

    void ReadObjects(const TElementDocXML& element, const std::string& folder, TShowModeXML mode);

    TSlideShow* FParent;
    std::vector<std::unique_ptr<TSlideObject>> FObjects;
    int FIndexSlide = -1;
    int32_t FEffectIndex = 0;
    std::string FMaskFileName;
};

#pragma once
// One frame of the storyboard: a slide's thumbnail, display time and the transition that
// follows it, with the frame's selection state.
//
// A frame belongs to at most one list (TFrameList), which owns it. GUI thread only.

#include <string>

#include "platform/gr32/Bitmap32.h"
#include "storyboard/StoryboardTypes.h"

class TFrameList;

class TFrame {
  public:
    // Not selected, 4000 ms on screen, a 2000 ms transition without icon, an empty thumbnail.
    explicit TFrame(TFrameList* Parent = nullptr);
    TFrame(const TFrame&) = delete;
    TFrame& operator=(const TFrame&) = delete;

    TFrameList* Parent() const { return FParent; }

    std::string Name;            // free text of the owner
    std::string DataString;      // free text of the owner
    void* DataPointer = nullptr; // the owner's object for this frame (not owned)
    int Duration = 4000;         // display time in ms
    int EffectDuration = 2000;   // time of the transition after this frame, in ms
    bool StarEnabled = false;
    bool TextEnabled = false;
    int EffectGroup = -1; // the icon list (1, 2 or 3) that shows the transition
    int EffectIndex = -1; // the icon within that list
    // Called when the frame becomes selected.
    TOnSelectEvent OnSelect;

    bool Select() const { return FSelect; }
    // Clears SelectEffect; selecting makes the frame its control's current frame. OnSelect is
    // called when the frame is now selected and was not before.
    void SetSelect(bool Value);
    // Whether the transition box is the selected part.
    bool SelectEffect() const { return FSelectEffect; }
    // Sets Select and SelectEffect alike; OnSelect is called when the frame is now selected and
    // SelectEffect changed.
    void SetSelectEffect(bool Value);

    const TBitmap32& Bitmap32() const { return FBitmap32; }
    // Copies the picture into the thumbnail, which is then scaled with the draft resampler.
    void SetBitmap32(const TBitmap32& Picture);

  private:
    friend class TFrameList;
    void BecomeCurrent();

    TFrameList* FParent;
    int FIndex = -1; // the frame's place in its list, kept by the list
    bool FSelect = false;
    bool FSelectEffect = false;
    TBitmap32 FBitmap32;
};

#pragma once
// TMaskShapeTransition: the masked base as the shape effects here use it (block, circle,
// diagonal, interlaced, radial, waterfall). A descendant draws its shapes (DrawShapes, the
// masked base's DrawMask); the frame's changed area is then made to hold every pixel the mask
// routines will touch.
//
// The mask routines copy and mix whole groups of 8 pixels across, so a frame's changed area
// reaches out to the groups its shapes touch: the update rectangle and the dirty rectangles
// widen to whole groups and the unchanged rectangle narrows to them (to nothing when no whole
// group is left). The screen then shows every pixel the routines changed.
// Threads: as every effect (TransitionEffect.h).

#include <cstdint>

#include "transitions/engine/MaskedTransition.h"

class TMaskShapeTransition : public TMaskedTransition {
  protected:
    // DrawMask of the masked base, before the changed area is fitted to the routines' groups.
    virtual void DrawShapes(TDib& Mask, int32_t Frame, bool SetRects, bool Draw,
                            TTETransitionData& Data, int32_t PrevFrame, int32_t Step) = 0;

    void DrawMask(TDib& Mask, int32_t Frame, bool SetRects, bool Draw, TTETransitionData& Data,
                  int32_t PrevFrame, int32_t Step) final {
        DrawShapes(Mask, Frame, SetRects, Draw, Data, PrevFrame, Step);
        AlignToMaskGroups(Data);
    }

    // The run's dirty rectangles are cut to the picture as they are added, and empty ones dropped.
    static void BoundDirtyRectsToPicture(TTETransitionData& Data) {
        if (Data.DirtyRects) {
            Data.DirtyRects->CheckBounds = true;
            Data.DirtyRects->Bounds = {0, 0, Data.Width, Data.Height};
        }
    }

  private:
    static void AlignToMaskGroups(TTETransitionData& Data) {
        constexpr int32_t kGroup = 8;
        const auto down = [](int32_t v) {
            return v >= 0 ? v / kGroup * kGroup : -((-v + kGroup - 1) / kGroup * kGroup);
        };
        const auto up = [&](int32_t v) { return -down(-v); };
        const auto widen = [&](TRect r) {
            return r.IsEmpty() ? r : TRect{down(r.Left), r.Top, up(r.Right), r.Bottom};
        };
        Data.UpdateRect = widen(Data.UpdateRect);
        const TRect inner{up(Data.UnUpdateRect.Left), Data.UnUpdateRect.Top,
                          down(Data.UnUpdateRect.Right), Data.UnUpdateRect.Bottom};
        Data.UnUpdateRect = inner.IsEmpty() ? TRect{} : inner;
        if (Data.DirtyRects)
            for (int32_t i = 0; i < Data.DirtyRects->Count(); ++i)
                Data.DirtyRects->SetRect(i, widen(Data.DirtyRects->Rect(i)));
    }
};

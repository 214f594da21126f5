#pragma once
// Which line the interlaced transition reveals in each frame: whole rows or columns in an
// interlaced order (style 1), or one-pixel rectangle outlines (style 2).
//
// Style 1 treats the lines as two combs, the even and the odd lines: sub-styles 1 and 2 run both
// combs at once from opposite sides, 3 to 10 one comb after the other. Style 2 alternates an
// outline moving in from the border with one moving out from the centre.
// Stateless once made: any thread.

#include <cstdint>

struct TInterlacedLine {
    bool IsRow = true;
    // The row (or column) index; may lie outside the picture on pictures one line high.
    int32_t Index = 0;
};

// Lines [Start, End) along the axis the lines are stacked on.
struct TLineBand {
    int32_t Start = 0;
    int32_t End = 0;
};

class TInterlacedLayout {
  public:
    TInterlacedLayout(int32_t Style, int32_t SubStyle, int32_t Width, int32_t Height);

    // Frames of one pass without the smoothing's extra frames.
    int32_t FrameCount(bool Smooth) const;
    // Whether a smooth run handles two lines per frame (sub-styles 1 and 2, and style 2).
    bool DoublesFrames() const { return FStyle == 2 || FSubStyle <= 2; }

    // Style 1: the line of frame j (1-based).
    TInterlacedLine Line(int32_t j) const;
    // Style 1 sub-styles 1 and 2: lines that do not change in a call handling frames
    // PrevFrame + 1 .. Frame: between the combs' newest lines, or, once the combs have crossed,
    // behind the oldest lines of the call, whichever is longer. A bound that would come from a
    // parity the call does not handle stays at the picture's edge.
    TLineBand Unchanged(int32_t PrevFrame, int32_t Frame) const;
    // Style 1 sub-styles 1 and 2 narrow the unchanged area; the others leave it empty.
    bool HasUnchangedBand() const { return FStyle == 1 && FSubStyle <= 2; }

    // Style 2: the outline's inset in frame j.
    int32_t Inset(int32_t j) const;

    int32_t Style() const { return FStyle; }
    // The last odd line (style 1), or the starting inset of the outward outlines (style 2).
    int32_t IndexAux() const { return FIndexAux; }
    // Lines of the first comb (style 1 sub-styles 3 to 10).
    int32_t Pass1Limit() const { return FPass1Limit; }

  private:
    int32_t FStyle;
    int32_t FSubStyle;
    int32_t FWidth;
    int32_t FHeight;
    bool FRows;
    int32_t FIndexAux = 0;
    int32_t FPass1Limit = 0;
};

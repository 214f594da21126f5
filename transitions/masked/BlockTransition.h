#pragma once
// TBlockTransition: the picture is divided into a grid of blocks and the new picture shows one
// block after another: in a random order (style 1), in row or column sweeps (2), in zigzag
// sweeps (3) or in a spiral (4), optionally from both ends of the order at once (Dual); with
// Puzzle the blocks are jigsaw pieces whose knobs fall into their neighbours' notches.
//
// The grid comes from Cols and Rows, or from BlockWidth and BlockHeight when those are 0: one of
// each pair is in force. The random order is drawn anew every run from a generator reseeded from
// the clock.
// Threads: as every effect (TransitionEffect.h).

#include <cstdint>

#include "transitions/masked/MaskShapeTransition.h"

class TBlockTransition : public TMaskShapeTransition {
  public:
    TBlockTransition();

    std::string_view ClassName() const override { return "TBlockTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Blocks"; }
    std::string GetEditor() const override { return "TBlockTransitionEditor"; }

    bool Puzzle() const { return FPuzzle; }
    void SetPuzzle(bool Value) { FPuzzle = Value; }
    bool Dual() const { return FDual; }
    void SetDual(bool Value) { FDual = Value; }
    // Setting one of a pair clears the other; values below 1 become 1.
    int32_t Cols() const { return FCols; }
    void SetCols(int32_t Value);
    int32_t Rows() const { return FRows; }
    void SetRows(int32_t Value);
    int32_t BlockWidth() const { return FBlockWidth; }
    void SetBlockWidth(int32_t Value);
    int32_t BlockHeight() const { return FBlockHeight; }
    void SetBlockHeight(int32_t Value);
    // The grid of the current run.
    int32_t ColsToUse() const { return FColsToUse; }
    int32_t RowsToUse() const { return FRowsToUse; }

    uint16_t CountOfSubStyles(uint16_t Style) const override;
    uint16_t ReversedStyle(uint16_t Style, uint16_t SubStyle) const override;
    // Never: blocks always use the 1-bit mask.
    bool UsesSmoothing(const TTETransitionDevice*) const override { return false; }
    // 0x037F.
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;
    void Assign(const TTransitionEffect& Source) override;
    // "Style" and "SubStyle" (omitted at 1; the block has no smoothing), then "BlockHeight",
    // "BlockWidth", "Cols", "Dual", "Puzzle" and "Rows"; without defaults a size only when it is
    // in force and not 50, a count when in force, the flags when set.
    void LoadFromStrings(const TTEStrings& List, std::string_view Prefix) override;
    void SaveToStrings(TTEStrings& List, bool OmitDefaults, std::string_view Prefix) const override;

  protected:
    int32_t CalcTotalFrames(TTETransitionData& Data) override;
    void DrawShapes(TDib& Mask, int32_t Frame, bool SetRects, bool Draw, TTETransitionData& Data,
                    int32_t PrevFrame, int32_t Step) override;

  private:
    bool FPuzzle = false;
    int32_t FCols = 0;
    int32_t FRows = 0;
    int32_t FBlockHeight = 50;
    int32_t FBlockWidth = 50;
    bool FDual = false;
    int32_t FColsToUse = 1;
    int32_t FRowsToUse = 1;
};

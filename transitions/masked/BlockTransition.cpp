/*
 * Runs the block transition on a 1-bit mask. Initialize sizes the grid from whichever of count or
 * block size is in force. It then builds the per-run TBlockData with its order and, for jigsaw
 * runs, the piece shapes, and hands it to the run data. Each DrawShapes call whitens what the
 * previous frame drew, marks the blocks of the current index range and reports their rectangles,
 * widened by the knob size for jigsaw pieces. The remaining methods copy, load and save settings
 * through setters that clear the other member of each count/size pair.
 */
#include "transitions/masked/BlockTransition.h"

#include <algorithm>
#include <fmt/format.h>

#include "transitions/masked/BlockGrid.h"
#include "transitions/masked/PuzzlePieces.h"
#include "transitions/masked/ShapeMath.h"

namespace {

// Frames of more blocks than this are presented and copied as one area.
constexpr int32_t kMaxDirtyBlocks = 650;

class TBlockData : public TTECustomData {
  public:
    TBlockData(TTETransitionData& Data, const TBlockGrid& Grid, int32_t Style, int32_t SubStyle,
               bool Dual)
        : TTECustomData(Data), Grid(Grid), Order(Grid, Style, SubStyle, Dual) {}

    TBlockGrid Grid;
    TBlockOrder Order;
    // Knob size of the jigsaw pieces (0 without them).
    int32_t ExtSize = 0;
    bool Puzzle = false;
    TPuzzlePieces Pieces;
    // The blocks of the last frame, made white again before the next frame draws, so each
    // frame's mask holds only its own blocks.
    std::vector<TRect> Drawn;
};

// A count and a size share the say over one side of the grid: setting one clears the other.
void SetOneOfPair(int32_t& Field, int32_t& Other, int32_t Value) {
    // An unchanged value returns without clearing Other, so SetCols(0) while FCols is 0 keeps the
    // block width; a changed value below 1 is stored as 1.
    if (Value == Field)
        return;
    Field = std::max(Value, 1);
    Other = 0;
}

// Marks pixel (x, y) of a 1-bit mask black.
void MarkPixel(TDib& Mask, int32_t x, int32_t y) {
    uint8_t* row = Mask.Row(y);
    // Eight pixels per byte from the high bit down: x = 10 clears bit 0x20 of byte 1.
    row[x >> 3] = uint8_t(row[x >> 3] & ~(0x80u >> (x & 7)));
}

} // namespace

TBlockTransition::TBlockTransition() {
    SetCountOfStyles(4);
}

std::unique_ptr<TTransitionEffect> TBlockTransition::NewInstance() const {
    return std::make_unique<TBlockTransition>();
}

void TBlockTransition::SetCols(int32_t Value) {
    SetOneOfPair(FCols, FBlockWidth, Value);
}

void TBlockTransition::SetRows(int32_t Value) {
    SetOneOfPair(FRows, FBlockHeight, Value);
}

void TBlockTransition::SetBlockWidth(int32_t Value) {
    SetOneOfPair(FBlockWidth, FCols, Value);
}

void TBlockTransition::SetBlockHeight(int32_t Value) {
    SetOneOfPair(FBlockHeight, FRows, Value);
}

uint16_t TBlockTransition::CountOfSubStyles(uint16_t Style) const {
    return Style == 0 ? 0 : Style == 2 ? 8 : Style == 3 || Style == 4 ? 4 : 1;
}

uint16_t TBlockTransition::ReversedStyle(uint16_t Style, uint16_t SubStyle) const {
    // Swaps each odd sub-style with the even one after it (1 with 2, 3 with 4), which in the order
    // table is the same order run backwards; random is left as is.
    if (Style >= 2 && Style <= 4 && SubStyle >= 1 && SubStyle <= CountOfSubStyles(Style))
        return SubStyle & 1 ? SubStyle + 1 : SubStyle - 1;
    return SubStyle;
}

TTEInfo TBlockTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTEInfo(TMaskedTransition::GetInfo(Device) | tiDirtyRects | tiThreadSafe);
}

int32_t TBlockTransition::CalcTotalFrames(TTETransitionData&) {
    // Reads the grid Initialize computes at its start. Dual is ignored for random, as in
    // TBlockOrder: 10 by 8 blocks give 79 frames, or 39 when dual.
    return BlockFrameCount(FColsToUse * FRowsToUse, FDual && StyleInUse() != 1);
}

void TBlockTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    const int32_t style = StyleInUse(), sub = SubStyleInUse();
    FColsToUse = BlockCount(FCols, FBlockWidth, Data.Width, FPuzzle);
    FRowsToUse = BlockCount(FRows, FBlockHeight, Data.Height, FPuzzle);
    TMaskedTransition::Initialize(Data, Frames);
    const TBlockGrid grid(Data.Width, Data.Height, FColsToUse, FRowsToUse);
    auto data = std::make_unique<TBlockData>(Data, grid, style, sub, FDual);
    if (FPuzzle && !grid.IsPixel()) {
        data->Puzzle = true;
        // Knobs are 2/7 of the smaller base side, rounded: base blocks of 50 by 40 give 80 / 7,
        // about 11 pixels.
        data->ExtSize = int32_t(
            RoundRatio(2 * int64_t(std::min(grid.BaseBlockHeight(), grid.BaseBlockWidth())), 7));
        data->Pieces = TPuzzlePieces(grid.BaseBlockWidth(), grid.BaseBlockHeight(), data->ExtSize);
    }
    Data.Custom = std::move(data);
    BoundDirtyRectsToPicture(Data);
}

void TBlockTransition::DrawShapes(TDib& Mask, int32_t Frame, bool SetRects, bool Draw,
                                  TTETransitionData& Data, int32_t, int32_t Step) {
    auto& data = static_cast<TBlockData&>(*Data.Custom);
    const TBlockGrid& grid = data.Grid;
    const bool random = data.Order.Style() == 1;
    // Random blocks are scattered, so the whole picture is updated; the other orders grow the area
    // from the blocks drawn.
    if (random) {
        Data.UpdateRect = {0, 0, Data.Width, Data.Height};
    } else {
        Data.UpdateRect = {};
        // Two blocks a frame, one from each end.
        if (data.Order.Dual()) {
            // With Step 1, dual frame 4 thus covers indices 7 and 8, one from each end.
            Frame *= 2;
            Step *= 2;
        }
    }
    // Step is compared after the dual doubling.
    const bool dirty = SetRects && Data.DirtyRects && Step <= kMaxDirtyBlocks;
    TCanvas& canvas = Mask.Canvas();
    for (const TRect& r : data.Drawn)
        canvas.FillRect(r, clWhite);
    data.Drawn.clear();
    const int32_t e = data.ExtSize;
    // Indices Frame - Step + 1 to Frame, clipped to 1..n: Frame 5, Step 2 gives blocks 4 and 5 of
    // the order.
    for (int32_t index = std::max(Frame - Step + 1, 1); index <= std::min(Frame, grid.Count());
         ++index) {
        const TBlockCell cell = data.Order.At(uint32_t(index));
        const TRect block = grid.BlockRect(cell);
        TRect outer = block;
        // The parity alternates like a checkerboard, so each knob lands beside a neighbour of the
        // other kind, whose notches face that way.
        const bool horizontal = ((cell.Row + cell.Col) & 1) != 0;
        if (grid.IsPixel()) {
            if (Draw)
                MarkPixel(Mask, block.Left, block.Top);
        } else if (Draw && data.Puzzle) {
            // The piece is ANDed onto the mask, shifted by the knob size left when horizontal or
            // up when vertical; its variant is chosen by the block's actual size.
            const TDib& piece = data.Pieces.Piece(horizontal, block.Width(), block.Height());
            canvas.BitBlt(horizontal ? block.Left - e : block.Left,
                          horizontal ? block.Top : block.Top - e, piece.Width(), piece.Height(),
                          piece.View(), 0, 0, SRCAND);
            // At the picture's border no neighbour's knob fills the notch.
            if (horizontal && cell.Row == 1)
                canvas.FillRect({block.Left, block.Top, block.Right, block.Top + e});
            if (horizontal && cell.Row == grid.Rows())
                canvas.FillRect({block.Left, block.Bottom - e, block.Right, block.Bottom});
            if (!horizontal && cell.Col == 1)
                canvas.FillRect({block.Left, block.Top, block.Left + e, block.Bottom});
            if (!horizontal && cell.Col == grid.Cols())
                canvas.FillRect({block.Right - e, block.Top, block.Right, block.Bottom});
        } else if (Draw) {
            canvas.FillRect(block);
        }
        if (data.Puzzle)
            outer = horizontal ? InflateRect(block, e, 0) : InflateRect(block, 0, e);
        if (!random)
            Data.UpdateRect = UnionRect(Data.UpdateRect, outer);
        if (dirty)
            Data.DirtyRects->AddRect(outer);
    }
    // With two or more dirty rectangles the next frame whitens only those; otherwise it whitens
    // the union, which for random is the whole picture.
    if (Data.DirtyRects && Data.DirtyRects->Count() >= 2)
        data.Drawn = Data.DirtyRects->Rects();
    else
        data.Drawn.assign(1, Data.UpdateRect);
}

void TBlockTransition::Assign(const TTransitionEffect& Source) {
    TMaskedTransition::Assign(Source);
    if (const auto* block = dynamic_cast<const TBlockTransition*>(&Source)) {
        FPuzzle = block->FPuzzle;
        FDual = block->FDual;
        // Source's member in force (a nonzero count, else the size) goes through its setter,
        // clearing the other member here unless the value already matches.
        if (block->FRows != 0)
            SetRows(block->FRows);
        else
            SetBlockHeight(block->FBlockHeight);
        if (block->FCols != 0)
            SetCols(block->FCols);
        else
            SetBlockWidth(block->FBlockWidth);
    }
}

void TBlockTransition::LoadFromStrings(const TTEStrings& List, std::string_view Prefix) {
    TTimedTransitionEffect::LoadFromStrings(List, Prefix);
    auto read = [&](const char* name) {
        return ReadIntValue(List, fmt::format("{}{}", Prefix, name));
    };
    auto flag = [&](const char* name, bool& field) {
        // Only text equal to the true spelling sets a flag; other text clears it, and a missing
        // key leaves it.
        if (const auto text = ReadValue(List, fmt::format("{}{}", Prefix, name)))
            field = *text == BooleanText(true);
    };
    // Values outside 0..65535 are ignored rather than truncated.
    if (const auto v = read("Style"); v && *v >= 0 && *v <= 0xFFFF)
        SetStyle(uint16_t(*v));
    if (const auto v = read("SubStyle"); v && *v >= 0 && *v <= 0xFFFF)
        SetSubStyle(uint16_t(*v));
    if (const auto v = read("BlockHeight"))
        SetBlockHeight(*v);
    if (const auto v = read("BlockWidth"))
        SetBlockWidth(*v);
    if (const auto v = read("Cols"))
        SetCols(*v);
    flag("Dual", FDual);
    flag("Puzzle", FPuzzle);
    // Each count is read after its size, so a count present in the list wins; a saved count of 0
    // meets a field already 0 and leaves the size in force.
    if (const auto v = read("Rows"))
        SetRows(*v);
}

void TBlockTransition::SaveToStrings(TTEStrings& List, bool OmitDefaults,
                                     std::string_view Prefix) const {
    TTimedTransitionEffect::SaveToStrings(List, OmitDefaults, Prefix);
    auto write = [&](const char* name, bool wanted, const std::string& value) {
        if (!OmitDefaults || wanted)
            WriteValue(List, fmt::format("{}{}", Prefix, name), value);
    };
    write("Style", Style() != 1, std::to_string(Style()));
    write("SubStyle", SubStyle() != 1, std::to_string(SubStyle()));
    // A size is written only while its count is 0 and a count only while its size is 0, so the
    // saved member loads back in force.
    write("BlockHeight", FBlockHeight != 50 && FRows == 0, std::to_string(FBlockHeight));
    write("BlockWidth", FBlockWidth != 50 && FCols == 0, std::to_string(FBlockWidth));
    write("Cols", FCols != 0 && FBlockWidth == 0, std::to_string(FCols));
    write("Dual", FDual, std::string(BooleanText(FDual)));
    write("Puzzle", FPuzzle, std::string(BooleanText(FPuzzle)));
    write("Rows", FRows != 0 && FBlockHeight == 0, std::to_string(FRows));
}

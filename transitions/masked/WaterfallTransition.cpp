/*
 * Runs the waterfall mask. CalcTotalFrames sizes one stream length per column (down, up) or row
 * (right, left) and returns the frame count. Each DrawShapes call then extends every unfinished
 * stream in the mask and sets the update rectangle around what moved. Finalize drops the lengths.
 */
#include "transitions/masked/WaterfallTransition.h"

#include <algorithm>

#include "core/util/basics/Random.h"

namespace {

bool Sideways(TTEEffectDirection d) {
    return d == tedRight || d == tedLeft;
}

} // namespace

TWaterfallTransition::TWaterfallTransition() {
    SetAllowedDirections({tedRight, tedLeft, tedDown, tedUp, tedRandom});
    SetDirection(tedDown);
}

std::unique_ptr<TTransitionEffect> TWaterfallTransition::NewInstance() const {
    return std::make_unique<TWaterfallTransition>();
}

TTEInfo TWaterfallTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTEInfo(TMaskedTransition::GetInfo(Device) | tiThreadSafe);
}

int32_t TWaterfallTransition::CalcTotalFrames(TTETransitionData& Data) {
    const bool sideways = Sideways(DirectionInUse());
    FLengths.assign(size_t(sideways ? Data.Height : Data.Width), 0);
    // Frames are 80% of the distance a stream travels: a 1000-pixel height going down gives 800
    // frames.
    return (sideways ? Data.Width : Data.Height) * 80 / 100;
}

void TWaterfallTransition::Finalize(TTETransitionData& Data) {
    FLengths = {};
    TMaskedTransition::Finalize(Data);
}

void TWaterfallTransition::DrawShapes(TDib& Mask, int32_t, bool, bool Draw, TTETransitionData& Data,
                                      int32_t, int32_t Step) {
    const TTEEffectDirection d = DirectionInUse();
    const int32_t w = Data.Width, h = Data.Height;
    const int32_t travel = Sideways(d) ? w : h;
    TCanvas& canvas = Mask.Canvas();
    TSharedRandom& random = GlobalRandom();
    // The shortest stream that moved (its length before) and the longest after.
    int32_t shortest = travel, longest = 0;
    for (size_t i = 0; i < FLengths.size(); ++i) {
        // A draw for every stream, finished or not, keeps the generator's sequence.
        const int32_t r = random.Random(4);
        const int32_t f = FLengths[i];
        if (r == 0 || f >= travel)
            continue;
        // A late frame covers Step frames at once: f = 10, Step = 2, r = 3 gives e = 16.
        const int32_t e = f + Step * r;
        if (Draw) {
            const int32_t s = int32_t(i);
            // From f to e, both ends included (the pen leaves its end point out).
            switch (d) {
            case tedRight:
                canvas.MoveTo(f, s), canvas.LineTo(e + 1, s);
                break;
            case tedLeft:
                // Left and up count lengths from the far edge, so w - f is the stream's start.
                canvas.MoveTo(w - f, s), canvas.LineTo(w - e - 1, s);
                break;
            case tedUp:
                canvas.MoveTo(s, h - f), canvas.LineTo(s, h - e - 1);
                break;
            default:
                canvas.MoveTo(s, f), canvas.LineTo(s, e + 1);
                break;
            }
        }
        FLengths[i] = e;
        shortest = std::min(shortest, f);
        longest = std::max(longest, e);
    }
    // With no moves, shortest is still travel and longest 0, so both are reset before the
    // rectangle is built.
    if (longest < shortest) { // no stream moved
        longest = FLengths.empty() ? 0 : FLengths[0];
        shortest -= 1;
    }
    switch (d) {
    case tedRight:
        // Spans the band between the shortest moved stream's old end and the longest new end,
        // across the whole picture.
        Data.UpdateRect = {shortest, 0, longest, h};
        break;
    case tedLeft:
        Data.UpdateRect = {w - longest, 0, w - shortest, h};
        break;
    case tedUp:
        Data.UpdateRect = {0, h - longest, w, h - shortest};
        break;
    default:
        Data.UpdateRect = {0, shortest, w, longest};
        break;
    }
}

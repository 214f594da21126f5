/*
 * Turns a descendant's shape drawing into frames. Initialize chooses the plain or smooth scheme,
 * makes the white 1-bit or 8-bit grey masks and, when smooth, the grey level window and mixing
 * routine; ExecuteFrame sends each frame to MaskedFrame or SmoothMaskedFrame, and Finalize frees
 * the masks. MaskedFrame has DrawMask paint the new shapes and narrow the update area, then copies
 * the new picture through the mask into the work bitmap. Style, sub-style and smoothing level
 * change only through range-checking setters, which copying and loading also use.
 */
#include "transitions/engine/MaskedTransition.h"

#include <algorithm>
#include <fmt/format.h>

#include "core/util/basics/Random.h"
#include "transitions/engine/TransitionDevice.h"
#include "transitions/pixels/MaskCopy.h"

void TMaskedTransition::SetStyle(uint16_t Value) {
    // An equal value returns before the sub-style reset, so re-setting the current style keeps its
    // sub-style.
    if (Value == FStyle || Value > FCountOfStyles)
        return;
    FStyle = Value;
    FSubStyle = Value == 0 ? 0 : 1;
}

void TMaskedTransition::SetSubStyle(uint16_t Value) {
    // Checked against the current style, so callers set the style first; in the base, style 0
    // accepts only sub-style 0.
    if (Value <= CountOfSubStyles(FStyle))
        FSubStyle = Value;
}

void TMaskedTransition::SetSmoothingLevel(uint16_t Value) {
    if (Value <= MaxSmoothingLevel)
        FSmoothingLevel = Value;
}

uint16_t TMaskedTransition::StyleInUse() {
    if (FStyle != 0)
        return FStyle;
    // Drawn once and kept until Finalize clears it, so every frame of the run uses one style.
    if (RandomStyle == 0)
        RandomStyle = uint16_t(GlobalRandom().Random(FCountOfStyles) + 1);
    return RandomStyle;
}

uint16_t TMaskedTransition::SubStyleInUse() {
    uint16_t subStyle = FSubStyle;
    if (subStyle == 0) {
        if (RandomSubStyle == 0)
            RandomSubStyle = uint16_t(GlobalRandom().Random(CountOfSubStyles(StyleInUse())) + 1);
        subStyle = RandomSubStyle;
    }
    // Reversal is applied on each call, so RandomSubStyle holds the unreversed pick.
    return Reversed() ? ReversedStyle(StyleInUse(), subStyle) : subStyle;
}

uint16_t TMaskedTransition::ReversedStyle(uint16_t, uint16_t SubStyle) const {
    return SubStyle;
}

bool TMaskedTransition::UsesSmoothing(const TTETransitionDevice* Device) const {
    const TPixelFormat format = Device ? Device->PixelFormat() : ScreenPixelFormat(false);
    return MMXAvailable() && FSmoothingLevel > 0 && IsTrueColor(format);
}

uint16_t TMaskedTransition::CountOfSubStyles(uint16_t Style) const {
    return Style != 0 ? 1 : 0;
}

int32_t TMaskedTransition::GetBitmapsWidth(const TTETransitionData& Data) const {
    // A width of 100 becomes 104 when smooth and 128 otherwise.
    const int32_t group = UsesSmoothing(&Data.Device) ? 8 : 32;
    return (Data.Width + group - 1) / group * group;
}

TPixelFormat TMaskedTransition::GetPixelFormat(const TTETransitionDevice* Device) const {
    if (UsesSmoothing(Device))
        return pf32bit;
    return TTimedTransitionEffect::GetPixelFormat(Device);
}

void TMaskedTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    IsSmooth = UsesSmoothing(&Data.Device);
    Frames = CalcTotalFrames(Data);
    TotalFramesNoSmooth = Frames;
    const int32_t width = GetBitmapsWidth(Data);
    const TRect whole{0, 0, width, Data.Height};
    const auto newMask = [&](std::optional<TDib>& Mask, TPixelFormat Format,
                             const TLogPalette* Palette, TColor Ink) {
        // A failed Setup becomes std::bad_alloc; the white fill gives a mask with no shapes yet.
        Mask.emplace();
        if (!Mask->Setup({width, Data.Height, Format}, Palette))
            throw std::bad_alloc();
        TCanvas& canvas = Mask->Canvas();
        canvas.Pen.Color = Ink;
        canvas.Brush.Color = Ink;
        canvas.Brush.Style = bsSolid;
        canvas.FillRect(whole, Format == pf1bit ? clWhite : PaletteRGB(255, 255, 255));
    };
    if (IsSmooth) {
        // IsSmooth implies level 1 .. 7, so the index is in range. At level 1: StepLevel 31,
        // Levels 8, span 217, margin 18, MaxLevel 236, MinLevel 19, and 7 frames are added.
        StepLevel = MaskSmoothingSteps[size_t(FSmoothingLevel) - 1];
        Levels = 255 / StepLevel;
        const int32_t span = StepLevel * (Levels - 1);
        const int32_t margin = (254 - span) / 2;
        MaxLevel = 254 - margin;
        MinLevel = MaxLevel - span;
        Frames += Levels - 1;
        const TColor white = PaletteRGB(255, 255, 255);
        newMask(Frame8bppMaskBmp, pf8bit, &GreyPalette(), white);
        FRampProc = BuildMaskRampProc();
        if (SwapsGreyMasks())
            newMask(Frame8bppMaskBmp2, pf8bit, &GreyPalette(), white);
        // Without swapping, the next frame fades the mask over these dirty rectangles and clears
        // them itself, so the device must keep them.
        if (Data.DirtyRects && !SwapsGreyMasks())
            Data.DirtyRects->AutoClear = false;
    } else {
        newMask(Frame1bppMaskBmp, pf1bit, nullptr, clBlack);
        if (UsesMask2())
            newMask(Frame1bppMaskBmp2, pf1bit, nullptr, clBlack);
    }
}

void TMaskedTransition::ReleaseMasks() {
    FRampProc = {};
    Frame1bppMaskBmp.reset();
    Frame1bppMaskBmp2.reset();
    Frame8bppMaskBmp.reset();
    Frame8bppMaskBmp2.reset();
}

void TMaskedTransition::Finalize(TTETransitionData& Data) {
    ReleaseMasks();
    // Both passes of a two-pass run share the style drawn for style 0.
    if (Data.PassCount == 1 || Data.Pass == 2) {
        RandomStyle = 0;
        RandomSubStyle = 0;
    }
    TTimedTransitionEffect::Finalize(Data);
}

void TMaskedTransition::ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame,
                                     int32_t PrevFrame, int32_t Step) {
    // Plain runs get the second 1-bit mask only when Initialize made it for UsesMask2.
    if (IsSmooth)
        SmoothMaskedFrame(Data, CurrentFrame, PrevFrame, Step);
    else
        MaskedFrame(Data, CurrentFrame, true, true, false,
                    Frame1bppMaskBmp2 ? &*Frame1bppMaskBmp2 : nullptr, *Frame1bppMaskBmp, PrevFrame,
                    Step);
}

void TMaskedTransition::MaskedFrame(TTETransitionData& Data, int32_t Frame, bool SetRects,
                                    bool Draw, bool NoCopy, TDib* Mask2, TDib& Mask,
                                    int32_t PrevFrame, int32_t Step) {
    const TRect picture{0, 0, Data.Width, Data.Height};
    // DrawMask starts from the whole picture and narrows it; clipping afterwards keeps the update
    // area inside the picture and the inner area inside it.
    if (Data.AllowDeviceUpdate) {
        Data.UpdateRect = picture;
        Data.UnUpdateRect = {};
        DrawMask(Mask, Frame, SetRects, Draw, Data, PrevFrame, Step);
        Data.UpdateRect = IntersectRect(Data.UpdateRect, picture);
        Data.UnUpdateRect = IntersectRect(Data.UnUpdateRect, Data.UpdateRect);
    } else {
        DrawMask(Mask, Frame, SetRects, Draw, Data, PrevFrame, Step);
    }
    if (NoCopy)
        return;
    // The work is done over each dirty rectangle when there are several, else over the region.
    const auto forChanged = [&](auto&& Fn) {
        // Each dirty rectangle goes with an empty inner rectangle, so all of it is treated.
        if (Data.DirtyRects && Data.DirtyRects->Count() > 1) {
            for (const TRect& rect : Data.DirtyRects->Rects())
                Fn(TRect{}, rect);
        } else {
            Fn(Data.UnUpdateRect, Data.UpdateRect);
        }
    };
    if (InvertsMask())
        InvertMaskBits(Mask.View());
    if (UsesMask2() && Mask2)
        forChanged([&](const TRect& inner, const TRect& outer) {
            CombineMasks(Mask.View(), Mask2->View(), inner, outer);
        });
    forChanged([&](const TRect& inner, const TRect& outer) {
        CopyThroughMask(Data.Bitmap()->View(), Data.DstBmp->View(), Mask.View(), inner, outer);
    });
    // Whitening the update area after the copy leaves only the next frame's shapes in the mask.
    if (ClearsMask(&Data.Device))
        Mask.Canvas().FillRect(Data.UpdateRect, clWhite);
}

void TMaskedTransition::DrawMaskAtLevel(TTETransitionData& Data, int32_t Level, int32_t Frame,
                                        int32_t Count) {
    TDib& mask = *Frame8bppMaskBmp;
    // DrawMask then paints frames Frame - Count + 1 .. Frame in this grey, setting no rectangles
    // and copying nothing.
    const TColor grey = PaletteRGB(uint8_t(Level), uint8_t(Level), uint8_t(Level));
    mask.Canvas().Pen.Color = grey;
    mask.Canvas().Brush.Color = grey;
    MaskedFrame(Data, Frame, false, true, true, nullptr, mask, Frame - Count, Count);
}

// One smooth frame: the shapes of this step are drawn at the top levels of the level window
// (the newest at MaxLevel, each older one StepLevel lower), the shapes drawn before fade by the
// step's amount, shapes that fell below the window are drawn at 0 (fully new), and the pixels of
// every shape still fading are mixed from the old and new pictures by their grey level.
void TMaskedTransition::SmoothMaskedFrame(TTETransitionData& Data, int32_t Current,
                                          int32_t Previous, int32_t Step) {
    // Swapping first leaves the previous frame's grey in Frame8bppMaskBmp2.
    if (SwapsGreyMasks())
        std::swap(Frame8bppMaskBmp, Frame8bppMaskBmp2);
    TDib& mask = *Frame8bppMaskBmp;
    const bool swaps = SwapsGreyMasks();

    // The first frame has nothing to fade; at level 1 with Step 1 older shapes drop by 31.
    const int32_t amount = Previous == 0 ? 0 : std::min(Step * StepLevel, MaxLevel);
    const int32_t newest = MaxLevel;
    // The new shapes take MaxLevel, MaxLevel - StepLevel and lower: at level 1, Step 3 gives 236,
    // 205, 174; Step 10 would reach -43, so the window stops at 19 with 8 shapes and below is 2.
    int32_t oldest = newest - (Step - 1) * StepLevel;
    int32_t below = 0; // covered frames that fell below the window
    if (oldest < MinLevel) {
        oldest = MinLevel;
        below = Step - ((newest - oldest) / StepLevel + 1);
    } else {
        oldest = std::min(oldest, newest);
    }
    const int32_t newestFrame = Current;
    // Shapes from more than Levels frames before Previous are already at 0.
    const int32_t oldestFading = std::max(Previous - Levels, 0);

    // Each dirty rectangle when there are several, else the region Outer less Inner.
    const auto forChanged = [&](const TRect& Outer, const TRect& Inner, auto&& Fn) {
        if (Data.DirtyRects && Data.DirtyRects->Count() > 1) {
            for (const TRect& rect : Data.DirtyRects->Rects())
                Fn(TRect{}, rect);
        } else {
            Fn(Inner, Outer);
        }
    };
    // Last frame's area and its kept dirty rectangles are faded in place before the list is
    // cleared for this frame.
    if (amount > 0 && !swaps)
        forChanged(Data.UpdateRectBak, Data.UnUpdateRectBak,
                   [&](const TRect& inner, const TRect& outer) {
                       FadeMaskInPlace(mask.View(), inner, outer, false, amount);
                   });
    if (Data.DirtyRects)
        Data.DirtyRects->Clear();

    if (swaps) {
        if (InvertsMask())
            DrawMaskAtLevel(Data, 255, newestFrame + 1, 1);
        // Level 236 maps to frame Current and 205 to Current - 1 at level 1.
        for (int32_t level = newest; level >= oldest; level -= StepLevel)
            DrawMaskAtLevel(Data, level, (level - MaxLevel) / StepLevel + Current, 1);
    } else {
        if (below > 0) {
            if (InvertsMask())
                mask.Canvas().FillRect(Data.UpdateRectBak, PaletteRGB(0, 0, 0));
            else
                DrawMaskAtLevel(Data, 0, oldestFading + below, below);
        }
        // Drawn upward so the newest shape ends on top; with Previous 20, Step 10 at level 1,
        // levels 19 .. 236 hold frames 23 .. 30.
        for (int32_t level = oldest; level <= newest; level += StepLevel)
            DrawMaskAtLevel(Data, level, (level - MaxLevel) / StepLevel + Current, 1);
    }
    // Frames 21 and 22 of that example, Previous + 1 .. Previous + below, go straight to 0;
    // inverted runs instead mark the next frame at 255 until the last.
    if (!swaps && InvertsMask() && Current < Data.Frames)
        DrawMaskAtLevel(Data, 255, newestFrame + 1, 1);
    else if (below > 0 && !InvertsMask())
        DrawMaskAtLevel(Data, 0, Previous + below, below);

    // A rectangle-only call sets the update area and dirty rectangles to every shape still fading,
    // frames oldestFading + 1 .. newestFrame.
    MaskedFrame(Data, newestFrame, true, false, true, nullptr, mask, oldestFading,
                newestFrame - oldestFading);
    if (amount > 0 && swaps)
        forChanged(Data.UpdateRect, Data.UnUpdateRect, [&](const TRect& inner, const TRect& outer) {
            FadeMaskInto(mask.View(), Frame8bppMaskBmp2->View(), inner, outer, false, amount);
        });
    // The fading area's pixels are mixed from both pictures by their grey into the work bitmap.
    forChanged(Data.UpdateRect, Data.UnUpdateRect, [&](const TRect& inner, const TRect& outer) {
        ApplyMaskRamp(FRampProc, Data.Bitmap()->View(), Data.DstBmp->View(), inner, outer,
                      mask.View(), Data.SrcBmp()->View());
    });
}

TTEInfo TMaskedTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTimedTransitionEffect::GetInfo(Device) | 0x0035;
}

void TMaskedTransition::Assign(const TTransitionEffect& Source) {
    TTimedTransitionEffect::Assign(Source);
    if (const auto* masked = dynamic_cast<const TMaskedTransition*>(&Source)) {
        // The setters keep this effect's own limits, and the style comes first so the sub-style is
        // checked against it.
        SetStyle(masked->FStyle);
        SetSubStyle(masked->FSubStyle);
        SetSmoothingLevel(masked->FSmoothingLevel);
    }
}

void TMaskedTransition::LoadFromStrings(const TTEStrings& List, std::string_view Prefix) {
    TTimedTransitionEffect::LoadFromStrings(List, Prefix);
    const auto read = [&](const char* Name, auto&& Set) {
        // Out-of-range numbers are skipped before the cast so they cannot wrap into valid values.
        if (const auto value = ReadIntValue(List, fmt::format("{}{}", Prefix, Name));
            value && *value >= 0 && *value <= 0xFFFF)
            Set(uint16_t(*value));
    };
    read("Style", [&](uint16_t v) { SetStyle(v); });
    read("SubStyle", [&](uint16_t v) { SetSubStyle(v); });
    read("SmoothingLevel", [&](uint16_t v) { SetSmoothingLevel(v); });
}

void TMaskedTransition::SaveToStrings(TTEStrings& List, bool OmitDefaults,
                                      std::string_view Prefix) const {
    TTimedTransitionEffect::SaveToStrings(List, OmitDefaults, Prefix);
    const auto write = [&](const char* Name, uint16_t Value, uint16_t Default) {
        if (!OmitDefaults || Value != Default)
            WriteValue(List, fmt::format("{}{}", Prefix, Name), std::to_string(Value));
    };
    write("Style", FStyle, 1);
    write("SubStyle", FSubStyle, 1);
    write("SmoothingLevel", FSmoothingLevel, 0);
}

/*
 * Owns the catalogue's transition list, created at construction, and passes the engine's settings
 * into its effects: timing and passes to any item the list returns, block size to items that are
 * block transitions, and a grey mask to the mask item.
 */
#include "player/ui/TransitionListPort.h"

#include <fmt/format.h>

#include "transitions/catalogue/TransitionCatalogue.h"
#include "transitions/effects/BmpMaskTransition.h"
#include "transitions/masked/BlockTransition.h"

namespace {

// Blocks across the control for the block items.
constexpr int KBlocksAcross = 24;

} // namespace

TTransitionListPort::TTransitionListPort() : FList(CreatePlayerTransitionList()) {}

TTransitionListPort::~TTransitionListPort() = default;

void TTransitionListPort::SetTiming(int Index, int Milliseconds, bool TwoPasses) {
    if (TTransitionEffect* effect = FList->Transitions(Index)) {
        effect->SetMilliseconds(Milliseconds);
        effect->SetPassSetting(TwoPasses ? teTwoPasses : teOnePass);
    }
}

void TTransitionListPort::FitToControl(int Index, int ControlWidth) {
    if (auto* block = dynamic_cast<TBlockTransition*>(FList->Transitions(Index))) {
        // For example, a 1920-wide control gives square 80-pixel blocks; a control narrower than
        // 24 pixels gives blocks of 0.
        block->SetBlockWidth(ControlWidth / KBlocksAcross);
        block->SetBlockHeight(block->BlockWidth());
    }
}

void TTransitionListPort::SetMask(int Tag, int SmoothingLevel, const TGrayBitmap& Mask) {
    auto* mask = dynamic_cast<TBmpMaskTransition*>(FList->Transitions(KCatalogueMask));
    if (!mask)
        return;
    // The tag is recorded even when the mask below cannot be taken.
    FMaskTag = Tag;
    mask->SetSmoothingLevel(uint16_t(SmoothingLevel));
    // A mask that cannot be taken must not end the show: the run then goes without one.
    try {
        const TDib picture = GreyMaskPicture(Mask.Width, Mask.Height, Mask.Pixels);
        mask->SetMask(&picture);
    } catch (const std::exception& e) {
        fmt::print(stderr, "transition mask {}: {}\n", Tag, e.what());
        // Clearing the mask keeps an earlier mask from staying in place after a failed one.
        mask->SetMask(nullptr);
    }
}

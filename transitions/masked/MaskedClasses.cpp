/*
 * Keeps one table of mask-driven effect class names with their factories; MaskedTransitionClasses
 * exposes it, and RegisterMaskedTransitions hands each entry to RegisterTransition in table order.
 */
#include "transitions/masked/MaskedClasses.h"

#include "transitions/masked/BlockTransition.h"
#include "transitions/masked/CircleTransition.h"
#include "transitions/masked/DiagonalTransition.h"
#include "transitions/masked/InterlacedTransition.h"
#include "transitions/masked/RadialTransition.h"
#include "transitions/masked/WaterfallTransition.h"
#include "transitions/masked/WipeTransition.h"

namespace {

// A plain factory per class, fitting the table's Create slot.
template <class T> std::unique_ptr<TTransitionEffect> Make() {
    return std::make_unique<T>();
}

const TTransitionClass kClasses[] = {
    {"TWipeTransition", Make<TWipeTransition>},
    {"TWaterfallTransition", Make<TWaterfallTransition>},
    {"TRadialTransition", Make<TRadialTransition>},
    {"TInterlacedTransition", Make<TInterlacedTransition>},
    {"TDiagonalTransition", Make<TDiagonalTransition>},
    {"TCircleTransition", Make<TCircleTransition>},
    {"TBlockTransition", Make<TBlockTransition>},
};

} // namespace

std::span<const TTransitionClass> MaskedTransitionClasses() {
    // The span views the static table, so it stays valid for the program's life.
    return kClasses;
}

void RegisterMaskedTransitions() {
    for (const TTransitionClass& c : kClasses)
        RegisterTransition(c.Name, c.Create);
}

/*
 * Keeps an ordered vector of owned effects and a back link from each effect to the list holding
 * it. AddTransition sets the link as it appends, and RemoveTransition clears it as it hands
 * ownership back. Clear, Assign and the destructor all go through RemoveTransition, so every
 * effect that leaves loses its link before it is freed.
 */
#include "transitions/engine/TransitionList.h"

#include <algorithm>

TTransitionList::TTransitionList() = default;

TTransitionList::~TTransitionList() {
    Clear();
}

TTransitionEffect* TTransitionList::Transitions(int32_t Index) const {
    if (Index < 0 || Index >= TransitionCount())
        return nullptr;
    return FTransitions[size_t(Index)].get();
}

int32_t TTransitionList::GetTransitionIndex(const TTransitionEffect* Transition) const {
    for (size_t i = 0; i < FTransitions.size(); ++i)
        if (FTransitions[i].get() == Transition)
            return int32_t(i);
    return -1;
}

// Transition must not be null, because it is dereferenced before it is stored.
TTransitionEffect& TTransitionList::AddTransition(std::unique_ptr<TTransitionEffect> Transition) {
    Transition->FTransitionList = this;
    FTransitions.push_back(std::move(Transition));
    return *FTransitions.back();
}

std::unique_ptr<TTransitionEffect>
TTransitionList::RemoveTransition(TTransitionEffect* Transition) {
    const int32_t index = GetTransitionIndex(Transition);
    if (index < 0)
        return nullptr;
    auto removed = std::move(FTransitions[size_t(index)]);
    FTransitions.erase(FTransitions.begin() + index);
    removed->FTransitionList = nullptr;
    return removed;
}

void TTransitionList::Clear() {
    while (!FTransitions.empty())
        RemoveTransition(FTransitions.front().get());
}

void TTransitionList::Assign(const TTransitionList& Source) {
    // Without this check, Clear would empty Source before any of its members were cloned.
    if (&Source == this)
        return;
    Clear();
    for (const auto& member : Source.FTransitions)
        AddTransition(member->Clone());
}

void TTransitionList::Move(TTransitionEffect* Transition, int32_t Index) {
    const int32_t from = GetTransitionIndex(Transition);
    if (from < 0)
        return;
    // The target is clamped against the count before the erase, which is one more than the size
    // after it, so the largest target is the end. With A B C, Move(A, 9) gives to = 2, and A is
    // reinserted after C.
    const int32_t to = std::clamp(Index, 0, TransitionCount() - 1);
    auto moved = std::move(FTransitions[size_t(from)]);
    FTransitions.erase(FTransitions.begin() + from);
    FTransitions.insert(FTransitions.begin() + to, std::move(moved));
}

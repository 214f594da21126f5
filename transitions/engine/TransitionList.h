#pragma once
// TTransitionList: an ordered set of effects that it owns (the player's window holds one, its
// catalogue). An effect knows the list that holds it.
//
// Threads: the GUI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "transitions/engine/TransitionEffect.h"

class TTransitionList {
  public:
    TTransitionList();
    ~TTransitionList();
    TTransitionList(const TTransitionList&) = delete;
    TTransitionList& operator=(const TTransitionList&) = delete;

    int32_t TransitionCount() const { return int32_t(FTransitions.size()); }
    // The member at Index, or none outside 0 .. TransitionCount - 1.
    TTransitionEffect* Transitions(int32_t Index) const;
    // The member's position, -1 when it is not a member.
    int32_t GetTransitionIndex(const TTransitionEffect* Transition) const;

    // Appends the effect and makes this list its list; returns it.
    TTransitionEffect& AddTransition(std::unique_ptr<TTransitionEffect> Transition);
    // Takes the effect out (the caller then owns it); none when it is not a member.
    std::unique_ptr<TTransitionEffect> RemoveTransition(TTransitionEffect* Transition);
    // Frees the members from the front.
    void Clear();
    // Clears, then adds a copy of each member of Source, in order.
    void Assign(const TTransitionList& Source);

  private:
    friend class TTransitionEffect;
    // Moves a member to Index, clamped to the list.
    void Move(TTransitionEffect* Transition, int32_t Index);

    std::vector<std::unique_ptr<TTransitionEffect>> FTransitions;
};

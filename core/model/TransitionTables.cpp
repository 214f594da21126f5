/*
 * Draws transition and mask choices from the fixed tables using the process-wide random generator.
 */
#include "core/model/TransitionTables.h"

#include <algorithm>

#include "core/util/basics/Random.h"

int32_t CheckTransitionIndex(int32_t index) {
    if (std::find(RandomTransitionTable.begin(), RandomTransitionTable.end(), index) !=
        RandomTransitionTable.end())
        return index;
    // For example, index 3 is not in the table, so it is replaced by a random entry, while 45 is
    // kept.
    return RandomTransitionTable[GlobalRandom().Random(
        static_cast<int32_t>(RandomTransitionTable.size()))];
}

int32_t RandomMaskChoice() {
    return MaskChoiceTable[GlobalRandom().Random(static_cast<int32_t>(MaskChoiceTable.size()))] - 1;
}

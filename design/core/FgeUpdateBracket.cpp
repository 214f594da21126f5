/*
 * Runs the nested update bracket: EndUpdate counts brackets down and starts PerformUpdate at zero,
 * PerformUpdate runs the three hooks, and AfterUpdate passes the update on to the owner.
 */
#include "design/core/FgeUpdateBracket.h"

#include <algorithm>
#include <exception>

#include "design/core/FgeObject.h"

void TFgeUpdateBracket::EndUpdate(int Level) {
    // The level is raised before the count drops: closing an inner bracket at 2 and the outer one
    // at 0 lets Update see 2.
    mUpdateLevel = std::max(mUpdateLevel, Level);
    --mUpdateCount;
    if (mUpdateCount == 0)
        PerformUpdate();
    else if (mUpdateCount < 0)
        throw EFgeError(EndUpdateError());
}

void TFgeUpdateBracket::PerformUpdate() {
    if (mUpdating)
        return;
    mUpdating = true;
    std::exception_ptr failure;
    // An exception from Update is held until AfterUpdate has run and mUpdating is cleared, then
    // rethrown; one from BeforeUpdate skips both other hooks.
    try {
        BeforeUpdate();
        try {
            Update();
        } catch (...) {
            failure = std::current_exception();
        }
        AfterUpdate();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    mUpdating = false;
    if (failure)
        std::rethrow_exception(failure);
}

void TFgeUpdateBracket::UpdateHookNow(int Level) {
    // Saves the three fields and restores them on both exits; while mUpdating is set,
    // PerformUpdate returns at once.
    const bool updating = mUpdating, rendering = mRenderingOnly;
    const int level = mUpdateLevel;
    mUpdating = true;
    mRenderingOnly = true;
    mUpdateLevel = Level;
    try {
        Update();
    } catch (...) {
        mUpdating = updating;
        mRenderingOnly = rendering;
        mUpdateLevel = level;
        throw;
    }
    mUpdating = updating;
    mRenderingOnly = rendering;
    mUpdateLevel = level;
}

void TFgeUpdateBracket::AfterUpdate() {
    if (auto* owner = dynamic_cast<TFgeUpdateBracket*>(BracketOwner());
        owner && owner->mUpdateCount == 0)
        owner->PerformUpdate();
    mUpdateLevel = 0;
}

/*
 * Checks that starting the player's modules leaves the design engine started.
 */
#include <gtest/gtest.h>

#include "design/tests/DesignEngineChecks.h"
#include "player/app/PlayerMain.h"

TEST(PlayerStartUp, LeavesTheDesignEngineRegistered) {
    StartPlayerModules();
    ExpectDesignEngineStarted();
}

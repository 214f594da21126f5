#include <gtest/gtest.h>

#include "design/tests/DesignEngineChecks.h"
#include "renderer/ModuleStartUp.h"

TEST(RendererStartUp, LeavesTheDesignEngineRegistered) {
    StartRendererModules();
    ExpectDesignEngineStarted();
}

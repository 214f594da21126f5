#pragma once
// Every display test of this folder runs against one private Xvfb server, started before the
// first test and ended after the last.

#include <gtest/gtest.h>
#include <memory>

#include "platform/ui/testing/XvfbServer.h"

class TDisplayEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        Server = std::make_unique<TXvfbServer>(640, 480);
        ASSERT_TRUE(Server->Started()) << "Xvfb could not be started";
    }
    void TearDown() override { Server.reset(); }
    std::unique_ptr<TXvfbServer> Server;
};

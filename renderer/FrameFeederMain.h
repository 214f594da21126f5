#pragma once
// The framefeeder program: "/start" and the player's client window handle, exactly; any other
// command line ends it at once. Runs the render server until the player closes it or goes.

#include "renderer/SlideComposer.h"

// Returns the program's exit code (0 also for a command line it does not serve).
int FrameFeederMain(int argc, const char* const* argv, ISlideComposer& Composer);

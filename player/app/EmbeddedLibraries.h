#pragma once
// The audio engine library and its WMA plug-in as the reelrunner program carries them, for the
// show unpacker to write into the temporary folder.

#include <vector>

#include "player/app/ShowUnpacker.h"

std::vector<TShowUnpacker::TEmbeddedLibrary> EmbeddedAudioLibraries();

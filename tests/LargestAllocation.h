#pragma once
// The largest single allocation through operator new since the last reset, so a test can show
// that a forged count or size was refused before anything was allocated for it. A test program
// that uses these has the global operator new replaced by one that notes every size.

#include <cstddef>

void ResetLargestAllocation();
std::size_t LargestAllocation();

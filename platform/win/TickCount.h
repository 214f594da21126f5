#pragma once
// Milliseconds since an arbitrary start (the monotonic clock), wrapping at 2^32 like a 32-bit
// tick counter: compare two readings by their unsigned difference. Any thread.

#include <cstdint>

std::uint32_t GetTickCount();

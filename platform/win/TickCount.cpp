/*
 * Truncates the steady clock's millisecond count to 32 bits, so readings wrap about every 49.7
 * days.
 */
#include "platform/win/TickCount.h"

#include <chrono>

std::uint32_t GetTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

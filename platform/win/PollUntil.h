#pragma once
// A wait on descriptors with a deadline, for platform/ and core/ alike. The audio engine's
// libraries are built apart and link nothing of ours, so it stays in a header.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <poll.h>

// Polls Fds until one of them is ready or Deadline has passed, through interruptions by
// signals: poll's count of ready ones, 0 once the deadline has passed (never before it), -1 with
// errno at the cause when poll fails otherwise.
inline int PollUntil(pollfd* Fds, nfds_t Count, std::chrono::steady_clock::time_point Deadline) {
    for (;;) {
        // Rounded up, so that a wait never ends short of the deadline and a part of a millisecond
        // left is not a round of polls without waiting.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            Deadline - std::chrono::steady_clock::now());
        const int ready = ::poll(Fds, Count, int(std::clamp<long long>(left.count(), 0, INT_MAX)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 && std::chrono::steady_clock::now() < Deadline)
            continue;
        return ready;
    }
}

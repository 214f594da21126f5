/*
 * Arms a monotonic timerfd and starts a thread that polls it together with a stop eventfd. The
 * destructor signals the eventfd, then joins before closing both descriptors. If any setup step
 * fails, no thread starts.
 */
#include "platform/win/MultimediaTimer.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

TMultimediaTimer::TMultimediaTimer(std::chrono::nanoseconds Period, std::function<void()> Callback)
    : FCallback(std::move(Callback)) {
    FTimerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    FStopFd = ::eventfd(0, EFD_CLOEXEC);
    if (FTimerFd < 0 || FStopFd < 0 || Period <= std::chrono::nanoseconds::zero())
        return;
    // For example, 1.5 s gives {1, 500000000}; this period sets both the first expiry and the
    // interval.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Period);
    const timespec period{static_cast<time_t>(seconds.count()),
                          static_cast<long>((Period - seconds).count())};
    const itimerspec spec{period, period};
    if (::timerfd_settime(FTimerFd, 0, &spec, nullptr) != 0)
        return;
    FThread = std::thread(&TMultimediaTimer::Body, this);
}

TMultimediaTimer::~TMultimediaTimer() {
    if (FThread.joinable()) {
        const std::uint64_t one = 1;
        // Retried on EINTR, so the stop signal is not lost before the join.
        while (::write(FStopFd, &one, sizeof(one)) < 0 && errno == EINTR) {
        }
        FThread.join();
    }
    if (FTimerFd >= 0)
        ::close(FTimerFd);
    if (FStopFd >= 0)
        ::close(FStopFd);
}

void TMultimediaTimer::Body() {
    pollfd fds[2] = {{FTimerFd, POLLIN, 0}, {FStopFd, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Stop wins over a pending expiry, so no callback runs after it.
        if (fds[1].revents)
            return;
        std::uint64_t expirations = 0;
        // The expiration count is ignored: one callback per wake-up.
        if (::read(FTimerFd, &expirations, sizeof(expirations)) > 0)
            FCallback();
    }
}

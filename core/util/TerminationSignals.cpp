/*
 * Turns SIGHUP, SIGINT and SIGTERM into a stored signal number plus a byte on a non-blocking pipe,
 * so a poll loop can watch TerminationFd, then read TerminationSignal and call DrainTerminationFd.
 */
#include "core/util/TerminationSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<int> GSignal{0};
int GPipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int Number) {
    // write may change errno, which the interrupted code could be reading.
    const int savedErrno = errno;
    int expected = 0;
    // Only the first signal is kept; a later one finds a nonzero value and leaves it.
    GSignal.compare_exchange_strong(expected, Number);
    const char byte = 1;
    // A full pipe is readable already.
    (void)!::write(GPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void CatchTerminationSignals() {
    if (GPipe[0] >= 0)
        return;
    if (::pipe2(GPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        GPipe[0] = GPipe[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGHUP, SIGINT, SIGTERM})
        ::sigaction(number, &action, nullptr);
}

bool TerminationRequested() {
    return GSignal.load() != 0;
}

int TerminationSignal() {
    return GSignal.load();
}

int TerminationFd() {
    return GPipe[0];
}

void DrainTerminationFd() {
    char buffer[64];
    while (GPipe[0] >= 0 && ::read(GPipe[0], buffer, sizeof buffer) > 0) {
    }
}

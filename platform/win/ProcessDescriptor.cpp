/*
 * Opens a pidfd through the raw syscall where its number is defined, marks it close-on-exec, else
 * -1.
 */
#include "platform/win/ProcessDescriptor.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

int OpenProcessDescriptor(pid_t Pid) {
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, Pid, 0);
    if (fd >= 0) {
        ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
        return int(fd);
    }
#else
    (void)Pid;
#endif
    return -1;
}

#pragma once
// A descriptor of a process: readable once the process has ended and can be reaped, and it names
// that process for as long as it is open, so a reaped child's number taken by another is never
// mistaken for it. The one place this process opens such descriptors, for platform/ and core/
// alike.

#include <sys/types.h>

// A descriptor of the process Pid (close-on-exec), or -1 where the system has none (the pidfd
// calls, Linux 5.3 and later) or the process is gone. The caller closes it.
int OpenProcessDescriptor(pid_t Pid);

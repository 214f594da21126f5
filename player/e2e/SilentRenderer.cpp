// A renderer that never reports ready: it names itself as the real one does and only sleeps,
// whatever it is asked.
#include <sys/prctl.h>
#include <unistd.h>

int main() {
    ::prctl(PR_SET_NAME, "framefeeder");
    for (;;)
        ::pause();
}

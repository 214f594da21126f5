// Loaded ahead of the display library into a program under test: says on standard error when the
// program's exit handlers run while one of its threads is inside XOpenDisplay. The display
// library's look-up of the authority file writes into a buffer that one of those handlers frees,
// so such an end corrupts the heap; this tells of it every time instead of now and then.
#include <atomic>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<int> GInside{0};

} // namespace

extern "C" void* XOpenDisplay(const char* Name) {
    using TOpen = void* (*)(const char*);
    static const auto open = reinterpret_cast<TOpen>(::dlsym(RTLD_NEXT, "XOpenDisplay"));
    if (!open)
        return nullptr;
    ++GInside;
    void* display = open(Name);
    --GInside;
    return display;
}

// Runs after the exit handlers, while a thread still inside would still be inside.
__attribute__((destructor)) static void TellOfAnEndInsideTheDisplayLibrary() {
    if (GInside.load() == 0)
        return;
    static const char text[] = "exit handlers ran while a thread was inside XOpenDisplay\n";
    (void)!::write(STDERR_FILENO, text, sizeof text - 1);
}

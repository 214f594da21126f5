// mkdemoshow FOLDER [SLIDES]: writes the demo show's project and media for mkshow; SLIDES
// (default 6) slides show the demo's scenes in turn.

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>

#include "player/demo/DemoShow.h"

int main(int argc, char** argv) {
    int slides = 6;
    if (argc == 3) {
        char* end = nullptr;
        const long n = std::strtol(argv[2], &end, 10);
        slides = *end == '\0' && n >= 1 && n <= 10000 ? int(n) : 0;
    }
    if ((argc != 2 && argc != 3) || slides == 0) {
        fmt::print(stderr, "usage: mkdemoshow FOLDER [SLIDES (1-10000)]\n");
        return 2;
    }
    if (const TStatus written = WriteDemoShow(argv[1], slides); !written) {
        fmt::print(stderr, "mkdemoshow: {}\n", written.Error());
        return 1;
    }
    return 0;
}

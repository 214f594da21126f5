// mkdemoshow FOLDER: writes the demo show's project and media for mkshow.

#include <cstdio>
#include <fmt/format.h>

#include "player/demo/DemoShow.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fmt::print(stderr, "usage: mkdemoshow FOLDER\n");
        return 2;
    }
    if (const TStatus written = WriteDemoShow(argv[1]); !written) {
        fmt::print(stderr, "mkdemoshow: {}\n", written.Error());
        return 1;
    }
    return 0;
}

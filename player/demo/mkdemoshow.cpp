// mkdemoshow FOLDER [SLIDES]: writes the demo show's project and media for mkshow; SLIDES
// (default 6) slides show the demo's scenes in turn.

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <string_view>

#include "player/demo/DemoShow.h"

namespace {

// Exit status 2 follows this usage text, and 1 follows a failed write.
const char* const KUsage =
    "usage: mkdemoshow FOLDER [SLIDES (1-10000)]\n"
    "  Writes the demo show's project (FOLDER/project.xml), its generated photos and music, and\n"
    "  FOLDER/mkshow.args: the --project and --add arguments that build the show with mkshow,\n"
    "  one a line. SLIDES (default 6) slides show the demo's scenes in turn.\n";

} // namespace

int main(int argc, char** argv) {
    // Help is recognised only when it is the single argument.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(KUsage, stdout);
        return 0;
    }
    int slides = 6;
    if (argc == 3) {
        char* end = nullptr;
        const long n = std::strtol(argv[2], &end, 10);
        // The whole argument must be a number from 1 to 10000. Otherwise slides becomes 0 and the
        // usage is printed; for example, "12x" stops strtol at 'x'.
        slides = *end == '\0' && n >= 1 && n <= 10000 ? int(n) : 0;
    }
    // A FOLDER starting with '-' is refused, so a mistyped option is not taken as a folder name.
    if ((argc != 2 && argc != 3) || slides == 0 || argv[1][0] == '-') {
        std::fputs(KUsage, stderr);
        return 2;
    }
    if (const TStatus written = WriteDemoShow(argv[1], slides); !written) {
        fmt::print(stderr, "mkdemoshow: {}\n", written.Error());
        return 1;
    }
    return 0;
}

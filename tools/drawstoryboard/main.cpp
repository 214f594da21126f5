#include <cstdio>
#include <string>
#include <vector>

#include "tools/drawstoryboard/DrawStoryboard.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto options = ParseDrawStoryboardArguments(args);
    if (!options) {
        std::fprintf(stderr, "drawstoryboard: %s\n%s", options.Error().c_str(),
                     kDrawStoryboardUsage);
        return 2;
    }
    const auto frames = DrawStoryboard(options.Value());
    if (!frames) {
        std::fprintf(stderr, "drawstoryboard: %s\n", frames.Error().c_str());
        return 1;
    }
    std::printf("%d %s drawn\n", frames.Value(), frames.Value() == 1 ? "frame" : "frames");
    return 0;
}

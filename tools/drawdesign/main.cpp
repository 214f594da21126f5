#include <cstdio>
#include <string>
#include <vector>

#include "tools/drawdesign/DrawDesign.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto options = ParseDrawDesignArguments(args);
    if (!options) {
        std::fprintf(stderr, "drawdesign: %s\n%s", options.Error().c_str(), kDrawDesignUsage);
        return 2;
    }
    const TStatus drawn = DrawDesign(options.Value());
    if (!drawn) {
        std::fprintf(stderr, "drawdesign: %s\n", drawn.Error().c_str());
        return 1;
    }
    return 0;
}

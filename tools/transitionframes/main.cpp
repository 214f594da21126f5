#include <cstdio>
#include <string>
#include <vector>

#include "tools/transitionframes/TransitionFrames.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto options = ParseFramesArguments(args);
    if (!options) {
        std::fprintf(stderr, "transitionframes: %s\n%s", options.Error().c_str(),
                     kTransitionFramesUsage);
        return 2;
    }
    if (options->List) {
        std::fputs(CatalogueListing().c_str(), stdout);
        return 0;
    }
    if (options->Item == KRandomItem) {
        options->Item = PickItemAsThePlayerDoes();
        std::printf("item %d\n", options->Item);
    }
    const auto frames = WriteTransitionFrames(*options);
    if (!frames) {
        std::fprintf(stderr, "transitionframes: %s\n", frames.Error().c_str());
        return 1;
    }
    std::printf("%d %s\n", frames.Value(), frames.Value() == 1 ? "frame" : "frames");
    return 0;
}

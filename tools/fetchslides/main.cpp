#include <cstdio>
#include <string>
#include <vector>

#include "tools/fetchslides/FetchSlides.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto options = ParseFetchArguments(args);
    if (!options) {
        std::fprintf(stderr, "fetchslides: %s\n%s", options.Error().c_str(), kFetchUsage);
        return 2;
    }
    if (const TStatus done = FetchSlides(*options); !done) {
        std::fprintf(stderr, "fetchslides: %s\n", done.Error().c_str());
        return 1;
    }
    return 0;
}

// mkshow: builds a show container from a player program, a renderer program, a project and media.

#include <cstdio>

#include <fmt/format.h>

#include "tools/mkshow/ShowBuilder.h"

int main(int argc, char** argv) {
    const auto options = ParseShowArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        fmt::print(stderr, "mkshow: {}\n{}\n", options.Error(), kShowUsage);
        return 2;
    }
    if (const TStatus built = BuildShow(options.Value()); !built) {
        fmt::print(stderr, "mkshow: {}\n", built.Error());
        return 1;
    }
    return 0;
}

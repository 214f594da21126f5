/*
 * Runs fetchslides through the shared tool runner, which parses the arguments and then fetches the
 * pictures.
 */
#include <cstdio>
#include <fmt/format.h>

#include "tools/common/ToolCommon.h"
#include "tools/fetchslides/FetchSlides.h"

int main(int argc, char** argv) {
    return RunTool<TFetchOptions>(
        "fetchslides", kFetchUsage, argc, argv, ParseFetchArguments, [](TFetchOptions& options) {
            const auto pictures = FetchSlides(options);
            if (!pictures)
                return TStatus::Fail(pictures.Error());
            // Reports the count and the folder, escaped and quoted; exactly 1 reads "picture", and
            // any other count, 0 included, takes the plural.
            fmt::print("{} {} fetched into {:?}\n", pictures.Value(),
                       pictures.Value() == 1 ? "picture" : "pictures", options.OutDir);
            return TStatus();
        });
}

#include "core/util/TerminationSignals.h"
#include "tools/common/ToolCommon.h"
#include "tools/fetchslides/FetchSlides.h"

int main(int argc, char** argv) {
    // A run stopped by a signal removes its pictures before it ends.
    CatchTerminationSignals();
    return RunTool<TFetchOptions>("fetchslides", kFetchUsage, argc, argv, ParseFetchArguments,
                                  [](TFetchOptions& options) { return FetchSlides(options); });
}

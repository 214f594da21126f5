#include "tools/common/ToolCommon.h"
#include "tools/fetchslides/FetchSlides.h"

int main(int argc, char** argv) {
    return RunTool<TFetchOptions>("fetchslides", kFetchUsage, argc, argv, ParseFetchArguments,
                                  [](TFetchOptions& options) { return FetchSlides(options); });
}

#include <cstdio>

#include "tools/common/ToolCommon.h"
#include "tools/drawstoryboard/DrawStoryboard.h"

int main(int argc, char** argv) {
    return RunTool<TDrawStoryboardOptions>(
        "drawstoryboard", kDrawStoryboardUsage, argc, argv, ParseDrawStoryboardArguments,
        [](TDrawStoryboardOptions& options) {
            const auto frames = DrawStoryboard(options);
            if (!frames)
                return TStatus::Fail(frames.Error());
            std::printf("%d %s drawn\n", frames.Value(), frames.Value() == 1 ? "frame" : "frames");
            return TStatus();
        });
}

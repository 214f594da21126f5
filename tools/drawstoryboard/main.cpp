/*
 * Runs drawstoryboard through RunTool, passing the usage text, the parser and a step that draws
 * and prints the frame count.
 */
#include <fmt/format.h>

#include "tools/common/ToolCommon.h"
#include "tools/drawstoryboard/DrawStoryboard.h"

int main(int argc, char** argv) {
    return RunTool<TDrawStoryboardOptions>(
        "drawstoryboard", kDrawStoryboardUsage, argc, argv, ParseDrawStoryboardArguments,
        [](TDrawStoryboardOptions& options) {
            const auto frames = DrawStoryboard(options);
            if (!frames)
                return TStatus::Fail(frames.Error());
            // Prints "1 frame" or "3 frames", as the tests read it.
            fmt::print("{} {} drawn into {:?}\n", frames.Value(),
                       frames.Value() == 1 ? "frame" : "frames", options.Out);
            return TStatus();
        });
}

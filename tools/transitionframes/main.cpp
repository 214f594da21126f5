/*
 * Entry point of transitionframes. RunTool reads the arguments with ParseFramesArguments and hands
 * the options to the lambda. The lambda either prints the catalogue, or first resolves a random
 * item and then writes the frames, reporting the count and the folder on stdout.
 */
#include <cstdio>
#include <fmt/format.h>

#include "tools/common/ToolCommon.h"
#include "tools/transitionframes/TransitionFrames.h"

int main(int argc, char** argv) {
    return RunTool<TFramesOptions>("transitionframes", kTransitionFramesUsage, argc, argv,
                                   ParseFramesArguments, [](TFramesOptions& options) {
                                       if (options.List) {
                                           std::fputs(CatalogueListing().c_str(), stdout);
                                           return TStatus();
                                       }
                                       // The drawn index is printed on its own line before the
                                       // run, so the output names the item that ran; the tests
                                       // read this line back with "item %d".
                                       if (options.Item == KRandomItem) {
                                           options.Item = PickItemAsThePlayerDoes();
                                           std::printf("item %d\n", options.Item);
                                       }
                                       // A failed run's message goes back through TStatus for
                                       // RunTool to report; nothing is printed here on failure.
                                       const auto frames = WriteTransitionFrames(options);
                                       if (!frames)
                                           return TStatus::Fail(frames.Error());
                                       // {:?} prints the folder quoted and escaped, and the noun
                                       // follows the count: 1 gives "frame", 32 gives "frames".
                                       fmt::print("{} {} written into {:?}\n", frames.Value(),
                                                  frames.Value() == 1 ? "frame" : "frames",
                                                  options.OutDir);
                                       return TStatus();
                                   });
}

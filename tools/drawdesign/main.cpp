/*
 * Entry point of drawdesign: RunTool parses the arguments with ParseDrawDesignArguments and passes
 * the options to a callback. The callback prints the line DrawDesign returns, or turns its error
 * into a failed status.
 */
#include <cstdio>

#include "tools/common/ToolCommon.h"
#include "tools/drawdesign/DrawDesign.h"

int main(int argc, char** argv) {
    return RunTool<TDrawDesignOptions>("drawdesign", kDrawDesignUsage, argc, argv,
                                       ParseDrawDesignArguments, [](TDrawDesignOptions& options) {
                                           const auto drawn = DrawDesign(options);
                                           if (!drawn)
                                               return TStatus::Fail(drawn.Error());
                                           std::printf("%s\n", drawn.Value().c_str());
                                           return TStatus();
                                       });
}

#include "tools/common/ToolCommon.h"
#include "tools/drawdesign/DrawDesign.h"

int main(int argc, char** argv) {
    return RunTool<TDrawDesignOptions>(
        "drawdesign", kDrawDesignUsage, argc, argv, ParseDrawDesignArguments,
        [](TDrawDesignOptions& options) { return DrawDesign(options); });
}

// mkshow: builds a show container from a player program, a renderer program, a project and media.

#include <cstdio>

#include "tools/common/ToolCommon.h"
#include "tools/mkshow/MkShow.h"

int main(int argc, char** argv) {
    return RunTool<TShowOptions>(
        "mkshow", kShowUsage, argc, argv, ParseShowArguments, [](TShowOptions& options) {
            auto checked = CheckShowInputs(options);
            if (!checked)
                return TStatus::Fail(checked.Error());
            for (const std::string& warning : checked->Warnings)
                std::fprintf(stderr, "mkshow: warning: %s\n", warning.c_str());
            if (TStatus built = BuildShow(options); !built)
                return built;
            std::printf("%s\n", PackedSummary(*checked, options.OutPath).c_str());
            return TStatus();
        });
}

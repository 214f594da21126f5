// mkshow: builds a show container from a player program, a renderer program, a project and media.

#include <cstdio>

#include "tools/common/ToolCommon.h"
#include "tools/mkshow/MkShow.h"

int main(int argc, char** argv) {
    return RunTool<TShowOptions>(
        "mkshow", kShowUsage, argc, argv, ParseShowArguments, [](TShowOptions& options) {
            std::vector<std::string> inputs = {options.PlayerPath, options.RendererPath,
                                               options.ProjectPath};
            if (!options.LangPath.empty())
                inputs.push_back(options.LangPath);
            for (const auto& [stored, source] : options.Extra)
                inputs.push_back(source);
            // Everything is read from the files checked here, whatever becomes of their names.
            TOpenedFiles opened;
            if (TStatus files = CheckInputsAndOutputs(inputs, {options.OutPath}, &opened); !files)
                return files;
            options.Opened = &opened;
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

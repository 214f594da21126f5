// mkdemoshow FOLDER [SLIDES]: writes the demo show's project and media for mkshow; SLIDES
// (default 6) slides show the demo's scenes in turn.

#include <fmt/format.h>
#include <string>
#include <vector>

#include "core/util/process/TerminationSignals.h"
#include "player/demo/DemoShow.h"
#include "tools/common/ToolCommon.h"

namespace {

// The text printed with the usage; it names FOLDER and mkshow.args, which the run writes inside
// it.
const char* const KUsage =
    "usage: mkdemoshow FOLDER [SLIDES (1-10000)]\n"
    "  Writes the demo show's project (FOLDER/project.xml), its generated photos and music, and\n"
    "  FOLDER/mkshow.args: the --project and --add arguments that build the show with mkshow,\n"
    "  one a line. SLIDES (default 6) slides show the demo's scenes in turn.\n";

struct TDemoOptions {
    std::string Folder;
    int Slides = 6;
};

// Any argument that starts with a dash is refused here, so only operands pass through. The first
// operand is FOLDER and an optional second is SLIDES: {"demo", "12"} gives Folder "demo" and 12
// slides, while {"demo"} keeps the default of 6.
TResult<TDemoOptions> ParseDemoArguments(const std::vector<std::string>& Args) {
    using TParsed = TResult<TDemoOptions>;
    TDemoOptions options;
    std::vector<std::string> operands;
    for (const std::string& arg : Args) {
        if (arg.starts_with("-"))
            return TParsed::Fail(fmt::format("unknown option {:?}", arg));
        operands.push_back(arg);
    }
    if (operands.empty())
        return TParsed::Fail("no FOLDER given");
    if (operands.size() > 2)
        return TParsed::Fail(
            fmt::format("one FOLDER and one SLIDES at most, not also {:?}", operands[2]));
    if (operands[0].empty())
        return TParsed::Fail("the FOLDER's name is empty");
    options.Folder = operands[0];
    if (operands.size() == 2) {
        // WholeNumber yields nothing for text such as "6x". That case, 0 and 10001 all fail with
        // the same message.
        const std::optional<int> slides = WholeNumber(operands[1]);
        if (!slides || *slides < 1 || *slides > 10000)
            return TParsed::Fail(
                fmt::format("SLIDES needs a whole number from 1 to 10000, not {:?}", operands[1]));
        options.Slides = *slides;
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    return RunTool<TDemoOptions>(
        "mkdemoshow", KUsage, argc, argv, ParseDemoArguments, [](TDemoOptions& options) {
            // The folders are made here, so that a run that fails or is stopped removes those it
            // made; the show's files never reach them then.
            TMadeFolders made;
            // The empty suffix makes FOLDER itself first, so photos and music are made inside a
            // folder that already exists.
            for (const char* folder : {"", "/photos", "/music"})
                if (TStatus ready = made.Make(options.Folder + folder); !ready)
                    return ready;
            const TStatus written =
                WriteDemoShow(options.Folder, options.Slides, TerminationRequested);
            if (!written)
                return written;
            // Keep is reached only after the whole show is written. From here on, the folders this
            // run made stay.
            made.Keep();
            // Only exactly one takes the singular: 1 gives "1 slide" and 6 gives "6 slides".
            fmt::print("the demo show of {} {} written into {:?}\n", options.Slides,
                       options.Slides == 1 ? "slide" : "slides", options.Folder);
            return TStatus();
        });
}

/*
 * Turns the drawstoryboard command line into options and draws a project's storyboard off screen
 * into a PNG file. ParseDrawStoryboardArguments gathers each option's text once into a map, then
 * checks presence and converts numbers. DrawStoryboard checks the paths and loads the project from
 * its own folder while TQuietThemeFrames replaces the theme frame loader. It refuses an output the
 * project reads. It then builds a TTimeLine of the requested width on a headless host, gives it
 * generated transition icons, links the show to it, applies selection and scroll, and renders the
 * host.
 */
#include "tools/drawstoryboard/DrawStoryboard.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>

#include "core/imaging/composition/SlideView.h"
#include "core/imaging/composition/ThemeFrame.h"
#include "core/model/SlideShow.h"
#include "core/util/files/FileSystem.h"
#include "core/util/text/Strings.h"
#include "platform/ui/UiHeadless.h"
#include "platform/ui/UiTextPainter.h"
#include "storyboard/Bitmap32List.h"
#include "storyboard/ImageScrollBar.h"
#include "storyboard/SlideShowTimeLine.h"
#include "storyboard/StoryboardSkin.h"
#include "storyboard/TimeLine.h"
#include "tools/common/ProjectFiles.h"
#include "tools/common/ToolCommon.h"

const char* const kDrawStoryboardUsage =
    "usage: drawstoryboard PROJECT.xml --width W [--select I,J,...] [--scroll X] --out FILE.png\n"
    "  Draws the project's storyboard W pixels wide and 170 high (its pictures found as the\n"
    "  project names them, relative names beside it) with frames I, J, ... selected (from 0;\n"
    "  default the first) and the strip scrolled by X pixels, and writes it as a PNG file.\n";

namespace {

// The largest --width the parser accepts; the tests expect 16384 named in the refusal.
constexpr int KMaxWidth = 16384;

// Icons for the transitions, as an application would give them: one list for plain
// transitions, one for masks and one for two-pass transitions, each icon a tinted card with its
// number.
struct TTransitionIcons {
    // Index g-1 holds the icons DrawStoryboard gives to effect group g, for g from 1 to 3.
    std::array<TBitmap32List, 3> Lists;
    TTransitionIcons() {
        const TColor32 tints[3][2] = {
            {0xFF3A6EA5, 0xFF9CC3E6}, {0xFF6E4A9E, 0xFFC9B3E6}, {0xFF3F8A5A, 0xFFA8DDB9}};
        TUiTextPainter text;
        const TUiFont font{"Liberation Sans", 20, fsBold, 0xFFFFFFFF};
        for (int group = 0; group < 3; ++group)
            for (int index = 0; index < 64; ++index) {
                TBitmap32 icon;
                (void)icon.SetSize(65, 50);
                for (int y = 0; y < 50; ++y)
                    for (int x = 0; x < 65; ++x)
                        icon.Pixel(x, y) = x * 50 > y * 65 ? tints[group][0] : tints[group][1];
                text.DrawCentred(icon, icon.BoundsRect(), font, std::to_string(index));
                Lists[size_t(group)].Add(icon);
            }
    }
};

// While it lives, a project's theme frame loads without the programs' message box, and what
// failed is kept for the tool's own line.
class TQuietThemeFrames {
  public:
    // FErrors is already made by its member initialiser when this runs; the lambda holds its own
    // copy of the pointer, so the loader and Check share one error record.
    TQuietThemeFrames() {
        SetThemeFrameLoader(
            [errors = FErrors](TThemeObject& theme) { *errors = LoadThemeFrameQuietly(theme); });
    }
    // Copying is deleted so the loader is set and undone once per object.
    ~TQuietThemeFrames() { InstallThemeFrameLoader(); }
    TQuietThemeFrames(const TQuietThemeFrames&) = delete;
    TQuietThemeFrames& operator=(const TQuietThemeFrames&) = delete;

    // Fails naming the frame's file that could not be loaded, and why.
    TStatus Check(const std::string& Frame) const {
        if (!FErrors->Failed())
            return {};
        // A frame error is reported first; the mask file is named, via ThemeMaskFileName, only
        // when the frame loaded and the mask failed, as frame.mask for frame.png in the tests.
        if (!FErrors->Frame.empty())
            return Failure("theme frame", Frame, FErrors->Frame);
        return Failure("theme frame's mask", ThemeMaskFileName(Frame), FErrors->Mask);
    }

  private:
    // Explains a failure from the disk first: a path stat cannot reach gives the system's reason,
    // a path that is not a regular file says so, and only an existing file is called undecodable.
    static TStatus Failure(const char* Role, const std::string& Path, const std::string& Error) {
        struct stat status {};
        if (::stat(Path.c_str(), &status) != 0)
            return TStatus::Fail(
                fmt::format("cannot read the {} {:?}: {}", Role, Path, std::strerror(errno)));
        if (!S_ISREG(status.st_mode))
            return TStatus::Fail(
                fmt::format("cannot read the {} {:?}: is not a regular file", Role, Path));
        // A file whose data broke off says where; any other gives only the loader's own word.
        constexpr std::string_view broken = "LoadPictureToBitmap32: ";
        // The test's plain text file gets no suffix at all, since its error does not start with
        // the prefix.
        return TStatus::Fail(fmt::format(
            "the {} {:?} is not a picture the player decodes{}", Role, Path,
            Error.starts_with(broken) ? ": " + Error.substr(broken.size()) : std::string()));
    }

    std::shared_ptr<TThemeFrameErrors> FErrors = std::make_shared<TThemeFrameErrors>();
};

} // namespace

// Options may come in any order and the project anywhere, but a second bare argument is refused.
// Unknown, repeated and value-less options fail inside the loop, before the project, --width and
// --out presence checks run.
TResult<TDrawStoryboardOptions> ParseDrawStoryboardArguments(const std::vector<std::string>& Args) {
    using TParsed = TResult<TDrawStoryboardOptions>;
    TDrawStoryboardOptions options;
    std::map<std::string, std::string> values;
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        if (!arg.starts_with("-")) {
            if (!options.Project.empty())
                return TParsed::Fail(fmt::format("unexpected argument {:?}", arg));
            options.Project = arg;
            continue;
        }
        if (arg != "--width" && arg != "--select" && arg != "--scroll" && arg != "--out")
            return TParsed::Fail(fmt::format("unknown option {:?}", arg));
        const std::optional<std::string> value = OptionValue(Args, i);
        if (!value)
            return TParsed::Fail(arg + " needs a value");
        // emplace keeps the first value and reports false on a repeat, which refuses a second
        // --width even when it gives the same number.
        if (!values.emplace(arg, *value).second)
            return TParsed::Fail(arg + " given twice");
    }
    if (options.Project.empty())
        return TParsed::Fail("the project file is missing");
    for (const char* required : {"--width", "--out"})
        if (!values.count(required))
            return TParsed::Fail(std::string(required) + " is missing");
    options.Out = values["--out"];
    // Returns an error text, empty on success, and writes out only when the value lies within
    // [low, high].
    const auto number = [&](const char* name, int low, int high, int& out) {
        const auto value = WholeNumber(values[name]);
        if (!value || *value < low || *value > high)
            return fmt::format("{} needs a whole number from {} to {}, not {:?}", name, low, high,
                               values[name]);
        out = *value;
        return std::string();
    };
    if (std::string error = number("--width", 1, KMaxWidth, options.Width); !error.empty())
        return TParsed::Fail(error);
    // Scroll stays 0 when absent; the upper bound 1 << 30 is 1073741824.
    if (values.count("--scroll"))
        if (std::string error = number("--scroll", 0, 1 << 30, options.Scroll); !error.empty())
            return TParsed::Fail(error);
    if (values.count("--select")) {
        options.SelectGiven = true;
        // Each piece is trimmed, so "1, 3" gives {1, 3}; repeats are kept, and the upper bound is
        // checked only against the loaded project in DrawStoryboard.
        for (const std::string& part : SplitString(values["--select"], ',')) {
            const auto index = WholeNumber(Trim(part));
            if (!index || *index < 0)
                return TParsed::Fail(fmt::format("--select needs frame indices from 0, not {:?}",
                                                 values["--select"]));
            options.Select.push_back(*index);
        }
    }
    return options;
}

TResult<int> DrawStoryboard(const TDrawStoryboardOptions& Options) {
    if (TStatus checked = CheckInputsAndOutputs({Options.Project}, {Options.Out}); !checked)
        return TResult<int>::Fail(checked.Error());
    InstallSlideComposition();
    // Made before the project loads, so its loader is in place while the theme frame is read; its
    // destructor runs when DrawStoryboard returns.
    const TQuietThemeFrames themeFrames;
    TSlideShow show;
    // The project's own folder, as an editor opens it: its pictures are found beside it.
    const std::string folder = IncludeTrailingSlash(FolderOf(Options.Project, "."));
    if (TStatus loaded = LoadProjectFile(Options.Project, folder, show); !loaded)
        return TResult<int>::Fail(loaded.Error());
    // Runs after loading because the list of files read comes from the show; an output naming one
    // of its photos is refused before anything is written.
    if (TStatus none = CheckOutputIsNotRead(
            Options.Out, ProjectFilesOnDisk(ProjectFiles(show), Options.Project));
        !none)
        return TResult<int>::Fail(none.Error());
    // The frame was loaded with the project, so its recorded error is checked only now, against
    // the theme name the show kept.
    if (TStatus theme = themeFrames.Check(show.ThemeName()); !theme)
        return TResult<int>::Fail(theme.Error());

    TUiHeadlessHost host({Options.Width, KStoryboardHeight});
    TTimeLine line(host);
    line.StoryBoardBottom = KStoryboardBottom;
    line.SetBounds({0, 0, Options.Width, KStoryboardHeight});
    ApplyDefaultSkin(line);
    line.HintMusic = "Add music";
    const TTransitionIcons icons;
    for (int group = 1; group <= 3; ++group)
        line.SetEffectBitmaps(group, &icons.Lists[size_t(group - 1)]);
    const TSlideShowTimeLine link(show, line);
    // A signal stops the link's drawing of the slides; the board it left is not written.
    if (TStatus going = NotStopped(); !going)
        return TResult<int>::Fail(going.Error());
    // All indices are checked before any selection changes, so with 3 frames, --select 0,5 fails
    // on 5 before anything is drawn.
    for (const int index : Options.Select)
        if (index >= line.FrameList().Count())
            return TResult<int>::Fail(
                fmt::format("--select: the project has {} frames, no frame {}",
                            line.FrameList().Count(), index));
    if (Options.SelectGiven) {
        line.DeselectAll(-1);
        for (const int index : Options.Select)
            line.FrameList().GetFrame(index)->SetSelect(true);
    }
    line.ScrollBar().SetPosition(Options.Scroll);
    // The cursor rests outside, so nothing shows as hovered.
    host.HeadlessPorts().Cursor = {-1000, -1000};
    // Rendered only after selection, scroll and cursor are set, so the picture shows them.
    const TBitmap32 picture = host.Render();
    if (const TStatus written = WriteOutputPng(Options.Out, picture); !written)
        return TResult<int>::Fail(written.Error());
    return int(line.CurrentFrames().size());
}

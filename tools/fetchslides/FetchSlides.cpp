/*
 * Starts a renderer process, sends it a show container and saves the pictures it returns as
 * numbered PNG files. FetchSlides checks the paths, then opens the container once and uses that
 * one open file both to load the show's project and as the descriptor handed to the renderer. It
 * refuses widths whose pictures exceed the bitmap limits before the output folder is opened. It
 * then picks the renderer program, sends the show and pulls pictures one by one, pausing through
 * the message loop between slides. Only a run that saves every picture reaches out.Keep().
 */
#include "tools/fetchslides/FetchSlides.h"

#include <chrono>
#include <fmt/format.h>
#include <stdexcept>

#include "core/imaging/pictures/PngWriter.h"
#include "core/model/FileArchive.h"
#include "core/model/SlideShow.h"
#include "core/util/files/FileIdentity.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"
#include "core/util/process/TerminationSignals.h"
#include "core/util/programs/InstalledProgram.h"
#include "core/util/programs/RunProgram.h"
#include "platform/win/FdWatch.h"
#include "platform/win/MessageLoop.h"
#include "player/renderer/RendererClient.h"
#include "player/renderer/RendererProgram.h"
#include "renderer/protocol/RendererProtocol.h"
#include "tools/common/ToolCommon.h"

const char* const kFetchUsage =
    "usage: fetchslides CONTAINER --width N [--opengl] [--count K] [--show-renderer] --out DIR\n"
    "  Starts the renderer, hands it the show container as the player does and saves the\n"
    "  pictures it returns as DIR/0000.png, DIR/0001.png, ... (an empty picture as a 0-byte\n"
    "  file). The renderer is fetchslides' own, as the player's is; --show-renderer runs the\n"
    "  renderer program the container carries instead: that runs the show's code as you.\n"
    "  N is the width of the picture area; the height follows the show's proportion.\n"
    "  --opengl asks for five layer pictures per slide instead of one. K pictures are fetched,\n"
    "  by default one slide's worth for each slide of the show. DIR is made when missing and\n"
    "  keeps a record of the pictures fetchslides wrote there, written-by-fetchslides.txt: a\n"
    "  run removes those first and refuses a folder holding numbered pictures it did not\n"
    "  write. A run that fails removes what it wrote; the earlier pictures are gone by then.\n";

namespace {

// A player asks for a slide every few seconds; pausing twice the renderer's refill delay
// between slides lets the refill run before the next request.
constexpr std::chrono::milliseconds KSlidePause{2 * KRefillDelay};

// The renderer built with the tool, for a tool that is not installed beside one.
#ifdef RR_FRAMEFEEDER_PROGRAM
const char* const KBuiltRenderer = RR_FRAMEFEEDER_PROGRAM;
#else
const char* const KBuiltRenderer = "";
#endif

// The project is the archive's first entry; an empty archive and an entry that does not open give
// the same error, and a show without slides is refused.
TStatus LoadProject(const TFileArchive& archive, TSlideShow& show) {
    auto text = archive.Files().empty() ? std::nullopt : archive.OpenEntry(archive.Files()[0]);
    if (!text)
        return TStatus::Fail("the show's archive holds no project");
    if (TStatus loaded = LoadProjectStream(*text, "the show's project", "", show); !loaded)
        return loaded;
    if (show.CountSlides() < 1)
        return TStatus::Fail("the show has no slides");
    return {};
}

// Checks width against the limits before narrowing it to int32_t for RenderHeight, and multiplies
// width by height in 64 bits.
bool PictureFits(int64_t width, TScreenProportion proportion) {
    if (width < 1 || width > kMaxBitmapSide)
        return false;
    const int64_t height = RenderHeight(int32_t(width), proportion);
    return height >= 1 && height <= kMaxBitmapSide && width * height <= kMaxBitmapPixels;
}

// A picture the renderer cannot make and hand over would come back empty: such a width is
// refused with the widest the show allows.
TStatus CheckPictureSize(int width, TScreenProportion proportion) {
    if (PictureFits(width, proportion))
        return {};
    int widest = 0;
    // Binary search over 1 .. kMaxBitmapSide for the largest fitting width, taking fitting widths
    // to run from 1 upward; widest stays 0 when none fits.
    for (int low = 1, high = kMaxBitmapSide; low <= high;) {
        const int middle = low + (high - low) / 2;
        if (PictureFits(middle, proportion)) {
            widest = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return TStatus::Fail(fmt::format(
        "--width {} asks for pictures of {} x {} pixels, larger than the renderer can hand over "
        "(at most {} pixels, {} on a side); this show's pictures are at most {} wide",
        width, width, RenderHeight(width, proportion), kMaxBitmapPixels, kMaxBitmapSide, widest));
}

// Handles messages until the deadline passes or the loop is terminated, giving each HandleMessage
// call the time still left.
void Pause(TMessageLoop& loop, std::chrono::milliseconds length) {
    const auto end = std::chrono::steady_clock::now() + length;
    for (auto now = std::chrono::steady_clock::now(); now < end && !loop.Terminated();
         now = std::chrono::steady_clock::now())
        loop.HandleMessage(end - now);
}

} // namespace

// Options are checked as they are read, in order; only the container, --width and --out must
// appear. --count's presence is its optional value, so a second --count is refused even after
// --count 0.
TResult<TFetchOptions> ParseFetchArguments(const std::vector<std::string>& args) {
    using TParsed = TResult<TFetchOptions>;
    TFetchOptions options;
    bool seenWidth = false, seenOpenGL = false, seenOut = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--show-renderer") {
            if (options.ShowRenderer)
                return TParsed::Fail("--show-renderer given twice");
            options.ShowRenderer = true;
            continue;
        }
        if (arg == "--opengl") {
            if (seenOpenGL)
                return TParsed::Fail("--opengl given twice");
            seenOpenGL = options.OpenGL = true;
            continue;
        }
        if (arg == "--width" || arg == "--count" || arg == "--out") {
            const std::optional<std::string> value = OptionValue(args, i);
            if (!value)
                return TParsed::Fail(arg + " needs a value");
            if (arg == "--out") {
                if (seenOut)
                    return TParsed::Fail("--out given twice");
                seenOut = true;
                options.OutDir = *value;
                continue;
            }
            const auto number = WholeNumber(*value);
            const bool width = arg == "--width";
            // Duplicates are refused before the value is read, so --width 5 --width x reports the
            // repeat, not the bad number.
            if ((width && seenWidth) || (!width && options.Count))
                return TParsed::Fail(arg + " given twice");
            // --width must be at least 1 and --count at least 0; a value that is not a number is
            // refused with its text quoted.
            if (!number || *number < (width ? 1 : 0))
                return TParsed::Fail(fmt::format("{} needs a whole number of at least {}, not {:?}",
                                                 arg, width ? 1 : 0, *value));
            if (width) {
                seenWidth = true;
                options.Width = *number;
            } else {
                options.Count = *number;
            }
            continue;
        }
        if (arg.starts_with("-"))
            return TParsed::Fail(fmt::format("unknown option {:?}", arg));
        // The container may stand anywhere among the options, but only once.
        if (!options.ContainerPath.empty())
            return TParsed::Fail(fmt::format("more than one container given: {:?}", arg));
        options.ContainerPath = arg;
    }
    if (options.ContainerPath.empty())
        return TParsed::Fail("no container given");
    if (!seenWidth)
        return TParsed::Fail("--width is missing");
    if (!seenOut)
        return TParsed::Fail("--out is missing");
    return options;
}

TResult<int> FetchSlides(const TFetchOptions& options) {
    using TFetched = TResult<int>;
    // Filled by CheckInputsAndOutputs; ReadPath gives the path to open for the container.
    TOpenedFiles checkedFiles;
    if (TStatus checked = CheckInputsAndOutputs(
            {options.ContainerPath}, TNumberedOutput::Replaced(options.OutDir, "fetchslides"),
            &checkedFiles);
        !checked)
        return TFetched::Fail(checked.Error());
    // The file checked, whatever is renamed onto its name meanwhile; the renderer reads it too.
    auto opened = OpenIdentifiedFile(checkedFiles.ReadPath(options.ContainerPath));
    if (!opened)
        return TFetched::Fail(fmt::format("cannot read the container {:?}: {}",
                                          options.ContainerPath, opened.Error()));
    TFileArchive archive;
    // The archive is read from the same open file whose descriptor the renderer gets below.
    if (!archive.LoadFromStream(opened->Stream.get()))
        return TFetched::Fail(fmt::format("{:?} holds no show archive", options.ContainerPath));
    TSlideShow show;
    if (TStatus loaded = LoadProject(archive, show); !loaded)
        return TFetched::Fail(loaded.Error());
    // Checked before out.Open, so a refused width leaves the output folder as it was.
    if (TStatus fits = CheckPictureSize(options.Width, show.ScreenProportion()); !fits)
        return TFetched::Fail(fits.Error());
    TNumberedOutput out;
    if (TStatus made = out.Open(options.OutDir, "fetchslides"); !made)
        return TFetched::Fail(made.Error());
    // The container's own renderer only when asked for.
    auto program = TRendererProgram::Take(options.ShowRenderer ? &archive : nullptr,
                                          {GetProgramFolder() + "framefeeder", KBuiltRenderer});
    if (!program)
        return TFetched::Fail(program.Error());

    TMessageLoop loop;
    // A termination signal ends the waits; the run then fails and removes what it wrote.
    std::optional<TFdWatch> stop;
    if (TerminationFd() >= 0)
        stop.emplace(loop, TerminationFd(), [&loop] {
            DrainTerminationFd();
            loop.Quit(1);
        });
    TRendererClient client(loop);
    // The container is handed over by descriptor before the renderer is started.
    client.HandOverContainer(opened->Stream->Fd());
    if (TStatus started = client.Start(program->Program()); !started)
        return TFetched::Fail("cannot start the renderer: " + started.Error());
    TRendererShow sent;
    sent.ContainerPath = options.ContainerPath;
    sent.Settings =
        MakeRenderSettings(options.Width, show.ScreenProportion(), false, options.OpenGL);
    // Every slide is sent in project order, 0 to CountSlides() - 1.
    for (int i = 0; i < show.CountSlides(); ++i)
        sent.Order.push_back(i);
    // The renderer gets the project text as the loaded show saves it again.
    sent.ProjectText = show.SaveToText("", smxFileProject);
    if (TStatus done = client.SendShow(sent); !done)
        return TFetched::Fail(done.Error());

    const int perSlide = options.OpenGL ? KLayerPictureCount : 1;
    // With 4 slides, count is 4, or 4 x KLayerPictureCount with --opengl; --count overrides this,
    // and --count 0 writes nothing and returns 0.
    const int count = options.Count.value_or(show.CountSlides() * perSlide);
    for (int i = 0; i < count; ++i) {
        // Pauses before the first picture of each slide after the first: without --opengl before
        // pictures 1, 2, 3, ..., and with five pictures per slide before 5, 10, ...
        if (i > 0 && i % perSlide == 0)
            Pause(loop, KSlidePause);
        // Checked after the pause, since a signal during the pause only quits the loop.
        if (TerminationRequested())
            return TFetched::Fail("stopped by a signal");
        auto picture = client.NextImage();
        if (!picture)
            return TFetched::Fail(fmt::format("picture {}: {}", i, picture.Error()));
        if (TStatus saved = out.WritePng(i, *picture); !saved)
            return TFetched::Fail(fmt::format("picture {}: {}", i, saved.Error()));
    }
    // Reached only after every picture is saved; each earlier return leaves out without this call.
    out.Keep();
    return count;
}

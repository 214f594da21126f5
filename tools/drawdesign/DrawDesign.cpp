#include "tools/drawdesign/DrawDesign.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "core/imaging/pictures/BitmapSettings.h"
#include "core/util/basics/Numbers.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"
#include "core/util/process/TerminationSignals.h"
#include "design/DesignEngine.h"
#include "design/core/FgeClass.h"
#include "design/core/FgeXml.h"
#include "design/files/FgeManagerFolder.h"
#include "design/graphics/paint/FgeFileNames.h"
#include "design/graphics/paint/FgeGradient.h"
#include "design/graphics/paint/FgeImage.h"
#include "design/graphics/paint/PictureFiles.h"
#include "design/page/FgePage.h"
#include "design/page/layers/FgeClusterNotes.h"
#include "design/page/layers/FgeLayerCurve.h"
#include "design/page/layers/FgeLayerText.h"
#include "design/page/view/FgeNameValueList.h"
#include "design/page/view/FgeView.h"
#include "tools/common/ToolCommon.h"

const char* const kDrawDesignUsage =
    "usage: drawdesign DESIGN.xml [--page N] [--scale S] --out FILE.png\n"
    "  Renders page N (default 1) of a design saved as an editor view's notes, as printing\n"
    "  renders it, S times its size (default 1, up to 16). Pictures named by an absolute path\n"
    "  are read from there; relative names are looked up beside the design, then in the\n"
    "  folder Data beside the drawdesign program. A picture that cannot be found or read fails\n"
    "  the run, and so do a page reaching beyond -10000 .. 10000 units, a design whose\n"
    "  curves and polygons draw more than 10000 points and one whose texts hold more than\n"
    "  2000 characters.\n";

namespace {

constexpr float kMaxScale = 16;

std::optional<double> ParseNumber(const std::string& Text) {
    try {
        size_t used = 0;
        const double value = std::stod(Text, &used);
        if (used == Text.size() && std::isfinite(value))
            return value;
    } catch (...) {
    }
    return std::nullopt;
}

// The pages a user counts: those not deleted, in their order.
TFgePage* NthPage(const TFgeView& View, int N) {
    for (TFgeObject* item : View.Pages()->Items())
        if (auto* page = dynamic_cast<TFgePage*>(item); page && !page->Delete() && --N == 0)
            return page;
    return nullptr;
}

// The printed picture resampled: strokes, effects and text keep their proportions, as they would
// not when the design itself was scaled (their widths are pixels of the surface they draw on).
TBitmap32 Scaled(TBitmap32& Picture, float Scale) {
    const int64_t w = std::max<int64_t>(1, Round(Picture.Width() * double(Scale)));
    const int64_t h = std::max<int64_t>(1, Round(Picture.Height() * double(Scale)));
    TBitmap32 scaled;
    if (w > kMaxBitmapSide || h > kMaxBitmapSide || !scaled.SetSize(int32_t(w), int32_t(h)))
        return scaled;
    SetupResampler<TKernelResampler, TCubicKernel>(Picture, pamClamp);
    Picture.SetDrawMode(dmOpaque);
    scaled.Draw(scaled.BoundsRect(), Picture.BoundsRect(), Picture);
    return scaled;
}

// A picture the engine could not read while it printed, and why; it draws nothing in its place.
struct TUnreadable {
    std::string Path;
    TFgePictureTrouble Trouble;
    int Error;
};
std::mutex UnreadableLock; // guards Unreadable
std::vector<TUnreadable> Unreadable;

void NoteUnreadable(const std::string& Path, TFgePictureTrouble Trouble, int Error) {
    const std::lock_guard lock(UnreadableLock);
    if (std::none_of(Unreadable.begin(), Unreadable.end(),
                     [&](const TUnreadable& seen) { return seen.Path == Path; }))
        Unreadable.push_back({Path, Trouble, Error});
}

std::string UnreadableMessage(const TUnreadable& Picture) {
    const std::string& name = Picture.Path;
    switch (Picture.Trouble) {
    case fpt_Missing:
        return fmt::format("the picture {:?} cannot be found (relative names are looked up beside "
                           "the design and in {}Data/)",
                           name, GetProgramFolder());
    case fpt_Folder:
        return fmt::format("the picture {:?} is a folder, not a picture file", name);
    case fpt_NotRegular:
        return fmt::format("the picture {:?} is not a regular file (a device or a pipe)", name);
    case fpt_TooLarge:
        return fmt::format("the picture {:?} is larger than {} MB, the most a picture may be", name,
                           kFgeMaxFileBytes >> 20);
    case fpt_Unreadable:
        return fmt::format("the picture {:?} cannot be read: {}", name,
                           std::strerror(Picture.Error != 0 ? Picture.Error : EIO));
    case fpt_Undecodable:
        break;
    }
    return fmt::format("the picture {:?} cannot be read: it is no picture the engine decodes",
                       name);
}

// The location page N (counted as NthPage counts) has in the document, before the engine brings
// it within its limits: the N-th child of the page collection that makes a page.
std::optional<TFloatRect> SavedPageLocation(const TFgeXml& Xml, int N) {
    for (const TFgeXmlNote child : Xml.Root().FindNote("TFgePageCollection").Notes())
        if (FindFgeClassOf(child.Name(), TFgePage::StaticClass()) && --N == 0)
            return child.GetProperty("Location", TFloatRect{0, 0, 100, 100});
    return std::nullopt;
}

// Stroking or filling a line costs more than its points grow (every place its outline crosses
// itself counts), and loading a design draws all its layers: past this many points a design is
// refused before it is loaded.
constexpr size_t kMaxDrawnPoints = 10000;

// The points the design's curve and polygon layers draw: their stored points, a smooth curve's as
// its mode makes them; counting stops past the limit.
size_t DrawnPoints(const TFgeXml& Xml) {
    size_t total = 0;
    for (const TFgeXmlNote page : Xml.Root().FindNote("TFgePageCollection").Notes())
        for (const TFgeXmlNote layer : page.FindNote("TFgeLayerCollection").Notes()) {
            TPolygon32 polygon;
            LoadClusters(layer, polygon);
            const bool curve = FindFgeClassOf(layer.Name(), TFgeLayerCurve::StaticClass());
            const auto mode = TFgeLayerCurveMode(std::clamp<int32_t>(
                layer.GetProperty("Mode", int32_t(lcm_Flat)), lcm_Flat, lcm_QuadraticSpline));
            for (const TArrayOfFixedPoint& line : polygon.Points()) {
                total += line.size();
                if (total > kMaxDrawnPoints)
                    return total;
                if (curve && mode != lcm_Flat)
                    total += TFgeLayerCurve::LinePoints(line, mode).size() - line.size();
            }
        }
    return total;
}

// Filling a text's outline costs more than its characters grow (a stretched line crosses every
// row it covers with every glyph): past this many characters a design is refused before it is
// loaded.
constexpr size_t kMaxDrawnCharacters = 2000;

size_t CharactersOf(const std::string& Text) {
    // UTF-8: every byte but a continuation byte starts a character.
    return size_t(std::count_if(Text.begin(), Text.end(),
                                [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

// The characters the design's text layers draw: each one's own text and, for a layer that takes
// its text from the design's database, that text too; counting stops past the limit.
size_t DrawnCharacters(const TFgeXml& Xml) {
    TFgeNameValueList database;
    database.RestoreText(Xml.Root().GetProperty("Database", std::string()));
    size_t total = 0;
    for (const TFgeXmlNote page : Xml.Root().FindNote("TFgePageCollection").Notes())
        for (const TFgeXmlNote layer : page.FindNote("TFgeLayerCollection").Notes()) {
            if (!FindFgeClassOf(layer.Name(), TFgeLayerText::StaticClass()))
                continue;
            total += CharactersOf(layer.FindNote("TFgeText").Node().text().get());
            if (const std::string tag = layer.GetProperty("DatabaseTag", std::string());
                !tag.empty())
                total += CharactersOf(database.Values(tag));
            if (total > kMaxDrawnCharacters)
                return total;
        }
    return total;
}

// The files the design's objects name, as the engine finds them when it loads them: its pictures
// (images, textures, masks, frames) and its gradient files.
void CollectDesignFiles(const TFgeXmlNote& Note, std::vector<std::string>& Files) {
    const std::string name = Note.Name();
    const bool picture = FindFgeClassOf(name, TFgeImage::StaticClass()) != nullptr;
    if (picture || FindFgeClassOf(name, TFgeGradient::StaticClass()))
        if (const std::string stored = Note.GetProperty("FileName", std::string()); !stored.empty())
            Files.push_back(FgeRestoreFileName(stored, picture ? TFgeFileKind::Picture
                                                               : TFgeFileKind::Gradient));
    for (const TFgeXmlNote& child : Note.Notes())
        CollectDesignFiles(child, Files);
}

bool WithinLimit(const TFloatRect& R) {
    constexpr float limit = TFgeGraphic1::kLocationLimit;
    for (const float v : {R.Left, R.Top, R.Right, R.Bottom})
        if (!(v >= -limit && v <= limit))
            return false;
    return true;
}

// For its life, a termination signal ends the program at once, by that signal. Loading and
// printing a design cannot be stopped within a layer, and they make nothing that would have to
// be removed: the picture is written only after them.
class TSignalEndsAtOnce {
  public:
    TSignalEndsAtOnce() {
        if (TerminationFd() >= 0 && ::pipe2(FDone, O_CLOEXEC) == 0)
            FWatcher = std::thread([this] { Watch(); });
    }
    ~TSignalEndsAtOnce() {
        if (!FWatcher.joinable())
            return;
        (void)!::write(FDone[1], "", 1);
        FWatcher.join();
        ::close(FDone[0]);
        ::close(FDone[1]);
    }
    TSignalEndsAtOnce(const TSignalEndsAtOnce&) = delete;
    TSignalEndsAtOnce& operator=(const TSignalEndsAtOnce&) = delete;

  private:
    void Watch() const {
        pollfd ends[2] = {{TerminationFd(), POLLIN, 0}, {FDone[0], POLLIN, 0}};
        while (::poll(ends, 2, -1) < 0 && errno == EINTR) {
        }
        if (!TerminationRequested())
            return;
        const int signal = TerminationSignal();
        std::signal(signal, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(signal);
    }

    int FDone[2] = {-1, -1};
    std::thread FWatcher;
};

} // namespace

TResult<TDrawDesignOptions> ParseDrawDesignArguments(const std::vector<std::string>& Args) {
    TDrawDesignOptions options;
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        if (arg == "--page" || arg == "--scale" || arg == "--out") {
            const std::optional<std::string> given = OptionValue(Args, i);
            if (!given)
                return TResult<TDrawDesignOptions>::Fail(arg + " needs a value");
            const std::string& value = *given;
            if (arg == "--out") {
                options.Out = value;
                continue;
            }
            const std::optional<double> number = ParseNumber(value);
            if (arg == "--page") {
                if (!number || *number < 1 || *number > 1e9 || *number != std::floor(*number))
                    return TResult<TDrawDesignOptions>::Fail("--page takes a page number from 1");
                options.Page = int(*number);
            } else {
                if (!number || !(*number > 0) || *number > kMaxScale)
                    return TResult<TDrawDesignOptions>::Fail(
                        fmt::format("--scale takes a number above 0, up to {}", kMaxScale));
                options.Scale = float(*number);
            }
        } else if (!arg.empty() && arg[0] == '-') {
            return TResult<TDrawDesignOptions>::Fail(fmt::format("unknown option {:?}", arg));
        } else if (options.Design.empty()) {
            options.Design = arg;
        } else {
            return TResult<TDrawDesignOptions>::Fail(
                fmt::format("more than one design: {:?}", arg));
        }
    }
    if (options.Design.empty())
        return TResult<TDrawDesignOptions>::Fail("no design given");
    if (options.Out.empty())
        return TResult<TDrawDesignOptions>::Fail("no --out file given");
    return options;
}

TResult<TBitmap32> RenderDesignPage(const std::string& Design, int Page, float Scale,
                                    const std::string& Out) {
    const auto bytes = ReadInputFile(Design);
    if (!bytes)
        return TResult<TBitmap32>::Fail(
            fmt::format("cannot read the design {:?}: {}", Design, bytes.Error()));
    StartDesignEngine();
    // Pictures named relative to the design are found beside it, ahead of the program's folders.
    std::error_code error;
    const std::string folder =
        std::filesystem::absolute(Design, error).parent_path().string() + "/";
    std::vector<std::string>& advance = ManagerFolder()->FolderAdvance();
    if (std::find(advance.begin(), advance.end(), folder) == advance.end())
        advance.insert(advance.begin(), folder);
    TFgeOwned<TFgeView> view = FgeCreateOwned<TFgeView>();
    TFgeXml xml;
    if (!xml.LoadFromBytes(bytes.Value()))
        return TResult<TBitmap32>::Fail(
            fmt::format("{:?} is not a design: it holds no saved editor view", Design));
    // Before the engine reads any of them: loading reads gradient files already.
    if (!Out.empty()) {
        std::vector<std::string> files;
        CollectDesignFiles(xml.Root(), files);
        if (TStatus none = CheckOutputIsNotRead(Out, files); !none)
            return TResult<TBitmap32>::Fail(none.Error());
    }
    if (const size_t points = DrawnPoints(xml); points > kMaxDrawnPoints)
        return TResult<TBitmap32>::Fail(
            fmt::format("the curves and polygons of {:?} draw more than {} points, the most "
                        "drawdesign draws",
                        Design, kMaxDrawnPoints));
    if (DrawnCharacters(xml) > kMaxDrawnCharacters)
        return TResult<TBitmap32>::Fail(
            fmt::format("the texts of {:?} hold more than {} characters, the most drawdesign draws",
                        Design, kMaxDrawnCharacters));
    if (!view->Load(xml, nullptr))
        return TResult<TBitmap32>::Fail(
            fmt::format("{:?} is not a design: it holds no saved editor view", Design));
    TFgePage* page = NthPage(*view, Page);
    if (!page)
        return TResult<TBitmap32>::Fail(fmt::format("the design has no page {}", Page));
    // The engine would draw such a page cut down to its limits, not at its stored size.
    if (const std::optional<TFloatRect> saved = SavedPageLocation(xml, Page);
        saved && !WithinLimit(*saved))
        return TResult<TBitmap32>::Fail(fmt::format(
            "page {} is {:g} x {:g} units: the engine renders pages within -{:g} .. "
            "{:g} units",
            Page, double(saved->Right - saved->Left), double(saved->Bottom - saved->Top),
            TFgeGraphic1::kLocationLimit, TFgeGraphic1::kLocationLimit));
    TBitmap32 picture;
    Unreadable.clear();
    FgeSetPictureFailureHook(NoteUnreadable);
    page->Print(picture);
    FgeSetPictureFailureHook(nullptr);
    if (!Unreadable.empty())
        return TResult<TBitmap32>::Fail(UnreadableMessage(Unreadable.front()));
    if (!picture.Empty() && Scale != 1)
        picture = Scaled(picture, Scale);
    if (picture.Empty())
        return TResult<TBitmap32>::Fail("the page is too large to render at this scale");
    return picture;
}

TResult<std::string> DrawDesign(const TDrawDesignOptions& Options) {
    using TDrawn = TResult<std::string>;
    if (TStatus checked = CheckInputsAndOutputs({Options.Design}, {Options.Out}); !checked)
        return TDrawn::Fail(checked.Error());
    TResult<TBitmap32> picture = [&] {
        const TSignalEndsAtOnce rendering;
        return RenderDesignPage(Options.Design, Options.Page, Options.Scale, Options.Out);
    }();
    if (!picture)
        return TDrawn::Fail(picture.Error());
    if (TStatus written = WriteOutputPng(Options.Out, *picture); !written)
        return TDrawn::Fail(written.Error());
    return fmt::format("page {} drawn into {:?}, {} x {} pixels", Options.Page, Options.Out,
                       picture->Width(), picture->Height());
}

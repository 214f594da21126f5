#include "tools/drawdesign/DrawDesign.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <mutex>

#include "core/imaging/pictures/BitmapSettings.h"
#include "core/util/FileSystem.h"
#include "core/util/Numbers.h"
#include "core/util/Stream.h"
#include "design/DesignEngine.h"
#include "design/core/FgeClass.h"
#include "design/core/FgeXml.h"
#include "design/files/FgeManagerFolder.h"
#include "design/graphics/paint/PictureFiles.h"
#include "design/page/FgePage.h"
#include "design/page/layers/FgeClusterNotes.h"
#include "design/page/layers/FgeLayerCurve.h"
#include "design/page/view/FgeView.h"
#include "tools/common/ToolCommon.h"

const char* const kDrawDesignUsage =
    "usage: drawdesign DESIGN.xml [--page N] [--scale S] --out FILE.png\n"
    "  Renders page N (default 1) of a design saved as an editor view's notes, as printing\n"
    "  renders it, S times its size (default 1, up to 16). Pictures named by an absolute path\n"
    "  are read from there; relative names are looked up beside the design, then in the\n"
    "  folder Data beside the drawdesign program. A picture that cannot be found or read fails\n"
    "  the run, and so do a page reaching beyond -10000 .. 10000 units and a design whose\n"
    "  curves and polygons draw more than 10000 points.\n";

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

// The pictures the engine could not read while it printed; it draws nothing in their place.
std::mutex UnreadableLock; // guards Unreadable
std::vector<std::string> Unreadable;

void NoteUnreadable(const std::string& Path) {
    const std::lock_guard lock(UnreadableLock);
    if (std::find(Unreadable.begin(), Unreadable.end(), Path) == Unreadable.end())
        Unreadable.push_back(Path);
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

bool WithinLimit(const TFloatRect& R) {
    constexpr float limit = TFgeGraphic1::kLocationLimit;
    for (const float v : {R.Left, R.Top, R.Right, R.Bottom})
        if (!(v >= -limit && v <= limit))
            return false;
    return true;
}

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
            return TResult<TDrawDesignOptions>::Fail("unknown option " + arg);
        } else if (options.Design.empty()) {
            options.Design = arg;
        } else {
            return TResult<TDrawDesignOptions>::Fail("more than one design: " + arg);
        }
    }
    if (options.Design.empty())
        return TResult<TDrawDesignOptions>::Fail("no design given");
    if (options.Out.empty())
        return TResult<TDrawDesignOptions>::Fail("no --out file given");
    return options;
}

TResult<TBitmap32> RenderDesignPage(const std::string& Design, int Page, float Scale) {
    const TResult<std::vector<uint8_t>> bytes = ReadWholeFile(Design);
    if (!bytes)
        return TResult<TBitmap32>::Fail("cannot read the design " + bytes.Error());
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
        return TResult<TBitmap32>::Fail(Design + " is not a design: it holds no saved editor view");
    if (const size_t points = DrawnPoints(xml); points > kMaxDrawnPoints)
        return TResult<TBitmap32>::Fail(
            fmt::format("the curves and polygons of {} draw more than {} points, the most "
                        "drawdesign draws",
                        Design, kMaxDrawnPoints));
    if (!view->Load(xml, nullptr))
        return TResult<TBitmap32>::Fail(Design + " is not a design: it holds no saved editor view");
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
    if (!Unreadable.empty()) {
        const std::string& name = Unreadable.front();
        if (!FgeIsRegularFile(name))
            return TResult<TBitmap32>::Fail(fmt::format(
                "the picture {} cannot be found (relative names are looked up beside the design "
                "and in {}Data/)",
                name, GetProgramFolder()));
        return TResult<TBitmap32>::Fail(fmt::format(
            "the picture {} cannot be read: it is no picture the engine decodes", name));
    }
    if (!picture.Empty() && Scale != 1)
        picture = Scaled(picture, Scale);
    if (picture.Empty())
        return TResult<TBitmap32>::Fail("the page is too large to render at this scale");
    return picture;
}

TStatus DrawDesign(const TDrawDesignOptions& Options) {
    TResult<TBitmap32> picture = RenderDesignPage(Options.Design, Options.Page, Options.Scale);
    if (!picture)
        return TStatus::Fail(picture.Error());
    return WriteOutputPng(Options.Out, *picture);
}

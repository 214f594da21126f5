/*
 * Runs one picture transition off-screen and writes its frames as numbered PNG files.
 * ParseFramesArguments turns the command line into TFramesOptions. WriteTransitionFrames then
 * checks the inputs and the output folder, loads both pictures fitted to the frame size, loads the
 * optional mask and builds the effect. It runs the effect in a TTEImage whose recording presenter
 * hands each presented surface to TFrameWriter, which writes every K-th frame through
 * TNumberedOutput. The message loop is pumped until the effect reports its end or a termination
 * signal arrives, and the output is kept only when TFrameWriter::Finish succeeds.
 */
#include "tools/transitionframes/TransitionFrames.h"

#include <atomic>
#include <chrono>
#include <fmt/format.h>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "core/imaging/pictures/BitmapResize.h"
#include "core/imaging/pictures/PictureLoader.h"
#include "core/imaging/pictures/PngWriter.h"
#include "core/imaging/pictures/TransitionMask.h"
#include "core/util/files/Stream.h"
#include "core/util/process/TerminationSignals.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/win/MessageLoop.h"
#include "tools/common/ToolCommon.h"
#include "transitions/catalogue/TransitionCatalogue.h"
#include "transitions/effects/BlendTransition.h"
#include "transitions/effects/BmpMaskTransition.h"
#include "transitions/effects/EffectClasses.h"
#include "transitions/engine/TEImage.h"

// The item range 0 .. 46 is plain text here, while the parser checks --item against
// KCatalogueCount, so the two have to agree.
const char* const kTransitionFramesUsage =
    "usage: transitionframes --from PICTURE --to PICTURE --width W --height H\n"
    "                        [--bpp 32|24|16|15|8] [--effect blend|mask | --item N|random]\n"
    "                        [--mask FILE] [--every K] --out DIR\n"
    "       transitionframes --list\n"
    "  Runs the transition (the mask one with the player's smoothing level 5; with --item the\n"
    "  player's catalogue item N, 0 .. 46, with its settings, or one drawn as the player draws)\n"
    "  untimed and writes presented frame i as DIR/iiii.png for every i divisible by K, and the\n"
    "  last one. DIR is made when missing and keeps a record of the frames transitionframes\n"
    "  wrote there, written-by-transitionframes.txt: a run removes those first and refuses a\n"
    "  folder holding numbered pictures it did not write; a run that fails removes what it\n"
    "  wrote, the earlier frames gone by then. The mask transition (--effect mask, --item 46) "
    "needs --mask, a greyscale picture.\n"
    "  --list prints the catalogue's items with their classes and settings.\n";

namespace {

// This is the upper bound the parser puts on --width and --height.
constexpr int32_t KMaxSide = 16384;

// Only 8, 15, 16, 24 and 32 pass the parser; every value other than the first four, 32 included,
// gives the 32-bit format.
TPixelFormat FormatOfDepth(int32_t Bpp) {
    switch (Bpp) {
    case 8:
        return pf8bit;
    case 15:
        return pf15bit;
    case 16:
        return pf16bit;
    case 24:
        return pf24bit;
    default:
        return pf32bit;
    }
}

TResult<TBitmap32> LoadFitted(const std::string& path, int32_t width, int32_t height) {
    // The loader's own text names its routine; a user is told what is wrong with the file.
    TBitmap32 picture;
    // The loader reports failure as non-empty text, and a picture can still come back empty, so
    // both cases count as failure.
    const std::string error = LoadPictureToBitmap32(&picture, path, nullptr, width, height);
    if (!error.empty() || picture.Empty())
        return TResult<TBitmap32>::Fail(
            fmt::format("{:?} is not a picture the player decodes", path));
    // The picture is stretched to exactly width x height, so both pictures match the control's
    // size.
    ResizeBitmap32(&picture, width, height, true, rtKernel);
    return picture;
}

// The mask as the player takes it for a picture of width x height. A picture the player refuses
// as a mask at that size is told, and an empty mask comes back: the transition then runs as the
// player runs it, as a cut.
TResult<TDib> LoadMask(const std::string& path, int32_t width, int32_t height) {
    // The file is read and its format detected first, so an unreadable file and an undecodable one
    // get different messages before the mask loader sees the bytes.
    auto bytes = ReadInputFile(path);
    if (!bytes)
        return TResult<TDib>::Fail(
            fmt::format("cannot read the mask {:?}: {}", path, bytes.Error()));
    if (DetectPictureFormat(bytes.Value()) == pfUnknown)
        return TResult<TDib>::Fail(
            fmt::format("the mask {:?} is not a picture the player decodes", path));
    TGrayBitmap grey;
    if (const std::string refused =
            LoadTransitionMask(TMemoryStream(std::move(bytes.Value())), grey, {width, height});
        !refused.empty()) {
        fmt::print(stderr,
                   "transitionframes: warning: the player refuses the mask {:?} ({}): the "
                   "transition runs as a cut\n",
                   path, refused);
        // A refused mask is a success that carries an empty TDib; the caller turns it into a null
        // mask.
        return TDib();
    }
    // Even after the loader accepts it, the conversion can yield an empty picture, which is
    // reported as undecodable.
    TDib mask = GreyMaskPicture(grey.Width, grey.Height, grey.Pixels);
    if (mask.Empty())
        return TResult<TDib>::Fail(
            fmt::format("the mask {:?} is not a picture the player decodes", path));
    return mask;
}

// Writes the frames the control presents while recording is on.
class TFrameWriter {
  public:
    // Out is held by reference, so the writer must not outlive it; in WriteTransitionFrames out is
    // declared before the writer.
    TFrameWriter(TNumberedOutput& Out, int32_t Every) : FOut(Out), FEvery(Every) {}

    // On the presenting thread, under the presenter's lock. The control's own painting on the
    // GUI thread is not a frame of the run.
    void Presented(const TBitmap32& Surface) {
        // These checks run before the lock. Frames before the run or after its end are dropped,
        // and so is the control's own painting on the thread that built the writer, where
        // FGuiThread was taken. Frames after a termination request are dropped as well.
        if (!Recording || std::this_thread::get_id() == FGuiThread || TerminationRequested())
            return;
        std::lock_guard lock(FLock);
        // The index counts every presented frame, written or not. For example, with Every 10 and
        // 25 frames, indexes 0, 10 and 20 are written and FLast keeps frame 24 for Finish. With 21
        // frames, frame 20 is written and FLast is empty.
        const int32_t index = FCount++;
        if (index % FEvery == 0) {
            Write(Surface, index);
            FLast.reset();
        } else {
            // A copy is kept because the surface belongs to the presenter and is redrawn for the
            // next frame.
            FLast = Surface.Clone();
        }
    }
    // After the run: the last frame, when it was not written yet.
    TResult<int32_t> Finish() {
        std::lock_guard lock(FLock);
        // A stopped run fails here before the last frame is written, so the caller never keeps the
        // output.
        if (TStatus going = NotStopped(); !going)
            return TResult<int32_t>::Fail(going.Error());
        if (FLast)
            Write(*FLast, FCount - 1);
        // Write does nothing once an error is stored, so FError holds the first failure.
        if (!FError.empty())
            return TResult<int32_t>::Fail(FError);
        // This is the count of presented frames, not of files written.
        return FCount;
    }

    // It is atomic because the running thread sets it while the presenting thread reads it.
    std::atomic<bool> Recording{false};

  private:
    void Write(const TBitmap32& Surface, int32_t Index) {
        if (!FError.empty())
            return;
        if (const TStatus written = FOut.WritePng(Index, Surface); !written)
            FError = written.Error();
    }

    TNumberedOutput& FOut;
    int32_t FEvery;
    std::thread::id FGuiThread = std::this_thread::get_id();
    std::mutex FLock; // guards the fields below
    int32_t FCount = 0;
    std::optional<TBitmap32> FLast;
    std::string FError;
};

// With an item, the catalogue item is used, drawn at random when asked. Otherwise the blend runs,
// or the mask transition with smoothing level 5.
std::unique_ptr<TTransitionEffect> MakeEffect(const TFramesOptions& options) {
    if (options.Item != KNoItem) {
        auto item = CreateCatalogueItem(options.Item == KRandomItem ? PickItemAsThePlayerDoes()
                                                                    : options.Item);
        // Every frame is written: the item's time would let a late run skip some.
        item->SetMilliseconds(0);
        return item;
    }
    if (options.Effect == TFramesEffect::Blend)
        return std::make_unique<TBlendTransition>();
    auto mask = std::make_unique<TBmpMaskTransition>();
    mask->SetSmoothingLevel(5);
    return mask;
}

} // namespace

TResult<TFramesOptions> ParseFramesArguments(const std::vector<std::string>& args) {
    using TParsed = TResult<TFramesOptions>;
    TFramesOptions options;
    // --list anywhere on the line makes it list-only, and any other argument with it fails.
    if (std::find(args.begin(), args.end(), "--list") != args.end()) {
        if (args.size() > 1)
            return TParsed::Fail("--list takes no other option");
        options.List = true;
        return options;
    }
    std::map<std::string, std::string> values;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        static const char* const known[] = {"--from",   "--to",   "--width", "--height", "--bpp",
                                            "--effect", "--item", "--mask",  "--every",  "--out"};
        // A positional argument is rejected as unexpected, and a repeated option fails below
        // instead of overriding the first.
        if (std::find(std::begin(known), std::end(known), arg) == std::end(known))
            return TParsed::Fail(fmt::format(
                "{} {:?}", arg.starts_with("-") ? "unknown option" : "unexpected argument", arg));
        const std::optional<std::string> value = OptionValue(args, i);
        if (!value)
            return TParsed::Fail(arg + " needs a value");
        if (!values.emplace(arg, *value).second)
            return TParsed::Fail(arg + " given twice");
    }
    // The mandatory options are checked only after every argument has been read, so an unknown
    // option is reported before a missing one.
    for (const char* required : {"--from", "--to", "--width", "--height", "--out"})
        if (!values.count(required))
            return TParsed::Fail(std::string(required) + " is missing");
    options.From = values["--from"];
    options.To = values["--to"];
    options.OutDir = values["--out"];
    // The lambda returns error text or nullopt and writes out only when the value is in range. For
    // example, "--width 0" gives: --width needs a whole number from 1 to 16384, not "0".
    const auto number = [&](const char* name, int32_t low, int32_t high,
                            int32_t& out) -> std::optional<std::string> {
        const auto value = WholeNumber(values[name]);
        if (!value || *value < low || *value > high)
            return fmt::format("{} needs a whole number from {} to {}, not {:?}", name, low, high,
                               values[name]);
        out = *value;
        return std::nullopt;
    };
    if (auto error = number("--width", 1, KMaxSide, options.Width))
        return TParsed::Fail(*error);
    if (auto error = number("--height", 1, KMaxSide, options.Height))
        return TParsed::Fail(*error);
    // --every is optional and may be at most 1 << 30; when it is absent, options keeps its own
    // default.
    if (values.count("--every"))
        if (auto error = number("--every", 1, 1 << 30, options.Every))
            return TParsed::Fail(*error);
    if (values.count("--bpp")) {
        const auto bpp = WholeNumber(values["--bpp"]);
        if (!bpp || (*bpp != 32 && *bpp != 24 && *bpp != 16 && *bpp != 15 && *bpp != 8))
            return TParsed::Fail(
                fmt::format("--bpp is one of 32, 24, 16, 15 and 8, not {:?}", values["--bpp"]));
        options.Bpp = *bpp;
    }
    if (values.count("--effect")) {
        const std::string& effect = values["--effect"];
        if (effect != "blend" && effect != "mask")
            return TParsed::Fail(fmt::format("--effect is blend or mask, not {:?}", effect));
        options.Effect = effect == "mask" ? TFramesEffect::Mask : TFramesEffect::Blend;
    }
    if (values.count("--item")) {
        if (values.count("--effect"))
            return TParsed::Fail("--item and --effect exclude each other");
        const std::string& item = values["--item"];
        if (item == "random") {
            options.Item = KRandomItem;
        } else {
            const auto index = WholeNumber(item);
            if (!index || *index < 0 || *index >= KCatalogueCount)
                return TParsed::Fail(
                    fmt::format("--item is a number from 0 to {} or random, not {:?}",
                                KCatalogueCount - 1, item));
            options.Item = *index;
        }
    }
    options.MaskPath = values["--mask"];
    // The mask transition is either --effect mask with no item or the catalogue item
    // KCatalogueMask. --mask is required for it and refused for every other effect.
    const bool maskTransition = options.Item == KNoItem ? options.Effect == TFramesEffect::Mask
                                                        : options.Item == KCatalogueMask;
    if (maskTransition && options.MaskPath.empty())
        return TParsed::Fail(
            options.Item == KNoItem
                ? std::string("the mask effect needs --mask FILE")
                : fmt::format("item {} is the mask transition: it needs --mask FILE",
                              KCatalogueMask));
    if (!maskTransition && !options.MaskPath.empty())
        return TParsed::Fail(
            fmt::format("--mask goes with --effect mask or --item {} only", KCatalogueMask));
    return options;
}

// Each catalogue item gets one line: its index padded to 2 columns, its class name padded to 22,
// then its settings.
std::string CatalogueListing() {
    std::string listing;
    const auto catalogue = PlayerCatalogue();
    for (size_t i = 0; i < catalogue.size(); ++i)
        listing += fmt::format("{:2}  {:<22}  {}\n", i, catalogue[i].ClassName,
                               CatalogueSettingsText(catalogue[i]));
    return listing;
}

int32_t PickItemAsThePlayerDoes() {
    // Registration seeds the process-wide generator from the clock, as the player's start-up does.
    RegisterTransitionEffects();
    return PickCatalogueItem(-1);
}

TResult<int32_t> WriteTransitionFrames(const TFramesOptions& options) {
    using TFrames = TResult<int32_t>;
    std::vector<std::string> inputs = {options.From, options.To};
    if (!options.MaskPath.empty())
        inputs.push_back(options.MaskPath);
    // The inputs and the folder are checked before any picture is loaded, so a refused folder
    // fails without work.
    if (TStatus checked = CheckInputsAndOutputs(
            inputs, TNumberedOutput::Replaced(options.OutDir, "transitionframes"));
        !checked)
        return TFrames::Fail(checked.Error());
    RegisterTransitionEffects();
    auto from = LoadFitted(options.From, options.Width, options.Height);
    if (!from)
        return TFrames::Fail(from.Error());
    auto to = LoadFitted(options.To, options.Width, options.Height);
    if (!to)
        return TFrames::Fail(to.Error());
    auto effect = MakeEffect(options);
    if (!options.MaskPath.empty()) {
        auto mask = LoadMask(options.MaskPath, options.Width, options.Height);
        if (!mask)
            return TFrames::Fail(mask.Error());
        // The parser lets --mask through only for the mask transition, which is what this cast
        // relies on; an empty mask is passed as null.
        static_cast<TBmpMaskTransition&>(*effect).SetMask(mask->Empty() ? nullptr : &*mask);
    }
    // The folder is opened only after every input has loaded, so a bad input fails before the
    // output folder is opened.
    TNumberedOutput out;
    if (TStatus opened = out.Open(options.OutDir, "transitionframes"); !opened)
        return TFrames::Fail(opened.Error());

    TScreenDeviceScope screen(FormatOfDepth(options.Bpp));
    ScreenPixelFormat(true);
    TMessageLoop loop;
    TFrameWriter writer(out, options.Every);
    TTEImage image(loop,
                   std::make_unique<TRecordingPresenter>(
                       [&](const TBitmap32& surface, const TRect&) { writer.Presented(surface); }));
    image.SetSize(options.Width, options.Height);
    image.SetColor(clBlack);
    image.SetPictureMode(fcpmCenterStretch);
    // PrepareTransition runs between the two SetPicture calls: the first picture is set and its
    // messages processed before it, and the second picture is set after it.
    if (!image.SetPicture(*from))
        return TFrames::Fail("no memory for the first picture");
    loop.ProcessMessages();
    if (!image.PrepareTransition(*effect, true))
        return TFrames::Fail("the transition cannot run");
    if (!image.SetPicture(*to))
        return TFrames::Fail("no memory for the second picture");
    bool ended = false;
    // The end of the transition stops recording and releases the wait loop below.
    effect->OnAfterTransition = [&](TTETransitionDevice*) {
        writer.Recording = false;
        ended = true;
    };
    // Recording starts only now, so the painting done during setup is not written as frames.
    writer.Recording = true;
    image.ExecuteTransition(false);
    // Waiting in steps of 100 ms lets a termination request be noticed while the transition runs.
    while (!ended && !TerminationRequested())
        loop.HandleMessage(std::chrono::milliseconds(100));
    if (!ended) {
        writer.Recording = false;
        // Waits for the frame being written, so that out can remove it with the others.
        image.AbortTransition();
    }
    // After an abort, Finish fails because of the stop. Keep is called only on success; the usage
    // states that a failed run removes what it wrote.
    auto frames = writer.Finish();
    ScreenPixelFormat(true);
    if (frames)
        out.Keep();
    return frames;
}

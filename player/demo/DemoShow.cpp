/*
 * Writes a demo show into a folder. Each scene gets a generated landscape PNG and a slide with a
 * background, the photo (with optional pan and zoom, rotation or grey filter) and a caption. A
 * generated WAV tune becomes the show's repeating music track. TStagedFiles writes every file
 * whole in a waiting place beside its target, and WriteDemoShow commits them only after all are
 * written and the stop callback has been asked a last time. The project is saved as UTF-16LE with
 * a byte-order mark and one element per line, next to mkshow.args, which lists the --project and
 * --add arguments with paths inside the folder.
 */
#include "player/demo/DemoShow.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <vector>

#include "core/imaging/pictures/PngWriter.h"
#include "core/model/BackgroundObject.h"
#include "core/model/ImageObject.h"
#include "core/model/SlideShow.h"
#include "core/model/TextObject.h"
#include "core/util/files/AtomicFile.h"
#include "core/util/files/Stream.h"
#include "core/util/text/Strings.h"
#include "platform/gr32/Bitmap32.h"

namespace {

// Every photo is 1200 by 900 pixels, and Landscape's fixed offsets for the sun and hills are laid
// out for this size.
constexpr int KPhotoWidth = 1200, KPhotoHeight = 900;
constexpr double KPi = 3.14159265358979323846;

// One enabled grey filter of the static stage, as a photo-effect string stores it.
constexpr const char* KGreyFilter =
    "&#60;?xml version=\"1.0\" encoding=\"UTF-16\"?&#62;&#60;Settings&#62;&#60;Effects&#62;"
    "&#60;TGrayScaleEffect&#62;&#60;E&#62;-1&#60;/E&#62;&#60;D&#62;0&#60;/D&#62;"
    "&#60;/TGrayScaleEffect&#62;&#60;/Effects&#62;&#60;/Settings&#62;";

// Colours are 0xAARRGGBB, as Mix reads them. Transition goes to SetEffectIndex, and the value 45
// also shortens the slide's effect delay to 300 in AddSlide. Zoom may be negative, as in the last
// scene.
struct TScene {
    const char* Caption;
    TColor32 SkyTop, SkyBottom, Sun, Hills, Ground;
    int Transition; // the transition to the next slide
    int Zoom;       // pan and zoom (0: none)
    int Rotate;     // degrees (0: none)
    bool Grey;      // a static photo filter
};

// WriteDemoShow uses these scenes in turn: slide i shows scene i % 6, and scene n's index is also
// its Landscape seed, which moves the sun and shifts the hills.
const TScene KScenes[] = {
    {"Morning on the lake", 0xFF3A6EA5, 0xFFF2C38B, 0xFFFFF1B0, 0xFF2F5D50, 0xFF3D7A9C, 0, 0, 0,
     false},
    {"Harbour at noon", 0xFF1E88E5, 0xFFBBDEFB, 0xFFFFFFFF, 0xFF8D6E63, 0xFF0D47A1, 21, 25, 0,
     false},
    {"The old mill", 0xFF607D8B, 0xFFCFD8DC, 0xFFFFFDE7, 0xFF5D4037, 0xFF7CB342, 41, 0, 0, true},
    {"Mountain pass", 0xFF283593, 0xFF9FA8DA, 0xFFFFE082, 0xFF37474F, 0xFFECEFF1, 4, 0, 8, false},
    {"Autumn fields", 0xFFE65100, 0xFFFFCC80, 0xFFFFF8E1, 0xFF6D4C41, 0xFFF9A825, 45, 0, 0, false},
    {"Evening lights", 0xFF1A1035, 0xFF7B1FA2, 0xFFFFAB91, 0xFF212121, 0xFF311B92, 16, -20, 0,
     false},
};

// Interpolates each colour channel linearly from a (t = 0) to b (t = 1), and always returns an
// opaque colour.
TColor32 Mix(TColor32 a, TColor32 b, double t) {
    const auto channel = [&](int shift) {
        const double va = (a >> shift) & 0xFF, vb = (b >> shift) & 0xFF;
        // Adding 0.5 before truncation rounds to the nearest value: with va = 0x00, vb = 0xFF and
        // t = 0.5 this gives 128.
        return TColor32(va + (vb - va) * t + 0.5) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// A made-up landscape: a sky gradient, a sun, two ranges of hills and the ground.
TBitmap32 Landscape(const TScene& scene, int seed) {
    TBitmap32 photo;
    // If the bitmap cannot be sized, it is returned as it is, unpainted.
    if (!photo.SetSize(KPhotoWidth, KPhotoHeight))
        return photo;
    // The horizon is at 900 * 3 / 5 = 540.
    const int horizon = KPhotoHeight * 3 / 5;
    // Each row is filled in one colour. The sky runs from SkyTop at y = 0 toward SkyBottom at the
    // horizon. Below it, the ground darkens toward black, reaching 0.4 * 359 / 360 ≈ 40% on the
    // last row.
    for (int y = 0; y < KPhotoHeight; ++y)
        photo.FillRect({0, y, KPhotoWidth, y + 1},
                       y < horizon ? Mix(scene.SkyTop, scene.SkyBottom, double(y) / horizon)
                                   : Mix(scene.Ground, 0xFF000000,
                                         0.4 * (y - horizon) / (KPhotoHeight - horizon)));
    // Seeds 0 to 5 put the sun's centre at x = 300 to 900 and y = 320, so its 70-pixel radius
    // stays inside the 1200-pixel width.
    const int sunX = 300 + seed * 120, sunY = horizon - 220, radius = 70;
    for (int y = sunY - radius; y <= sunY + radius; ++y) {
        // This is the half-width of the disc's chord on row y: 70 at the centre row and 0 at the
        // top and bottom rows.
        const int half = int(std::sqrt(double(radius * radius - (y - sunY) * (y - sunY))));
        photo.FillRect({sunX - half, y, sunX + half, y + 1}, scene.Sun);
    }
    // The far range (range 0) is lightened 45% toward SkyBottom and drawn first, so the near range
    // paints over it where they overlap.
    for (int range = 0; range < 2; ++range) {
        const TColor32 colour = Mix(scene.Hills, scene.SkyBottom, range == 0 ? 0.45 : 0.0);
        for (int x = 0; x < KPhotoWidth; ++x) {
            // The far range uses a wavelength of 520 pixels and the near range 380. The seed
            // shifts the phase by 97 pixels per scene.
            const double wave =
                std::sin((x + seed * 97 + range * 211) * 2 * KPi / (520 - range * 140));
            // Peaks rise up to 70 pixels above horizon - 60 for the far range, and up to 50 pixels
            // above horizon - 20 for the near one. The near range's columns reach 20 pixels below
            // the horizon.
            const int top = horizon - 60 + range * 40 - int(wave * (70 - range * 20));
            photo.FillRect({x, top, x + 1, horizon + range * 20}, colour);
        }
    }
    return photo;
}

// Drops alpha and swaps red and blue, for example 0xFF123456 becomes 0x00563412.
int32_t StoredColor(TColor32 color) {
    return int32_t(color & 0xFF) << 16 | int32_t(color & 0xFF00) | int32_t(color >> 16 & 0xFF);
}

// Adds a slide with three objects in this order: a background fill, the stretched photo and the
// caption.
void AddSlide(TSlideShow& show, const TScene& scene, const std::string& photo) {
    auto slide = std::make_unique<TSlide>(&show);
    slide->SetEffectIndex(scene.Transition);
    slide->TimeDelay = 3000;
    // Only transition 45 gets the short effect delay of 300; every other transition gets 1200.
    slide->EffectDelay = scene.Transition == 45 ? 300 : 1200;
    auto fill = std::make_unique<TBackgroundObject>();
    // The background is SkyTop taken 60% toward black, in the byte order StoredColor gives.
    fill->FillColor1 = StoredColor(Mix(scene.SkyTop, 0xFF000000, 0.6));
    slide->AddObject(std::move(fill));
    auto image = std::make_unique<TImageObject>();
    image->FileName = photo;
    image->Stretch = true;
    TEffectsObject& effects = image->EffectsObject();
    // Every image is marked non-default, whether or not any effect is enabled below.
    effects.IsDefault = false;
    if (scene.Zoom != 0) {
        effects.PanZoomEnabled = true;
        effects.ZoomValue = scene.Zoom;
        // The horizontal pan is set only together with the zoom.
        effects.PanValueX = 5;
    }
    if (scene.Rotate != 0) {
        effects.RotateEnabled = true;
        effects.RotateValue = scene.Rotate;
    }
    // The grey filter is stored as the photo-effect string and replaces any earlier value.
    if (scene.Grey)
        effects.EffectsValues = KGreyFilter;
    slide->AddObject(std::move(image));
    auto caption = std::make_unique<TTextObject>();
    caption->Text = scene.Caption;
    caption->FontName = "Liberation Sans";
    caption->FontBold = true;
    // The caption is a band 1600 wide from the left edge, 80 high at top 760, with its text
    // centred and shadowed.
    caption->Height = 80;
    caption->Left = 0;
    caption->Top = 760;
    caption->Width = 1600;
    caption->AlignHorz = aCenter;
    caption->Color2 = 0xFFFFFFFF;
    caption->Shadow = true;
    slide->AddObject(std::move(caption));
    slide->ThemeEnabled = false;
    show.AddSlide(std::move(slide), false);
}

// A four-second arpeggio, 16-bit mono PCM.
std::vector<uint8_t> Tune() {
    // Each of the 8 notes lasts rate / 2 = 11025 samples, or half a second, which gives 4 seconds
    // and 88200 samples in all.
    constexpr int rate = 22050;
    const double notes[] = {261.63, 329.63, 392.00, 523.25, 392.00, 329.63, 293.66, 392.00};
    const int perNote = rate / 2;
    std::vector<int16_t> samples;
    for (const double f : notes)
        for (int i = 0; i < perNote; ++i) {
            const double t = double(i) / rate;
            // The envelope rises linearly over the first 200 samples, about 9 ms, and then decays
            // as e^(-3t).
            const double envelope = std::exp(-3.0 * t) * std::min(1.0, i / 200.0);
            // Adds the octave above (4π f) at 30% of the fundamental's level.
            const double v = std::sin(2 * KPi * f * t) + 0.3 * std::sin(4 * KPi * f * t);
            // |v| is at most 1.3, so a sample stays within ±11700 and fits in int16_t.
            samples.push_back(int16_t(9000 * envelope * v));
        }
    // Both helpers append little-endian integers, as the WAV header needs.
    const auto u32 = [](std::vector<uint8_t>& b, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    const auto u16 = [](std::vector<uint8_t>& b, uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F'};
    // The data size is 88200 samples × 2 bytes = 176400.
    const uint32_t data = uint32_t(samples.size() * 2);
    // The RIFF size counts everything after its own 8 header bytes: the 36 remaining header bytes
    // plus the data.
    u32(wav, 36 + data);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // These fields are a 16-byte fmt chunk, format 1 (PCM), one channel, 22050 Hz, a byte rate of
    // rate × 2 and a block align of 2 (16-bit mono), and 16 bits per sample.
    u32(wav, 16);
    u16(wav, 1);
    u16(wav, 1);
    u32(wav, rate);
    u32(wav, rate * 2);
    u16(wav, 2);
    u16(wav, 16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    u32(wav, data);
    for (const int16_t s : samples)
        u16(wav, uint16_t(s));
    return wav;
}

// The show's files, each written whole beside its place in Folder before any of them takes it,
// so that a run that fails or is stopped half-way keeps what the folder held. A new file gets
// 0666 less the umask, as any other program's new files do.
class TStagedFiles {
  public:
    explicit TStagedFiles(std::string Folder) : FFolder(std::move(Folder)) {}

    // The file Name (relative to the folder) with the bytes; gives where they wait until Commit.
    TResult<std::string> Add(const std::string& Name, const void* Bytes, size_t Size) {
        using TStaged = TResult<std::string>;
        // Name is joined to the folder, so it may contain subfolders such as photos/.
        const std::string path = (std::filesystem::path(FFolder) / Name).string();
        auto file = std::make_unique<TAtomicFile>();
        // errno is cleared before Open, so any value it holds afterwards comes from this attempt.
        errno = 0;
        if (TStatus opened = file->Open(path); !opened)
            return TStaged::Fail(
                fmt::format("cannot write {:?}: {}", path, WriteFailureReason(path, opened)));
        // On failure the file is not kept in FFiles, and its TAtomicFile is destroyed on return.
        if (!file->Stream().WriteExact(Bytes, Size))
            return TStaged::Fail(
                fmt::format("cannot write {:?}: the file could not be written", path));
        // The stream's path is where the bytes wait until Commit. WriteDemoShow gives this path to
        // the model for the tune, because the final file does not exist yet.
        std::string staged = static_cast<TFileStream&>(file->Stream()).Path();
        FFiles.push_back(std::move(file));
        return staged;
    }
    TStatus AddPng(const std::string& Name, const TBitmap32& Picture) {
        const TEncodeResult encoded = EncodePng(Picture);
        // Encoding errors name the file by its Name relative to the folder, not by its full path.
        if (!encoded.Ok())
            return TStatus::Fail(fmt::format("cannot write {:?}: {}", Name, encoded.Error));
        return Status(Add(Name, encoded.Bytes.data(), encoded.Bytes.size()));
    }
    TStatus Commit() {
        // Files are committed in the order they were added. The loop returns at the first failure,
        // and files after it stay uncommitted.
        for (const auto& file : FFiles)
            if (TStatus committed = file->Commit(); !committed)
                return TStatus::Fail("cannot write " + committed.Error());
        return {};
    }
    // Keeps only success or the error, dropping the staged path.
    static TStatus Status(const TResult<std::string>& Staged) {
        return Staged ? TStatus() : TStatus::Fail(Staged.Error());
    }

  private:
    // This is the base path that every Name in Add is joined to.
    std::string FFolder;
    std::vector<std::unique_ptr<TAtomicFile>> FFiles; // removed when not committed
};

// The project to start from, with a line break between every two tags, so a person reads and
// edits it an element a line. The reader passes over the blank texts this makes; a text holds
// no "><", its brackets being escaped.
std::string OneElementALine(const std::string& Text) {
    std::string lines;
    // The reserve allows about one eighth extra for the added line breaks.
    lines.reserve(Text.size() + Text.size() / 8);
    for (size_t i = 0; i < Text.size(); ++i) {
        lines += Text[i];
        // A break goes between each "><", so "<a><b/></a>" becomes "<a>\r\n<b/>\r\n</a>".
        if (Text[i] == '>' && i + 1 < Text.size() && Text[i + 1] == '<')
            lines += "\r\n";
    }
    return lines;
}

} // namespace

TStatus WriteDemoShow(const std::string& Folder, int SlideCount,
                      const std::function<bool()>& Stopped) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Both subfolders are made before anything is staged, and they stay when the run later fails
    // or is stopped.
    fs::create_directories(fs::path(Folder) / "photos", error);
    fs::create_directories(fs::path(Folder) / "music", error);
    if (error)
        return TStatus::Fail(fmt::format("cannot make {:?}: {}", Folder, error.message()));
    // Without a callback, the run never counts as stopped.
    const auto stopped = [&Stopped] {
        return Stopped && Stopped() ? TStatus::Fail("stopped") : TStatus();
    };
    TStagedFiles files(Folder);
    std::vector<std::string> args;
    TSlideShow show;
    show.SetScreenProportion(sp16_9);
    show.WindowTitle = "reelrunner demo";
    show.RepeatMusic = true;
    show.FaderEnabled = true;
    show.FaderIn = 500;
    show.FaderOut = 500;
    TStatus status;
    // The loop ends at the first failed status.
    for (int i = 0; i < SlideCount && status; ++i) {
        const int scene = i % int(std::size(KScenes));
        const std::string photo = fmt::format("photos/scene{}.png", scene + 1);
        // This holds only for the first six slides. Each photo is therefore written and listed
        // once, and later slides reuse it, so slide 7 shows scenes/scene1.png again.
        if (i == scene) {
            // The stop callback is asked before each photo is generated.
            if (status = stopped(); status)
                status = files.AddPng(photo, Landscape(KScenes[scene], scene));
            args.push_back("--add");
            args.push_back(photo + "=" + photo);
        }
        AddSlide(show, KScenes[scene], photo);
    }
    // The project names its media relative to its folder.
    const std::string tune = "music/tune.wav";
    const std::vector<uint8_t> wav = Tune();
    if (status) {
        const TResult<std::string> staged = files.Add(tune, wav.data(), wav.size());
        status = TStagedFiles::Status(staged);
        // The model takes a track only from a file that exists: the tune where it waits.
        TSoundParams track{status ? staged.Value() : tune, 4000, 0, 4000};
        // A nonzero result from AddTrack means the track was not added.
        if (status && show.AddTrack(&track) != 0)
            status = TStatus::Fail("the tune cannot be added to the project");
    }
    if (status) {
        // After the track is added, its name is changed back to the folder-relative name, so the
        // saved project names music/tune.wav rather than the waiting place.
        show.GetTrack(0)->Params.FileName = tune;
        args.push_back("--add");
        args.push_back(tune + "=" + tune);
        // The bytes FF FE mark the file as UTF-16LE. Each code unit below is then appended low
        // byte first.
        std::vector<uint8_t> project = {0xFF, 0xFE};
        for (const char16_t unit :
             Utf8ToUtf16(OneElementALine(show.SaveToText("", smxFileProject))))
            project.insert(project.end(), {uint8_t(unit), uint8_t(unit >> 8)});
        status = TStagedFiles::Status(files.Add("project.xml", project.data(), project.size()));
    }
    // For example, the pair "photos/scene1.png=photos/scene1.png" becomes the line "--add"
    // followed by "photos/scene1.png=<Folder>/photos/scene1.png".
    std::string lines = "--project\n" + (fs::path(Folder) / "project.xml").string() + "\n";
    // Stepping by 2 reads args as "--add" and value pairs, the way the loop above pushed them.
    for (std::size_t i = 0; i < args.size(); i += 2)
        lines += args[i] + "\n" + args[i + 1].substr(0, args[i + 1].find('=') + 1) +
                 (fs::path(Folder) / args[i + 1].substr(args[i + 1].find('=') + 1)).string() + "\n";
    if (status)
        status = TStagedFiles::Status(files.Add("mkshow.args", lines.data(), lines.size()));
    // Stopped is asked once more after everything is staged, so a stop at that point still adds no
    // file.
    if (status)
        status = stopped();
    if (status)
        status = files.Commit();
    return status;
}

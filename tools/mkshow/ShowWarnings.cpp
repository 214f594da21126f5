#include "tools/mkshow/ShowWarnings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "core/imaging/pictures/TransitionMask.h"
#include "core/model/Slide.h"
#include "core/model/SlideShow.h"
#include "core/model/SoundObject.h"
#include "core/model/TransitionTables.h"
#include "core/util/basics/Result.h"
#include "core/util/files/Stream.h"
#include "core/util/text/Strings.h"
#include "core/util/text/TextFile.h"
#include "platform/bass/BassApi.h"
#include "platform/bass/FFmpegDecoder.h"
#include "platform/imageio/PictureDecoder.h"
#include "tools/common/ToolCommon.h"

namespace {

constexpr std::string_view KCDataOpen = "<![CDATA[";
constexpr size_t KShownTag = 60; // characters of a long tag a warning quotes

// A tag as a warning shows it, on one line.
std::string Quoted(std::string_view tag) {
    if (tag.size() <= KShownTag)
        return fmt::format("<{}>", OneLine(tag));
    return fmt::format("<{}...>", OneLine(tag.substr(0, KShownTag)));
}

// Walks the decoded text by the reader's rules (a tag from "<" to the next ">", CDATA sections
// in texts) and keeps the names of the well-formed elements open, so that a finding can say
// where it lies.
class TMarkupScan {
  public:
    explicit TMarkupScan(std::string_view text) : FText(text) {}

    std::vector<std::string> Run() {
        size_t pos = 0;
        while (pos < FText.size()) {
            const size_t open = FText.find('<', pos);
            if (open != pos)
                CheckText(pos, std::min(open, FText.size()));
            if (open == std::string_view::npos)
                break;
            if (SameText(FText.substr(open, KCDataOpen.size()), KCDataOpen)) {
                const size_t end = FText.find("]]>", open);
                pos = end == std::string_view::npos ? open + 2 : end + 3;
                continue;
            }
            const size_t close = FText.find('>', open + 1);
            if (close == std::string_view::npos)
                break;
            Tag(open, FText.substr(open + 1, close - open - 1));
            pos = close + 1;
        }
        return std::move(FFound);
    }

  private:
    std::string Where() const {
        return FOpen.empty() ? "before the first element" : "in " + Quoted(FOpen.back());
    }
    int LineOf(size_t at) const {
        return 1 + static_cast<int>(std::count(FText.begin(), FText.begin() + at, '\n'));
    }
    void Say(size_t at, const std::string& what) {
        FFound.push_back(fmt::format("line {}: {}", LineOf(at), what));
    }

    void Tag(size_t at, std::string_view tag) {
        if (TrimView(tag).empty() || tag.starts_with("?xml"))
            return;
        constexpr std::string_view swallows =
            "is read as an element named by the whole tag, which takes in everything after it";
        if (tag.starts_with("!--")) {
            Say(at, fmt::format("the comment {} {} {}", Quoted(tag), Where(), swallows));
            return;
        }
        if (tag.starts_with("?")) {
            Say(at,
                fmt::format("the processing instruction {} {} {}", Quoted(tag), Where(), swallows));
            return;
        }
        if (tag.starts_with("/")) {
            if (!FOpen.empty() && tag.substr(1) == FOpen.back())
                FOpen.pop_back();
            return;
        }
        const size_t space = tag.find_first_of(" \t\r\n");
        if (space != std::string_view::npos && tag.find('=', space) != std::string_view::npos) {
            const std::string name(tag.substr(0, space));
            Say(at,
                fmt::format("{} {} has an attribute, so it {}", Quoted(tag), Where(), swallows));
            FOpen.push_back(name);
            return;
        }
        if (tag.ends_with("/")) {
            Say(at, fmt::format("the empty-element tag {} {} {}", Quoted(tag), Where(), swallows));
            return;
        }
        FOpen.push_back(std::string(tag));
    }

    void CheckText(size_t from, size_t to) {
        for (size_t at = FText.find('&', from); at < to; at = FText.find('&', at + 1)) {
            const size_t end = FText.find(';', at);
            if (end >= to || end - at < 2 || end - at > 12)
                continue;
            const std::string_view entity = FText.substr(at, end - at + 1);
            const bool named = std::all_of(entity.begin() + 1, entity.end() - 1, [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '#';
            });
            if (!named || entity == "&lt;" || entity == "&gt;" || ReadLater(entity))
                continue;
            Say(at, fmt::format("the entity {} {} stays as written: the project reader decodes "
                                "only &lt; and &gt;",
                                entity, Where()));
        }
    }

    // The photo-effect string (<Eff>) is read once more, by the effects chain, which turns
    // every "&#60;" and "&#62;" in it into the angle brackets of its own settings document.
    bool ReadLater(std::string_view entity) const {
        return !FOpen.empty() && FOpen.back() == "Eff" && (entity == "&#60;" || entity == "&#62;");
    }

    std::string_view FText;
    std::vector<std::string> FOpen;
    std::vector<std::string> FFound;
};

// Why the audio engine refuses a file, for a line that names the file.
std::string EngineRefusal(int32_t error) {
    switch (error) {
    case BassErrorFileOpen:
        return "it cannot be read";
    case BassErrorFileFormat:
    case BassErrorCodec:
        return "it is no music the player decodes";
    default:
        return fmt::format("the audio engine's error {}", error);
    }
}

// The track's length in ms as the player's audio engine finds it, the file offered to the
// engine's own decoders and then to its WMA plug-in's as the engine offers it; none when the
// file gives no length.
TResult<std::optional<int64_t>> EngineLengthMs(const std::string& path) {
    using TLength = TResult<std::optional<int64_t>>;
    // FFmpeg's own lines are no business of mkshow's user: the warning says what matters.
    TFFmpegDecoder::OwnLog(true);
    constexpr int32_t mixRate = 44100;
    int32_t firstError = BassOk;
    for (const auto family : {TFFmpegDecoder::TFamily::Engine, TFFmpegDecoder::TFamily::Wma}) {
        const TAudioDecoderTable* table = TFFmpegDecoder::Table(family);
        TAudioStreamInfo info;
        int32_t error = BassOk;
        if (void* decoder = table->Open(path.c_str(), mixRate, &info, &error)) {
            table->Close(decoder);
            if (info.Frames < 0 || info.SampleRate <= 0)
                return TLength(std::nullopt);
            return TLength(std::llround(static_cast<double>(info.Frames) * 1000.0 /
                                        static_cast<double>(info.SampleRate)));
        }
        if (firstError == BassOk)
            firstError = error;
        if (error != BassErrorFileFormat && error != BassErrorCodec)
            break;
    }
    return TLength::Fail(EngineRefusal(firstError));
}

void TrackWarnings(const TSlideShow& show, const TShowOptions& options,
                   const std::map<std::string, std::string>& sources,
                   std::vector<std::string>& warnings) {
    for (int i = 0; i < show.CountTracks(); ++i) {
        const TSoundParams& track = show.GetTrack(i)->Params;
        const std::string which = fmt::format("track {} ({:?})", i + 1, track.FileName);
        if (track.CutEnd <= track.CutBegin) {
            if (track.Duration <= 0 && track.CutEnd == track.Duration)
                warnings.push_back(fmt::format("{} has no Duration: it stays silent", which));
            else
                warnings.push_back(
                    fmt::format("{} has CutBegin {}, which is not before its CutEnd {}: it stays "
                                "silent",
                                which, track.CutBegin, track.CutEnd));
            continue;
        }
        const auto source = sources.find(LowerCase(track.FileName));
        if (source == sources.end())
            continue;
        const auto length = EngineLengthMs(options.ReadPath(source->second));
        if (!length) {
            warnings.push_back(
                fmt::format("{}: the player cannot play {:?} ({}), so the music ends "
                            "there until the show starts again",
                            which, source->second, length.Error()));
            continue;
        }
        const std::optional<int64_t> found = length.Value();
        if (found && track.Duration > 0 && std::llabs(track.Duration - *found) > KDurationSlackMs)
            warnings.push_back(fmt::format("{} has the Duration {} ms, but the player's audio "
                                           "engine finds it {} ms long: write <Duration>{}"
                                           "</Duration>, and <CutBegin> and <CutEnd> to play a "
                                           "part of it",
                                           which, track.Duration, *found, *found));
    }
}

// The lower-cased names the show plays as music.
std::set<std::string> MusicNames(const TSlideShow& show) {
    std::set<std::string> music;
    for (int i = 0; i < show.CountTracks(); ++i)
        music.insert(LowerCase(show.GetTrack(i)->Params.FileName));
    for (int i = 0; i < show.CountSlides(); ++i) {
        const TSlide& slide = *show.GetSlide(i);
        for (int j = 0; j < slide.GetCountObjects(); ++j)
            if (const auto* sound = dynamic_cast<const TSoundObject*>(slide.GetObject(j)))
                music.insert(LowerCase(sound->Params.FileName));
    }
    return music;
}

// The player decodes a photo for the screen it plays on, and what a picture may take depends on
// that scale. The sizes screens use are checked by the decoder's own checks alone: a picture that
// passes them comes to the point where its memory would be taken, and is called off there. Only
// for a picture that decodes: the reason a screen refuses it, naming the screen, or nothing.
std::string RefusedOnAScreen(const std::vector<uint8_t>& bytes) {
    static constexpr struct { int32_t Width, Height; } screens[] = {{1920, 1080}, {3840, 2160}};
    for (const auto& screen : screens) {
        bool passed = false;
        TDecodeRequest request;
        request.MaxWidth = screen.Width, request.MaxHeight = screen.Height;
        request.Admit = [&passed](int64_t) {
            passed = true;
            return false;
        };
        const TDecodeResult checked = DecodePicture(bytes, request);
        if (!passed)
            return fmt::format("is too large for the player on a screen of {} x {} ({})",
                               screen.Width, screen.Height, checked.Error);
    }
    return {};
}

// The lower-cased names of the masks the show's mask transitions use, each with the first slide
// (counted from 1) that uses it.
std::map<std::string, int> MaskNames(const TSlideShow& show) {
    std::map<std::string, int> masks;
    for (int i = 0; i < show.CountSlides(); ++i) {
        const TSlide& slide = *show.GetSlide(i);
        if (slide.EffectIndex() == KMaskTransition && slide.EffectMask != -1 &&
            !slide.MaskFileName().empty())
            masks.emplace(LowerCase(slide.MaskFileName()), i + 1);
    }
    return masks;
}

// A mask the player refuses on a screen of the least size its budget counts: the slide leaves by
// a cut there, and on any smaller screen.
void MaskWarning(const std::string& stored, const std::string& path, int slide,
                 const std::vector<uint8_t>& bytes, std::vector<std::string>& warnings) {
    std::string why;
    if (int64_t(bytes.size()) > KMaxMaskFileBytes) {
        why = fmt::format("its file is larger than {} MB", KMaxMaskFileBytes >> 20);
    } else {
        // Decoded as the player decodes it alone: a mask whose data ends early is known only
        // once it is read to its end.
        TGrayBitmap mask;
        why = LoadTransitionMask(TMemoryStream(bytes), mask, {});
    }
    if (!why.empty())
        warnings.push_back(fmt::format("the transition mask {:?} ({:?}) of slide {} is refused by "
                                       "the player on a screen of {} x {} ({}): the slide leaves "
                                       "by a cut",
                                       stored, path, slide, KLeastMaskScreen.X, KLeastMaskScreen.Y,
                                       why));
}

} // namespace

std::vector<std::string> ProjectMarkupWarnings(std::span<const uint8_t> projectBytes) {
    const std::string text = DecodeTextLines(projectBytes);
    return TMarkupScan(text).Run();
}

std::vector<std::string> PlaybackWarnings(const TSlideShow& show, const TShowOptions& options,
                                          const std::set<std::string>& used) {
    std::vector<std::string> warnings;
    if (!show.ScreenProportion().IsValid())
        warnings.push_back("<ScreenProportion> in <Settings> is none of 0 to 5: the show plays "
                           "as 4:3");
    std::map<std::string, std::string> sources;
    for (const auto& [stored, path] : options.Extra)
        sources.emplace(LowerCase(stored), path);
    TrackWarnings(show, options, sources, warnings);
    const std::set<std::string> music = MusicNames(show);
    const std::map<std::string, int> masks = MaskNames(show);
    for (const auto& [stored, path] : options.Extra) {
        const std::string name = LowerCase(stored);
        if (!used.contains(name) || music.contains(name))
            continue;
        auto bytes = ReadWholeFile(options.ReadPath(path));
        if (!bytes)
            continue; // the container writer names it
        if (const auto mask = masks.find(name); mask != masks.end()) {
            MaskWarning(stored, path, mask->second, *bytes, warnings);
            continue;
        }
        TDecodeRequest request;
        request.MaxWidth = request.MaxHeight = 1; // a JPEG at its smallest scale
        const TDecodeResult decoded = DecodePicture(*bytes, request);
        if (!decoded.Ok())
            warnings.push_back(fmt::format("{:?} ({:?}) is no picture the player decodes ({}): it "
                                           "shows as the \"cannot be opened\" card",
                                           stored, path, decoded.Error));
        else if (const std::string refused = RefusedOnAScreen(*bytes); !refused.empty())
            warnings.push_back(
                fmt::format("{:?} ({:?}) {}: it shows as the \"cannot be opened\" card "
                            "there",
                            stored, path, refused));
    }
    return warnings;
}

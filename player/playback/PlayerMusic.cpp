#include "player/playback/PlayerMusic.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fmt/format.h>

#include "core/model/FileArchive.h"
#include "core/model/SlideShow.h"
#include "core/util/basics/Random.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/PathUtils.h"
#include "core/util/files/Stream.h"
#include "core/util/files/TempManager.h"
#include "core/util/language/BuiltinTexts.h"
#include "core/util/language/MessageBox.h"
#include "core/util/process/TerminationSignals.h"
#include "player/playback/IMusicComponent.h"

namespace {

// A slide's share of the show clock as the music counts it: every value that is not positive
// stands for the show's default.
std::int64_t SlideTime(const TSlideShow& Show, const TSlide& Slide) {
    return (Slide.TimeDelay > 0 ? Slide.TimeDelay : Show.DefaultInterval) +
           (Slide.EffectDelay > 0 ? Slide.EffectDelay : Show.DefaultEffectInterval);
}

} // namespace

TPlayerMusic::TPlayerMusic(const TSlideShow& Show, const TFileArchive& Archive,
                           IMusicComponent& Component)
    : FShow(Show), FArchive(Archive), FComponent(Component) {}

void TPlayerMusic::BuildTracksList() {
    IndexTrack = 0;
    FTracks.Build(FShow, GlobalRandom());
}

void TPlayerMusic::StartMusic(const std::vector<const TSlide*>& ListSlides, int StartPosition,
                              bool PreviewMode) {
    FPlaying = false;
    if (FTracks.Empty())
        return;
    std::int64_t t = 0;
    for (int i = 0; i < StartPosition && i < int(ListSlides.size()); ++i)
        t += SlideTime(FShow, *ListSlides[std::size_t(i)]);
    const auto start = FTracks.StartAt(t);
    if (!start)
        return;
    const auto cut = FTracks.CutRange(start->Index, FShow, PreviewMode);
    if (!cut)
        return;
    IndexTrack = start->Index;
    if (t > 0)
        FComponent.SetVolume(100);
    try {
        if (!OpenTrack(IndexTrack, *cut))
            return;
        FComponent.SetPosition(start->Offset);
        FPlaying = true;
    } catch (const std::exception& e) {
        fmt::print(stderr, "music: {}\n", e.what());
    }
}

void TPlayerMusic::PlayedOut() {
    IndexTrack = FShow.CountTracks();
}

void TPlayerMusic::OnEndTrack(bool FromComponent, bool PreviewMode) {
    // An end that reaches us after the stop belongs to music that is over: going on from it would
    // start a track nobody stops.
    if (FromComponent && !FPlaying)
        return;
    CloseTrack();
    FPlaying = false;
    if (!FromComponent)
        return;
    ++IndexTrack;
    auto cut = IndexTrack < FTracks.Count() ? FTracks.CutRange(IndexTrack, FShow, PreviewMode)
                                            : std::nullopt;
    if (!cut) {
        if ((FShow.RepeatMusic || FShow.BeginPlayMusic) && FShow.EventEndShow != eesConfirmUser &&
            !FTracks.Empty())
            cut = FTracks.CutRange(0, FShow, PreviewMode);
        if (!cut)
            return;
        IndexTrack = 0;
    }
    try {
        if (!OpenTrack(IndexTrack, *cut))
            return;
        FComponent.SetPosition(cut->Begin);
        FComponent.Play();
        FPlaying = true;
    } catch (const std::exception& e) {
        ShowMessageBox(fmt::format("{}\r\n({})", BuiltinText(kTextCannotOpenMusic), e.what()),
                       mbIconError);
    }
}

namespace {

// A file being written that keeps why a write fell short: the system's reason is gone by the
// time the copy reports that it failed.
class TWriteWatch final : public TStream {
  public:
    explicit TWriteWatch(TFileStream& File) : FFile(File) {}
    int64_t Size() const override { return FFile.Size(); }
    size_t ReadAt(int64_t offset, void* buffer, size_t count) const override {
        return FFile.ReadAt(offset, buffer, count);
    }
    // 0 while every write went through.
    int Error() const { return FError; }

  protected:
    size_t WriteAt(int64_t offset, const void* buffer, size_t count) override {
        FFile.Seek(offset);
        errno = 0;
        const size_t written = FFile.Write(buffer, count);
        if (written != count && FError == 0)
            FError = errno != 0 ? errno : EIO;
        return written;
    }

  private:
    TFileStream& FFile;
    int FError = 0;
};

} // namespace

TResult<std::string> TPlayerMusic::WriteTrackFile(int Index) const {
    using TWritten = TResult<std::string>;
    const std::string& stored = FTracks[Index].Track->Params.FileName;
    // Without the private folder there is no place for the file: a name in no folder would land
    // in the working folder, a file of the user's perhaps.
    const std::string folder = GetTempFolder();
    if (folder.empty())
        return TWritten::Fail(
            fmt::format("no temporary copy of {:?} can be made: there is no usable temporary "
                        "folder: {}",
                        stored, TempFolderError()));
    const std::string path =
        UniqueFileName(folder, "Audio", SafeExtension(StoredExtension(stored)));
    if (path.empty())
        return TWritten::Fail(fmt::format(
            "no temporary copy of {:?} can be made: no free name in {:?}", stored, folder));
    // Straight into the file, in pieces: a track may be larger than the memory it should take.
    auto file = TFileStream::Open(path, TFileStream::TMode::CreateExclusive);
    if (!file)
        return TWritten::Fail(
            fmt::format("no temporary copy of {:?} can be made: {}", stored, file.Error()));
    TWriteWatch copy(**file);
    const bool copied = FArchive.GetFileToStream(stored, copy);
    file->reset();
    if (copied)
        return path;
    std::remove(path.c_str());
    if (copy.Error() != 0)
        return TWritten::Fail(fmt::format("the temporary copy of {:?} in {:?} could not be "
                                          "written: {}",
                                          stored, folder, std::strerror(copy.Error())));
    return TWritten::Fail("");
}

bool TPlayerMusic::OpenTrack(int Index, const TTrackList::TCut& Cut) {
    const TResult<std::string> file = WriteTrackFile(Index);
    if (file) {
        FComponent.SetFaders(FShow.FaderIn, FShow.FaderOut);
        FComponent.SetFileName(file.Value());
        FComponent.SetRange(Cut.Begin, Cut.End);
        FComponent.Open();
        if (FComponent.IsOpen())
            return true;
        CloseTrack();
    }
    // A termination signal stops the writing: the end asked for, not a track that fails.
    if (TerminationRequested())
        return false;
    // A copy that could not be written says nothing of the track itself.
    if (!file && !file.Error().empty())
        fmt::print(stderr, "music: {}; the show goes on without music\n", file.Error());
    else
        fmt::print(stderr, "music: {:?} cannot be played; the show goes on without music\n",
                   FTracks[Index].Track->Params.FileName);
    return false;
}

void TPlayerMusic::CloseTrack() {
    const std::string open = FComponent.FileName();
    if (open.empty())
        return;
    FComponent.Close();
    if (FileExists(open))
        std::remove(open.c_str());
    FComponent.SetFileName("");
}

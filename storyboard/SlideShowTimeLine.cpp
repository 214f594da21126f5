/*
 * Mirrors a slide show into a storyboard control as the show's observer. Slide events are passed
 * on at the same index, so frame i stays the frame of slide i. FillFrame rebuilds a frame from its
 * slide, and track events update the track list in the same way. ProjectLoaded rebuilds
 * everything, and SlideOrder reads the slides back through each frame's DataPointer.
 */
#include "storyboard/SlideShowTimeLine.h"

#include "core/model/SlideShow.h"
#include "core/util/process/TerminationSignals.h"
#include "storyboard/StoryBoardBlock.h"
#include "storyboard/TimeLine.h"

namespace {

// The thumbnail ratio of each screen proportion, in the order of TScreenProportion.
constexpr TPoint KRatios[] = {{4, 3}, {5, 4}, {16, 9}, {16, 10}, {15, 9}, {15, 10}};

} // namespace

TSlideShowTimeLine::TSlideShowTimeLine(TSlideShow& Show, TTimeLine& TimeLine)
    : FShow(Show), FTimeLine(TimeLine) {
    Show.SetTimeLine(this);
    ProjectLoaded();
}

TSlideShowTimeLine::~TSlideShowTimeLine() {
    // Another link may have taken the observer place since; that link is left in place.
    if (FShow.TimeLine() == this)
        FShow.SetTimeLine(nullptr);
}

void TSlideShowTimeLine::FillDetails(TFrame& Frame, const TSlide& slide) const {
    // -1 marks a slide without a mask. A mask transition shows group 2 with the mask as its index;
    // any other shows group 1, or 3 for two passes.
    if (slide.EffectMask != -1) {
        Frame.EffectGroup = 2;
        Frame.EffectIndex = slide.EffectMask;
    } else {
        Frame.EffectGroup = slide.Effect2Passes ? 3 : 1;
        Frame.EffectIndex = slide.EffectIndex();
    }
    // Times of 0 or less fall back to the show's defaults.
    Frame.EffectDuration = slide.EffectDelay > 0 ? slide.EffectDelay : FShow.DefaultEffectInterval;
    Frame.Duration = slide.TimeDelay > 0 ? slide.TimeDelay : FShow.DefaultInterval;
    Frame.TextEnabled = slide.IsTextFound();
    Frame.StarEnabled = slide.EffectsEnabled();
    Frame.Name = slide.Name;
}

void TSlideShowTimeLine::FillFrame(TFrame& Frame, int Index) const {
    TSlide& slide = *FShow.GetSlide(Index);
    FillDetails(Frame, slide);
    Frame.DataPointer = &slide;
    if (const TStoryBoardBlock* block = FTimeLine.StoryBoard()) {
        const TPoint size = block->GetPreviewFrameSize();
        TBitmap32 preview;
        // Without a storyboard, with a zero preview size or when drawing fails, the frame keeps
        // whatever picture it had.
        if (size.X > 0 && size.Y > 0 && FShow.DrawSlide(preview, Index, size.X, size.Y, true))
            Frame.SetBitmap32(preview);
    }
}

std::unique_ptr<TFrame> TSlideShowTimeLine::CreateTimelineFrame(int Index) const {
    if (!FShow.GetSlide(Index))
        return nullptr;
    auto frame = std::make_unique<TFrame>(&FTimeLine.FrameList());
    FillFrame(*frame, Index);
    return frame;
}

void TSlideShowTimeLine::SlideAdded(int Index) {
    if (auto frame = CreateTimelineFrame(Index))
        FTimeLine.InsertFrame(Index, std::move(frame));
}

void TSlideShowTimeLine::SlideDeleted(int Index) {
    FTimeLine.DelFrame(Index);
}

void TSlideShowTimeLine::SlideMoved(int From, int To) {
    FTimeLine.MoveFrame(From, To);
}

void TSlideShowTimeLine::SlidesCleared() {
    FTimeLine.Clear();
}

void TSlideShowTimeLine::SlideChanged(int Index) {
    TFrame* frame = FTimeLine.FrameList().GetFrame(Index);
    // Ignored unless both a frame and a slide exist at Index.
    if (!frame || !FShow.GetSlide(Index))
        return;
    FillFrame(*frame, Index);
    FTimeLine.InvalidateComponent(true);
}

void TSlideShowTimeLine::SlideDetailsChanged(int Index) {
    TFrame* frame = FTimeLine.FrameList().GetFrame(Index);
    const TSlide* slide = FShow.GetSlide(Index);
    if (!frame || !slide)
        return;
    // Unlike SlideChanged, the picture is left as it is, with no new preview drawing.
    FillDetails(*frame, *slide);
    FTimeLine.InvalidateComponent(true);
}

void TSlideShowTimeLine::TrackAdded(int Index) {
    const TSoundObject* sound = FShow.GetTrack(Index);
    if (!sound)
        return;
    // Only the file and times are copied; paint values are left for the storyboard's track layout.
    auto track = std::make_unique<TMusicTrack>(&FTimeLine.TrackList());
    track->FileName = sound->Params.FileName;
    track->Duration = sound->Params.Duration;
    track->CutBegin = sound->Params.CutBegin;
    track->CutEnd = sound->Params.CutEnd;
    FTimeLine.TrackList().InsertTrack(Index, std::move(track));
}

void TSlideShowTimeLine::TrackDeleted(int Index) {
    FTimeLine.TrackList().DelTrack(Index);
}

void TSlideShowTimeLine::TrackMoved(int From, int To) {
    // A move to an index that holds no track is dropped.
    if (FTimeLine.TrackList().GetTrack(To))
        FTimeLine.TrackList().MoveTrack(From, To);
}

void TSlideShowTimeLine::TracksCleared() {
    FTimeLine.TrackList().Clear();
}

void TSlideShowTimeLine::SetRatio() {
    // The proportion's value indexes KRatios, so the two orders must match.
    const TPoint ratio = KRatios[int(FShow.ScreenProportion().Value())];
    FTimeLine.SetStoryBoardRatioX(ratio.X);
    FTimeLine.SetStoryBoardRatioY(ratio.Y);
}

void TSlideShowTimeLine::ProjectLoaded() {
    FTimeLine.LockOnChange();
    // Frames and tracks are both cleared first, so a reload keeps nothing of the previous project.
    FTimeLine.Clear();
    FTimeLine.TrackList().Clear();
    SetRatio();
    // Each frame takes a drawing of its slide, which for a long show adds up to minutes: a
    // program asked to end stops here, as the show's own load does, its storyboard left short.
    for (int i = 0; i < FShow.CountSlides() && !TerminationRequested(); ++i)
        SlideAdded(i);
    // Tracks are added even when slide loading stopped on termination.
    for (int i = 0; i < FShow.CountTracks(); ++i)
        TrackAdded(i);
    FTimeLine.UnlockOnChange();
    if (FShow.CountSlides() > 0)
        FTimeLine.SelectFrame(0, true);
}

void TSlideShowTimeLine::PicturesUpdated() {
    TFrame* frame = FTimeLine.FrameList().GetFrame(FTimeLine.FrameIndex());
    // Re-sends the current frame to OnSelectFrame so its handler sees the new pictures. This
    // happens only while the storyboard is focused and the frame's SelectEffect is false.
    if (FTimeLine.Focused() && frame && !frame->SelectEffect() && FTimeLine.OnSelectFrame())
        FTimeLine.OnSelectFrame()(*frame);
}

std::vector<const TSlide*> TSlideShowTimeLine::SlideOrder() const {
    std::vector<const TSlide*> order;
    // One entry per frame, in storyboard order, each giving back the slide pointer FillFrame
    // stored.
    for (int i = 0; i < FTimeLine.FrameList().Count(); ++i)
        order.push_back(static_cast<const TSlide*>(FTimeLine.FrameList().GetFrame(i)->DataPointer));
    return order;
}

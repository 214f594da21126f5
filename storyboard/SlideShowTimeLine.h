#pragma once
// The link from a show to a storyboard: installed as the show's observer, it mirrors the show's
// slides into frames (thumbnail, times, transition icon, star and text flags; the frame's
// DataPointer is its slide) and its tracks into the storyboard's tracks, and gives the show the
// frames' order back for UpdateFromTimeLine.
//
// The link does not own the show or the storyboard; both must outlive it. It takes the show's
// observer place while it exists. GUI thread only.

#include <memory>

#include "core/model/SlideShowObserver.h"

class TFrame;
class TSlide;
class TSlideShow;
class TTimeLine;

class TSlideShowTimeLine : public ISlideShowObserver {
  public:
    // Mirrors what the show holds now; once a termination signal has come, no more slides
    // (TerminationSignals.h).
    TSlideShowTimeLine(TSlideShow& Show, TTimeLine& TimeLine);
    ~TSlideShowTimeLine() override;
    TSlideShowTimeLine(const TSlideShowTimeLine&) = delete;
    TSlideShowTimeLine& operator=(const TSlideShowTimeLine&) = delete;

    // A frame of the storyboard for the slide at Index: the transition's icon group (1 plain,
    // 2 mask, 3 two passes) and index, times (the show's defaults where the slide has none),
    // flags, name and the preview picture at the storyboard's preview size.
    std::unique_ptr<TFrame> CreateTimelineFrame(int Index) const;

    void SlideAdded(int Index) override;
    void SlideDeleted(int Index) override;
    void SlideMoved(int From, int To) override;
    void SlidesCleared() override;
    void SlideChanged(int Index) override;
    void SlideDetailsChanged(int Index) override;
    void TrackAdded(int Index) override;
    void TrackDeleted(int Index) override;
    void TrackMoved(int From, int To) override;
    void TracksCleared() override;
    void ProjectLoaded() override;
    void PicturesUpdated() override;
    std::vector<const TSlide*> SlideOrder() const override;

  private:
    // Everything of the frame but its picture, which takes a drawing of the slide.
    void FillDetails(TFrame& Frame, const TSlide& Slide) const;
    void FillFrame(TFrame& Frame, int Index) const;
    void SetRatio();

    TSlideShow& FShow;
    TTimeLine& FTimeLine;
};

#pragma once

#include <vector>

class TSlide;
// The optional link from a show to a view of it (the storyboard of an editing front end). The
// show does its own work first and then tells the observer what changed; the players never set
// one. Every call comes on the GUI thread; the default implementations do nothing.

class ISlideShowObserver {
  public:
    virtual ~ISlideShowObserver() = default;

    virtual void SlideAdded(int /*index*/) {} // appended, or inserted at index
    virtual void SlideDeleted(int /*index*/) {}
    virtual void SlideMoved(int /*from*/, int /*to*/) {}
    virtual void SlidesCleared() {}
    // The slide's picture changed, and perhaps anything else of it.
    virtual void SlideChanged(int /*index*/) {}
    // The slide's transition or times changed, not its picture: a view need not draw it again.
    virtual void SlideDetailsChanged(int /*index*/) {}
    virtual void TrackAdded(int /*index*/) {} // appended, or inserted at index
    virtual void TrackDeleted(int /*index*/) {}
    virtual void TrackMoved(int /*from*/, int /*to*/) {}
    virtual void TracksCleared() {}
    // A project was loaded: the whole show is new.
    virtual void ProjectLoaded() {}
    // Pictures of slides were drawn again (UpdatePictureInSlides).
    virtual void PicturesUpdated() {}
    // The slides in the order the view shows them, for UpdateFromTimeLine; empty when the view
    // has no order of its own.
    virtual std::vector<const TSlide*> SlideOrder() const { return {}; }
};

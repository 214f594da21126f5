#pragma once
// Where the five layers of an animated slide lie and how they move: the photo's rectangle on the
// control, the pan and zoom target it moves to or from, its rotation, and the fade of the top
// photo layer. Plain functions of the slide, the show and the control's size.

#include <array>

#include "platform/gr32/Geometry.h"
#include "player/playback/SlideLayerSetup.h"

// How far from the control's corner a layer's edge may lie (pixels): far beyond any screen, and
// close enough that a layer's width, height and centre are 32-bit numbers.
constexpr int32_t KLayerFar = 1 << 29;

class TEffectsObject;
class TSlide;
class TSlideShow;

// The target of a pan and zoom from the photo rectangle P: P scaled by the zoom (a positive zoom
// enlarges by (z + 100) / 100, a negative one shrinks by (100 - z) / 100), the growth split evenly
// (toward zero) around P, then moved by the pan in percent of P's size; each edge held within
// KLayerFar. P itself when pan and zoom are off.
TRect PanZoomTarget(const TRect& P, const TEffectsObject& Effects);

// The area the slide's background and text layers cover: the control's client rectangle, or,
// for a slide that shows the show's theme frame, the rectangle of the client's aspect that covers
// the frame's window, held within KLayerFar.
TRect SlideArea(const TSlide& Slide, const TSlideShow& Show, TPoint Client);

// The five layer plans: background and text fixed on area A, the two photo layers on the photo
// rectangle with pan, zoom and rotation, the frame on the whole client area. PhotoSize is the size
// of the photo layer picture; HasPrePhoto says whether the picture beneath the top photo layer
// holds anything (the top layer then fades out over the slide). Every rectangle lies within
// KLayerFar, whatever numbers the project holds.
std::array<TLayerPlan, KSlideLayerCount> PlanSlideLayers(const TSlide& Slide,
                                                         const TSlideShow& Show, TPoint Client,
                                                         TPoint PhotoSize, bool HasPrePhoto);

// The animation length of a slide: Trunc((Interval - LoadTime) / 1000 x 60) frames.
int SlideFrameCount(int Interval, std::int64_t LoadTime);

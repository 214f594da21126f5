/*
 * Paints either the picture, stretched from its whole bounds onto the widget's bounds, or a Fill
 * rectangle when the picture is empty.
 */
#include "platform/ui/UiPicture.h"

#include "platform/gr32/LinearResampler.h"

TUiPicture::TUiPicture(TRect Bounds, TBitmap32 Picture)
    : TUiWidget(Bounds), Picture(std::move(Picture)) {
    // this-> names the member, which the parameter shadows; the linear resampler is set on the
    // moved-in copy.
    this->Picture.SetResampler(std::make_unique<TLinearResampler>());
}

TUiPicture::TUiPicture(TRect Bounds, TColor32 Fill) : TUiWidget(Bounds), Fill(Fill) {}

void TUiPicture::Paint(TBitmap32& Target) const {
    if (Picture.Empty()) {
        Target.FillRect(Bounds(), Fill);
        return;
    }
    Target.Draw(Bounds(), Picture.BoundsRect(), Picture);
}

/*
 * Shows a fixed picture in a new child window of the given parent: Create makes the window, wraps
 * it, and presents the picture once, and each later paint presents it again. The picture is drawn
 * fresh on each call and never reads a show.
 */
#include "player/app/PreviewForm.h"

#include "platform/gr32/LinearResampler.h"

namespace {
constexpr int KPreviewWidth = 180, KPreviewHeight = 136;
}

std::unique_ptr<TFormScreenSaverPreview>
TFormScreenSaverPreview::Create(TUiSystem& System, unsigned long Parent, std::string& Error) {
    auto window = TUiWindow::CreateChild(System, Parent, Error);
    if (!window)
        return nullptr;
    auto form =
        std::unique_ptr<TFormScreenSaverPreview>(new TFormScreenSaverPreview(std::move(window)));
    form->FormShow();
    return form;
}

TFormScreenSaverPreview::TFormScreenSaverPreview(std::unique_ptr<TUiWindow> Window)
    : FWindow(std::move(Window)) {
    FWindow->OnPaint = [this] { FormShow(); };
}

void TFormScreenSaverPreview::FormShow() {
    FWindow->Present(PreviewPicture());
}

// Our own picture: three photo-like frames over a dusk sky.
TBitmap32 TFormScreenSaverPreview::PreviewPicture() {
    TBitmap32 picture;
    // When the size cannot be set, the empty bitmap is returned unpainted.
    if (!picture.SetSize(KPreviewWidth, KPreviewHeight))
        return picture;
    for (int y = 0; y < KPreviewHeight; ++y)
        picture.FillRect({0, y, KPreviewWidth, y + 1},
                         0xFF000000u | TColor32(30 + y) << 16 | TColor32(40 + y / 2) << 8 | 90u);
    const TColor32 photos[] = {0xFFE0A040, 0xFF60B060, 0xFF4080D0};
    for (int i = 0; i < 3; ++i) {
        // Frames start at x 14, 68 and 122, with the middle one 14 lower; the last one ends at
        // 168, inside the 180-pixel width.
        const int x = 14 + i * 54, y = 40 + (i % 2) * 14;
        picture.FillRect({x, y, x + 46, y + 40}, 0xFFF4F4F4);
        // The photo keeps a 3-pixel white border at the top and sides and a 7-pixel one at the
        // bottom.
        picture.FillRect({x + 3, y + 3, x + 43, y + 33}, photos[i]);
    }
    picture.SetResampler(std::make_unique<TLinearResampler>());
    return picture;
}

/*
 * Shows a small popup whose one full-size picture is redrawn on every 400 ms timer tick. Step
 * moves the lit mark's index, Picture paints the bar for that index, and the stored FPicture
 * pointer lets the tick swap the picture in.
 */
#include "player/app/LoadingForm.h"

#include "platform/ui/UiFont.h"
#include "platform/ui/UiPicture.h"
#include "platform/ui/UiSystem.h"
#include "platform/win/Timer.h"

TFormLoading::TFormLoading(TUiSystem& System)
    : FForm(System, {TUiWindow::TKind::Popup, "Slide Show", KWidth, KHeight, false}) {
    FPicture =
        &FForm.Add(std::make_unique<TUiPicture>(TRect{0, 0, KWidth, KHeight}, Picture(FIndex)));
    // The timer is declared after FForm, so it is destroyed first and never fires into a form that
    // is gone.
    FTimer = std::make_unique<TTimer>(System.Loop(), 400, [this] { TimerTimer(); });
    FTimer->SetEnabled(true);
}

// Defined here, where TTimer is complete, since the header only forward-declares it for the
// unique_ptr.
TFormLoading::~TFormLoading() = default;

void TFormLoading::Step(int& Index, int& Direction) {
    if (Direction == 0) {
        if (Index > 2)
            Direction = 1;
        else {
            ++Index;
            return;
        }
    }
    // Turning at 3 also steps back in the same tick, but turning at 0 leaves the index at 0, which
    // is why 0 shows twice.
    if (Index <= 0)
        Direction = 0;
    else
        --Index;
}

// Our own pictures: a dark bar with the word "loading" and a light that moves along it.
TBitmap32 TFormLoading::Picture(int Index) {
    TBitmap32 picture;
    if (!picture.SetSize(KWidth, KHeight))
        return picture;
    picture.Clear(0xFF202328);
    picture.FillRect({0, 0, KWidth, 2}, 0xFF4A90D9);
    picture.FillRect({0, KHeight - 2, KWidth, KHeight}, 0xFF4A90D9);
    const TUiFont font{"Liberation Sans", 15, fsBold, 0xFFFFFFFF};
    const char* text = "Загрузка...";
    font.Draw(picture, (KWidth - font.TextWidth(text)) / 2, 8, text);
    // With KWidth 261, step is (261 - 40) / 3 = 73, so the four 10-pixel marks are centred at x =
    // 20, 93, 166 and 239.
    const int step = (KWidth - 40) / (KPictureCount - 1);
    for (int i = 0; i < KPictureCount; ++i) {
        const int x = 20 + i * step - 5;
        picture.FillRect({x, 36, x + 10, 44}, i == Index ? 0xFF7FC4FF : 0xFF3A3F47);
    }
    return picture;
}

void TFormLoading::TimerTimer() {
    Step(FIndex, FDirection);
    FPicture->Picture = Picture(FIndex);
    FForm.Repaint();
}

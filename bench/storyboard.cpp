// The storyboard's repaint: a full-HD-wide strip of frames with thumbnails, transition icons and
// two music tracks in the storyboard's own look, painted headless as a window would show it, at
// rest and while a frame is dragged.

#include "platform/ui/UiHeadless.h"
#include "storyboard/StoryBoardBlock.h"
#include "storyboard/StoryboardSkin.h"
#include "storyboard/TimeLine.h"

#include <benchmark/benchmark.h>

namespace {

struct TBoard {
    TUiHeadlessHost Host{{1920, 170}};
    TTimeLine Line{Host};
    TBoard() {
        Line.StoryBoardBottom = 26;
        Line.SetBounds({0, 0, 1920, 170});
        ApplyDefaultSkin(Line);
        TBitmap32 photo;
        (void)photo.SetSize(320, 240);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                photo.Pixel(x, y) = 0xFF000000 | TColor32(x * 0x010000 / 2 + y);
        for (int i = 0; i < 30; ++i) {
            TFrame* frame = Line.AddEmptyFrame();
            frame->SetBitmap32(photo);
            frame->Duration = 3000 + 250 * (i % 5);
        }
        for (const char* name : {"first song.mp3", "a second, longer song.ogg"}) {
            auto track = std::make_unique<TMusicTrack>();
            track->FileName = name;
            track->Duration = track->CutEnd = 45000;
            Line.TrackList().AddTrack(std::move(track));
        }
        Line.UpdateScrollBar();
        Line.SelectFrame(3, false);
    }
};

void BM_StoryboardPaint(benchmark::State& state) {
    TBoard board;
    TBitmap32 picture;
    (void)picture.SetSize(1920, 170);
    if (state.range(0) == 1) {
        board.Host.Press(mbLeft, 0, {100, 60});
        board.Host.Move(ssLeft, {600, 60});
    }
    for (auto _ : state) {
        board.Host.PaintTo(picture);
        benchmark::DoNotOptimize(picture.Bits());
    }
    state.SetLabel(state.range(0) == 1 ? "dragging" : "at rest");
}
BENCHMARK(BM_StoryboardPaint)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The storyboard's repaint: a full-HD-wide strip of frames with thumbnails, transition icons and
// two music tracks in the storyboard's own look, painted headless as a window would show it, at
// rest and while a frame is dragged. Then selecting every frame and dropping half of them
// elsewhere, on shows of thousands of frames: both grow with the frame count, not its square.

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

// A storyboard of N frames without thumbnails.
struct TLongBoard {
    TUiHeadlessHost Host{{1920, 170}};
    TTimeLine Line{Host};
    explicit TLongBoard(int Count) {
        Line.SetBounds({0, 0, 1920, 170});
        Line.LockOnChange();
        for (int i = 0; i < Count; ++i)
            Line.AddEmptyFrame();
        Line.UnlockOnChange();
    }
};

// From a long show to a very long one, checked to grow in proportion.
void OverFrameCounts(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(4)
        ->Range(1250, 20000)
        ->Complexity(benchmark::oN)
        ->Unit(benchmark::kMillisecond);
}

void BM_StoryboardSelectAll(benchmark::State& state) {
    TLongBoard board(int(state.range(0)));
    for (auto _ : state) {
        board.Line.DeselectAll(-1);
        board.Line.SelectAll();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StoryboardSelectAll)->Apply(OverFrameCounts);

// Every other frame selected, dragged by the last of them to the start and back to the end.
void BM_StoryboardDropSelection(benchmark::State& state) {
    const int count = int(state.range(0));
    TLongBoard board(count);
    TFrameList& frames = board.Line.FrameList();
    for (int i = 0; i < count; i += 2)
        frames.GetFrame(i)->SetSelect(true);
    int dragged = count - 2;
    for (auto _ : state) {
        const int drop = dragged < count / 2 ? count : 0;
        const int target = frames.DropTarget(dragged, drop);
        board.Line.MoveSelection(dragged, target);
        dragged = target;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StoryboardDropSelection)->Apply(OverFrameCounts);

} // namespace

BENCHMARK_MAIN();

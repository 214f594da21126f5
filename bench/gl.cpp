// The player's screen on this machine's software OpenGL (Mesa's llvmpipe, 8 threads unless
// LP_NUM_THREADS says otherwise), at full HD:
// - a frame of a slide's layer animation as the player draws it: five layers with mipmapped
//   2048 x 2048 textures, the photo layers zooming, turning and fading; and the same frame with
//   every layer drawn whole, as the sparing drawing must look;
// - a transition frame put on screen: the new frame uploaded into the window's picture and drawn
//   as one full-window quad, then shown; whole, and when a run changed only a band of it;
// - a still picture shown again (a repaint: the quad alone);
// - the upload of one full-HD layer picture, which every slide step does five times.
//
// By default the context lives on SDL's offscreen driver (EGL, no X server). With --x11 it lives
// on a full-screen window of the X display, as the player's does, and every frame is shown there
// through GLX (on a server of full HD, e.g. xvfb-run -a -s "-screen 0 1920x1080x24"); the frames
// then include the copy to the X server.

#include "bench/support/BenchSupport.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLDraw.h"
#include "platform/gl/GLPicturePresenter.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiWindow.h"
#include "platform/win/MessageLoop.h"
#include "player/gl/FgeSlideShow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr int32_t KWidth = 1920;
constexpr int32_t KHeight = 1080;
constexpr int KFrames = 240; // four seconds at 60 frames a second

bool GOnDisplay = false;

// The renderer's threads do the work: their CPU time per frame, divided by their number, is what
// the frame would take on that many otherwise idle cores, whatever else the machine is doing.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void ReportProcessCpu(benchmark::State& state, double cpuSeconds) {
    state.counters["all_threads_cpu_ms"] =
        benchmark::Counter(cpuSeconds * 1e3 / double(state.iterations()));
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "no OpenGL here: %s\n", why.c_str());
    std::abort();
}

// The player window's way: a full-screen window of the display with a context made on it.
struct TDisplayWindow {
    TMessageLoop Loop;
    TUiSystem System{Loop};
    std::unique_ptr<TUiWindow> Window;
    std::shared_ptr<TGLContext> Context;

    TDisplayWindow() {
        if (!System.Valid())
            Fail(System.Error());
        TGLContext::SetWindowAttributes();
        Window = std::make_unique<TUiWindow>(
            System, TUiWindow::TOptions{TUiWindow::TKind::FullScreen, "bench", 0, 0, true});
        std::string error;
        Context = TGLContext::Create(Window->Native(), error);
        if (!Context)
            Fail(error);
        Window->Show();
        Loop.ProcessMessages();
        const TPoint size = Context->DrawableSize();
        if (size.X != KWidth || size.Y != KHeight)
            Fail("the screen is " + std::to_string(size.X) + " x " + std::to_string(size.Y) +
                 ", not full HD");
    }
};

std::shared_ptr<TGLContext> Context() {
    static std::shared_ptr<TGLContext> context = [] {
        setenv("LP_NUM_THREADS", "8", 0);
        if (GOnDisplay) {
            static TDisplayWindow display;
            return display.Context;
        }
        std::string error;
        std::shared_ptr<TGLContext> made = TGLContext::CreateOffscreen(KWidth, KHeight, error);
        if (!made)
            Fail(error);
        return made;
    }();
    context->MakeCurrent();
    return context;
}

// Mostly transparent, as text and theme layers are: a band of opaque grain.
TBitmap32 Band(uint32_t seed, const TRect& band) {
    TBitmap32 layer;
    layer.SetSize(KWidth, KHeight);
    const TBitmap32 grain = GrainyPicture({band.Width(), band.Height(), 40, 63, 255, seed});
    layer.Draw(band.Left, band.Top, grain);
    return layer;
}

// The player's slide: layers 0..4 draw textures 0..4 (background, pre-effect photo, photo,
// text, frame), the photo layers zoom by half, pan and turn by 10 degrees, the top photo fades.
void BuildSlide(TFgeSlideShow& animator) {
    const TRect area{0, 0, KWidth, KHeight};
    const TRect photo{160, 90, 1760, 990};
    const TRect zoomed{-240, -135, 2160, 1215};
    const TBitmap32 pictures[5] = {
        GrainyPicture({KWidth, KHeight, 0, 63, 255, 1}),
        GrainyPicture({1600, 900, 100, 63, 255, 2}),
        GrainyPicture({1600, 900, 180, 63, 255, 3}),
        Band(4, {200, 900, 1720, 1000}),
        Band(5, {0, 0, KWidth, 60}),
    };
    for (int i = 0; i < 5; ++i) {
        TFgeSlideShowTexture* texture = animator.Textures().Add();
        if (!texture || !texture->SetBitmap(pictures[i]))
            std::abort();
        TFgeSlideShowLayer* layer = animator.Layers().Add();
        layer->Texture = texture;
        layer->LocationStart = layer->LocationEnd = area;
        layer->FrameEnd = KFrames;
    }
    for (int i : {1, 2}) {
        TFgeSlideShowLayer* layer = animator.Layers()[i];
        layer->LocationStart = photo;
        layer->LocationEnd = zoomed;
        layer->AngleEnd = FgeSlideShowVector3(0, 0, 10);
    }
    animator.Layers()[2]->OpacityEnd = 0;
    animator.SetFrameCount(KFrames);
}

// Argument 0: every layer drawn as one whole blended quad with its texture's own filters, as
// the sparing drawing must look.
void BM_FiveLayerSlideFrame(benchmark::State& state) {
    TFgeSlideShow animator;
    if (!animator.Init(0, Context()))
        std::abort();
    animator.SetViewport({0, 0, KWidth, KHeight});
    BuildSlide(animator);
    for (int i = 0; i < animator.Layers().Count(); ++i)
        animator.Layers()[i]->Sparing = state.range(0) != 0;
    int frame = 0;
    const double cpu = ProcessCpuSeconds();
    for (auto _ : state) {
        animator.DrawFrame(frame);
        GLFinish();
        frame = (frame + 1) % KFrames;
    }
    ReportProcessCpu(state, ProcessCpuSeconds() - cpu);
}
BENCHMARK(BM_FiveLayerSlideFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullWindowQuad(benchmark::State& state) {
    std::shared_ptr<TGLContext> context = Context();
    TGLPicturePresenter presenter;
    presenter.SetPicture(GrainyPicture({KWidth, KHeight, 0, 63, 255, 7}));
    const double cpu = ProcessCpuSeconds();
    for (auto _ : state) {
        presenter.Present(*context);
        GLFinish();
    }
    ReportProcessCpu(state, ProcessCpuSeconds() - cpu);
}
BENCHMARK(BM_FullWindowQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two frames taking turns, so every upload carries new pixels.
void BM_PresentTransitionFrame(benchmark::State& state) {
    std::shared_ptr<TGLContext> context = Context();
    const TBitmap32 frames[2] = {GrainyPicture({KWidth, KHeight, 0, 63, 255, 9}),
                                 GrainyPicture({KWidth, KHeight, 128, 63, 255, 10})};
    TGLPicturePresenter presenter;
    presenter.SetPicture(frames[1]);
    int turn = 0;
    const double cpu = ProcessCpuSeconds();
    for (auto _ : state) {
        presenter.SetPicture(frames[turn]);
        presenter.Present(*context);
        GLFinish();
        turn ^= 1;
    }
    ReportProcessCpu(state, ProcessCpuSeconds() - cpu);
}
BENCHMARK(BM_PresentTransitionFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A wipe's frame: only a band of 1920 x 135 changed since the last one.
void BM_PresentTransitionBand(benchmark::State& state) {
    std::shared_ptr<TGLContext> context = Context();
    const TBitmap32 frames[2] = {GrainyPicture({KWidth, KHeight, 0, 63, 255, 11}),
                                 GrainyPicture({KWidth, KHeight, 128, 63, 255, 12})};
    TGLPicturePresenter presenter;
    presenter.SetPicture(frames[1]);
    constexpr int32_t band = KHeight / 8;
    int step = 0;
    const double cpu = ProcessCpuSeconds();
    for (auto _ : state) {
        const TRect changed{0, (step % 8) * band, KWidth, (step % 8 + 1) * band};
        presenter.UpdatePicture(frames[step / 8 % 2].View().Sub(changed),
                                {changed.Left, changed.Top});
        presenter.Present(*context);
        GLFinish();
        ++step;
    }
    ReportProcessCpu(state, ProcessCpuSeconds() - cpu);
}
BENCHMARK(BM_PresentTransitionBand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadLayerPicture(benchmark::State& state) {
    Context();
    const TBitmap32 picture = GrainyPicture({KWidth, KHeight, 0, 63, 255, 8});
    TFgeSlideShowTexture texture;
    for (auto _ : state) {
        if (!texture.SetBitmap(picture))
            std::abort();
        GLFinish();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(picture.ByteSize()));
}
BENCHMARK(BM_UploadLayerPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--x11") == 0) {
            GOnDisplay = true;
        } else {
            std::fprintf(stderr, "%s: unknown argument %s (--x11 draws on the X display)\n",
                         argv[0], argv[i]);
            return 2;
        }
    }
    benchmark::AddCustomContext("screen", GOnDisplay ? "X11 window (GLX)" : "SDL offscreen (EGL)");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

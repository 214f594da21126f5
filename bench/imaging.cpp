// Picture loading and scaling: a camera photo loaded for a full-HD slide beside libjpeg-turbo's
// own decode of the same file at the same scale, and a camera-sized bitmap fitted to a slide
// with each resampler.

#include "core/imaging/BitmapResize.h"
#include "core/imaging/PictureLoader.h"
#include "platform/imageio/fixtures/PictureFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <stdlib.h>
#include <unistd.h>

namespace {

// A smooth picture with some grain, as photos are, so the entropy coder has real work.
TBitmap32 Photo(int32_t width, int32_t height) {
    TBitmap32 b;
    b.SetSize(width, height);
    std::mt19937 random(1);
    for (int32_t y = 0; y < height; ++y) {
        TColor32* row = b.Row(y).data();
        for (int32_t x = 0; x < width; ++x)
            row[x] = Color32(uint8_t(x * 255 / width), uint8_t(y * 255 / height),
                             uint8_t(128 + (random() & 31)));
    }
    return b;
}

// A 24-megapixel camera JPEG (6000 x 4000, 4:2:0), made once and kept on the disk.
class TCameraFile {
  public:
    TCameraFile() {
        char folder[] = "/tmp/rrbench-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        FFolder = folder;
        FPath = FFolder + "/camera.jpg";
        FBytes = EncodeJpeg(Photo(6000, 4000), 90, jcRgb, {}, false, true);
        FILE* f = std::fopen(FPath.c_str(), "wb");
        if (!f || std::fwrite(FBytes.data(), 1, FBytes.size(), f) != FBytes.size())
            std::abort();
        std::fclose(f);
    }
    ~TCameraFile() {
        std::remove(FPath.c_str());
        rmdir(FFolder.c_str());
    }
    const std::string& Path() const { return FPath; }
    const TFileBytes& Bytes() const { return FBytes; }

  private:
    std::string FFolder, FPath;
    TFileBytes FBytes;
};

const TCameraFile& Camera() {
    static const TCameraFile camera;
    return camera;
}

// The loader as the renderer uses it: from the file, for a 1920 x 1080 slide (decoded at 1/2).
void BM_LoadJpeg24MpForFullHdSlide(benchmark::State& state) {
    const std::string& path = Camera().Path();
    TBitmap32 bitmap;
    TIOParamsVals params;
    for (auto _ : state) {
        const std::string error = LoadPictureToBitmap32(&bitmap, path, &params, 1920, 1080);
        if (!error.empty())
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.SetLabel(std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height()));
}
BENCHMARK(BM_LoadJpeg24MpForFullHdSlide)->Unit(benchmark::kMillisecond);

// The yardstick: TurboJPEG decoding the same bytes, already in memory, to B, G, R, A at 1/2.
void BM_TurboJpegScaledDecodeReference(benchmark::State& state) {
    const TFileBytes& bytes = Camera().Bytes();
    for (auto _ : state) {
        TBitmap32 bitmap = ReferenceDecodeBgra(bytes, 2);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
}
BENCHMARK(BM_TurboJpegScaledDecodeReference)->Unit(benchmark::kMillisecond);

void BM_ResizeBitmap32_6000x4000To1920x1280(benchmark::State& state) {
    const TResamplerType type = TResamplerType(state.range(0));
    const TBitmap32 source = Photo(6000, 4000);
    TBitmap32 work;
    for (auto _ : state) {
        state.PauseTiming();
        work = source.Clone();
        work.SetDrawMode(dmBlend);
        state.ResumeTiming();
        ResizeBitmap32(&work, 1920, 1280, true, type);
        benchmark::DoNotOptimize(work.Bits());
    }
    const char* names[] = {"nearest", "draft", "linear", "kernel (cubic)"};
    state.SetLabel(names[type]);
}
BENCHMARK(BM_ResizeBitmap32_6000x4000To1920x1280)
    ->DenseRange(rtNearest, rtKernel)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

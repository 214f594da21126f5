/*
 * Builds the inputs the benchmarks share: GrainyPicture fills a bitmap row by row, taking its blue
 * grain from a generator seeded with the spec's seed, and TCameraFile encodes one such picture to
 * JPEG, writes it into a new temporary folder, and deletes the file and folder in its destructor.
 */
#include "bench/support/BenchSupport.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>

TBitmap32 GrainyPicture(const TGrainyPicture& spec) {
    TBitmap32 b;
    if (!b.SetSize(spec.Width, spec.Height))
        std::abort();
    std::mt19937 random(spec.Seed);
    for (int32_t y = 0; y < spec.Height; ++y) {
        TColor32* row = b.Row(y).data();
        for (int32_t x = 0; x < spec.Width; ++x)
            row[x] = Color32(uint8_t(x * 255 / spec.Width), uint8_t(y * 255 / spec.Height),
                             uint8_t(spec.BlueBase + (random() & spec.Grain)), spec.Alpha);
    }
    return b;
}

TCameraFile::TCameraFile() {
    // mkdtemp rewrites the X's in place, so the template must be a writable array and not a string
    // literal.
    char folder[] = "/tmp/rrbench-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    FFolder = folder;
    FPath = FFolder + "/camera.jpg";
    FBytes =
        EncodeJpeg(GrainyPicture({.Width = 6000, .Height = 4000, .BlueBase = 128, .Grain = 31}), 90,
                   jcRgb, {}, false, js420);
    FILE* f = std::fopen(FPath.c_str(), "wb");
    if (!f || std::fwrite(FBytes.data(), 1, FBytes.size(), f) != FBytes.size())
        std::abort();
    std::fclose(f);
}

TCameraFile::~TCameraFile() {
    std::remove(FPath.c_str());
    rmdir(FFolder.c_str());
}

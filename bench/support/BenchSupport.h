#pragma once
// Pictures and files the benchmarks share. Every helper aborts when the machine cannot give what
// it needs: a benchmark without its input measures nothing.

#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/fixtures/PictureFixtures.h"

#include <cstdint>
#include <string>

// A picture as photos are: red rises across, green down, and the blue channel is grain,
// BlueBase + (random & Grain) from a generator seeded with Seed; so no loop can skip work and an
// entropy coder has real work.
struct TGrainyPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t BlueBase = 0;
    uint8_t Grain = 63;
    uint8_t Alpha = 255;
    uint32_t Seed = 1;
};
TBitmap32 GrainyPicture(const TGrainyPicture& spec);

// The labels of the resamplers by their number (TResamplerType).
inline constexpr const char* KResamplerNames[] = {"nearest", "draft", "linear", "kernel (cubic)"};

// A 24-megapixel camera JPEG (6000 x 4000, 4:2:0, quality 90) of a grainy picture, written into
// a fresh folder below /tmp; the file and the folder go with the object.
class TCameraFile {
  public:
    TCameraFile();
    ~TCameraFile();
    TCameraFile(const TCameraFile&) = delete;
    TCameraFile& operator=(const TCameraFile&) = delete;

    const std::string& Path() const { return FPath; }
    const TFileBytes& Bytes() const { return FBytes; }

  private:
    std::string FFolder, FPath;
    TFileBytes FBytes;
};

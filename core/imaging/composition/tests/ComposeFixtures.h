#pragma once
// Pictures, archives and a screen for the composition tests.

#include "core/model/FileArchive.h"
#include "core/model/ScreenProportion.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/tests/Fixtures.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

// An RGBA PNG of the bitmap.
inline TFileBytes PngOf(const TBitmap32& b) {
    TPngSpec spec{b.Width(), b.Height(), 6, 8, {}, {}, {}, false};
    spec.Pixels.reserve(b.ByteSize());
    for (int32_t y = 0; y < b.Height(); ++y)
        for (const TColor32 c : b.Row(y))
            spec.Pixels.insert(spec.Pixels.end(), {RedComponent(c), GreenComponent(c),
                                                   BlueComponent(c), AlphaComponent(c)});
    return EncodePng(spec);
}

// A grey JPEG mask: white with a black window.
inline TFileBytes WindowMask(int32_t width, int32_t height, const TRect& window) {
    TBitmap32 mask = Filled(width, height, 0xFFFFFFFF);
    mask.FillRect(window, 0xFF000000);
    return EncodeJpeg(mask, 95, jcGrey);
}

// Colour channels within tolerance of each other (JPEG and resampling are not exact).
inline bool Near(TColor32 a, TColor32 b, int tolerance = 12) {
    return MaxChannelDifference(a, b) <= tolerance;
}

// Points FileArchive at an archive of the named files for the life of the object.
class TArchiveOf {
  public:
    explicit TArchiveOf(const std::vector<std::string>& paths) {
        for (const std::string& path : paths)
            EXPECT_TRUE(FWriter.AddFileAs(path, path));
        EXPECT_TRUE(FWriter.SaveToStream(&FStream));
        EXPECT_TRUE(FReader.LoadFromStream(&FStream));
        FileArchive = &FReader;
    }
    ~TArchiveOf() { FileArchive = nullptr; }
    TArchiveOf(const TArchiveOf&) = delete;
    TArchiveOf& operator=(const TArchiveOf&) = delete;

  private:
    TFileArchive FWriter;
    TMemoryStream FStream;
    TFileArchive FReader;
};

// The primary screen has the size for the life of the object.
class TScreenOf {
  public:
    TScreenOf(int32_t width, int32_t height) {
        SetScreenSizeSource([=] { return TPoint{width, height}; });
    }
    ~TScreenOf() { SetScreenSizeSource(nullptr); }
    TScreenOf(const TScreenOf&) = delete;
    TScreenOf& operator=(const TScreenOf&) = delete;
};

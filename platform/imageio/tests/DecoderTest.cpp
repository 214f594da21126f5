/*
 * Checks that the picture decoder recognises and decodes small files of many formats, and that a
 * decode reduced to a box matches block means of the full decode. Helpers build reference bitmaps
 * and turn them into file bytes, either directly or through the fixture encoders. The first test
 * runs each case through DetectPictureFormat and DecodePicture and compares pixels within a
 * per-case tolerance. The second decodes each file twice, once at full size and once with a box
 * request, and requires the reduced bitmap to equal BlockMeans of the full one exactly.
 */
#include "platform/gr32/tests/Fixtures.h"
#include "platform/imageio/PictureDecoder.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "platform/imageio/tests/HandBuilt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Eight pixels of saturated colours (exact in every depth down to 5 bits a channel); one is
// half transparent, for the formats that carry alpha.
TBitmap32 Reference(bool withAlpha) {
    // Colour i goes to column i % 4, row i / 4, so the half-transparent white lands at (3, 0).
    // That is the pixel WithHole and the grey-plus-alpha expectation overwrite.
    const TColor32 colours[8] = {
        Color32(255, 0, 0),   Color32(0, 255, 0),
        Color32(0, 0, 255),   Color32(255, 255, 255, withAlpha ? 128 : 255),
        Color32(0, 0, 0),     Color32(255, 255, 0),
        Color32(0, 255, 255), Color32(255, 0, 255)};
    TBitmap32 b;
    b.SetSize(4, 2);
    // For example i = 5 goes to (1, 1), yellow.
    for (int i = 0; i < 8; ++i)
        b.Pixel(i % 4, i / 4) = colours[i];
    return b;
}

// Only the green channel is read. Red (255, 0, 0) becomes grey 0 and yellow becomes grey 255,
// which is what the grey-only formats are expected to decode to.
TBitmap32 Grey(const TBitmap32& p) {
    // Works on a clone so the caller's bitmap stays unchanged.
    TBitmap32 g = p.Clone();
    for (int32_t y = 0; y < g.Height(); ++y)
        for (TColor32& c : g.Row(y))
            c = Gray32(GreenComponent(c));
    return g;
}

// Two-colour rows for the 1-bit formats: black, white, white, black / white, black, black, white.
TBitmap32 BlackWhite() {
    TBitmap32 b;
    b.SetSize(9, 2); // nine columns: the rows do not end on a byte boundary
    // (x + y) % 3 == 0 marks black: (0, 0) and (3, 0) in row 0, (2, 1) in row 1, matching the
    // pattern described above.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 9; ++x)
            b.Pixel(x, y) = ((x + y) % 3 == 0) ? Color32(0, 0, 0) : Color32(255, 255, 255);
    return b;
}

// Lays out samples row-major per pixel. Colour type 3 writes palette indices, 4 writes green and
// alpha, 2 writes RGB with alpha popped, and any other type writes RGBA.
TPngSpec PngOf(const TBitmap32& p, int colorType, int bitDepth) {
    TPngSpec spec{p.Width(), p.Height(), colorType, bitDepth, {}, {}, {}, false};
    // Indexed once even for non-palette types; only type 3 uses it.
    const TIndexed indexed = Index(p);
    for (int32_t y = 0; y < p.Height(); ++y)
        for (int32_t x = 0; x < p.Width(); ++x) {
            const TColor32 c = p.Pixel(x, y);
            std::vector<uint8_t> samples;
            if (colorType == 3)
                samples = {indexed.Indices[size_t(y * p.Width() + x)]};
            else if (colorType == 4)
                samples = {GreenComponent(c), AlphaComponent(c)};
            else
                samples = {RedComponent(c), GreenComponent(c), BlueComponent(c), AlphaComponent(c)};
            // Type 2 has no alpha sample, so the fourth value pushed above is dropped.
            if (colorType == 2)
                samples.pop_back();
            for (uint8_t s : samples) {
                spec.Pixels.push_back(s);
                // Writing the byte twice gives s * 256 + s. For example 128 becomes 0x8080 =
                // 32896, and 32896 / 257 is exactly 128 again.
                if (bitDepth == 16)
                    spec.Pixels.push_back(s); // s * 257 scales back to s exactly
            }
        }
    // Each palette entry adds an RGB triple and an alpha, so a half-transparent palette colour
    // keeps its alpha in the file.
    if (colorType == 3)
        for (TColor32 c : indexed.Palette) {
            spec.Palette.insert(spec.Palette.end(),
                                {RedComponent(c), GreenComponent(c), BlueComponent(c)});
            spec.Trans.push_back(AlphaComponent(c));
        }
    return spec;
}

// A GIF can mark one palette index transparent: the last entry with alpha 0 is chosen. Partial
// alpha is not kept, only the RGB, so callers pass pictures with a hole rather than a
// half-transparent pixel.
TFileBytes GifOf(const TBitmap32& p, bool interlaced) {
    const TIndexed indexed = Index(p);
    std::vector<uint8_t> palette;
    // -1 means no transparent index is written.
    int transparent = -1;
    for (size_t i = 0; i < indexed.Palette.size(); ++i) {
        const TColor32 c = indexed.Palette[i];
        palette.insert(palette.end(), {RedComponent(c), GreenComponent(c), BlueComponent(c)});
        if (AlphaComponent(c) == 0)
            transparent = int(i);
    }
    return EncodeGif(p.Width(), p.Height(), indexed.Indices, palette, transparent, interlaced);
}

// The picture with its half-transparent pixel made fully transparent (GIF and icon masks
// know only on and off).
TBitmap32 WithHole(const TBitmap32& p) {
    TBitmap32 b = p.Clone();
    // Zero clears every channel, alpha included. The decoder must return fully transparent pixels
    // as 0 for the holed cases to match.
    b.Pixel(3, 0) = 0;
    return b;
}

// A pixel counts as black when its red is 0. Plain output writes one digit per pixel; raw output
// packs bits most significant first. Each row starts a new byte, so a 9-wide row takes two bytes.
TFileBytes Pbm(bool plain, const TBitmap32& p) {
    TFile f;
    PutText(f, std::string(plain ? "P1" : "P4") + "\n" + std::to_string(p.Width()) + " " +
                   std::to_string(p.Height()) + "\n");
    for (int32_t y = 0; y < p.Height(); ++y) {
        uint8_t byte = 0;
        for (int32_t x = 0; x < p.Width(); ++x) {
            const bool black = RedComponent(p.Pixel(x, y)) == 0;
            if (plain) {
                PutText(f, black ? "1" : "0"); // no separators: plain bitmaps allow it
                continue;
            }
            // Bit 0x80 >> (x % 8): x = 0 sets 0x80 in the first byte and x = 8 sets 0x80 in the
            // second.
            byte = uint8_t(byte | (black ? 0x80 >> (x % 8) : 0));
            // Flushing at the last column pads a short final byte with zero (white) bits, so the
            // next row starts on a byte boundary.
            if (x % 8 == 7 || x == p.Width() - 1) {
                f.push_back(byte);
                byte = 0;
            }
        }
    }
    return f;
}

// Maxval 255 lets each green value be written unscaled. Plain output writes decimal values one per
// line; raw output writes one byte each.
TFileBytes Pgm(const TBitmap32& p, bool plain) {
    TFile f;
    PutText(f, std::string(plain ? "P2" : "P5") + " " + std::to_string(p.Width()) + " " +
                   std::to_string(p.Height()) + " 255\n");
    for (int32_t y = 0; y < p.Height(); ++y)
        for (int32_t x = 0; x < p.Width(); ++x) {
            const uint8_t v = GreenComponent(p.Pixel(x, y));
            if (plain)
                PutText(f, std::to_string(v) + "\n");
            else
                f.push_back(v);
        }
    return f;
}

TFileBytes Wbmp(const TBitmap32& p) {
    // Type byte, header byte, then width and height as single bytes. In WBMP's multi-byte integers
    // one byte holds values only below 128, enough for the 9 x 2 picture used here.
    TFile f = {0, 0, uint8_t(p.Width()), uint8_t(p.Height())};
    for (int32_t y = 0; y < p.Height(); ++y) {
        // (9 + 7) / 8 = 2 bytes per row. Unlike PBM, a set bit here means white (nonzero red).
        std::vector<uint8_t> row((size_t(p.Width()) + 7) / 8, 0);
        for (int32_t x = 0; x < p.Width(); ++x)
            if (RedComponent(p.Pixel(x, y)))
                row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        f.insert(f.end(), row.begin(), row.end());
    }
    return f;
}

// One decode case: Build makes the file bytes, Expected the bitmap the decoder must return. Format
// is checked against both detection and the decode metadata.
struct TFormatCase {
    const char* Name;
    std::function<TFileBytes()> Build;
    std::function<TBitmap32()> Expected;
    TPictureFormat Format;
    int Tolerance; // per channel, for lossy formats
};

// Sizes are asserted first so the pixel loop never reads outside either bitmap. An ASSERT failure
// returns only from this helper, so the caller's loop goes on to the next case. Only the first
// mismatching pixel is reported.
void ExpectPixels(const TBitmap32& actual, const TBitmap32& expected, int tolerance,
                  const char* name) {
    ASSERT_EQ(actual.Width(), expected.Width()) << name;
    ASSERT_EQ(actual.Height(), expected.Height()) << name;
    for (int32_t y = 0; y < expected.Height(); ++y)
        for (int32_t x = 0; x < expected.Width(); ++x) {
            const TColor32 a = actual.Pixel(x, y), e = expected.Pixel(x, y);
            ASSERT_LE(MaxChannelDifference(a, e), tolerance)
                << name << " at " << x << "," << y << std::hex << ": " << a << " vs " << e;
        }
}

TBitmap32 Blocks(const TBitmap32& p, int size) {
    // Each pixel blown up to a size x size block, so a lossy codec keeps its colour.
    TBitmap32 b;
    // Each side grows by size: 4 x 2 at size 16 becomes 64 x 32.
    b.SetSize(p.Width() * size, p.Height() * size);
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            b.Pixel(x, y) = p.Pixel(x / size, y / size);
    return b;
}

} // namespace

// The JPEG cases encode at quality 95 with each pixel blown up to 16 x 16, yet still allow 12 per
// channel. tiff rgba allows 1; every other case must match exactly.
TEST(PictureDecoder, EachFormatDecodesATinyPictureToItsPixels) {
    const auto rgb = [] { return Reference(false); };
    const auto rgba = [] { return Reference(true); };
    const auto holed = [] { return WithHole(Reference(false)); };
    const auto grey = [] { return Grey(Reference(false)); };
    const auto bw = [] { return BlackWhite(); };
    const auto blocksRgb = [] { return Blocks(Reference(false), 16); };
    const std::vector<TFormatCase> cases = {
        {"jpeg", [] { return EncodeJpeg(Blocks(Reference(false), 16), 95); }, blocksRgb, pfJpeg,
         12},
        {"jpeg grey", [] { return EncodeJpeg(Blocks(Reference(false), 16), 95, jcGrey); },
         [] { return Grey(Blocks(Reference(false), 16)); }, pfJpeg, 12},
        {"jpeg cmyk", [] { return EncodeJpeg(Blocks(Reference(false), 16), 95, jcCmykAdobe); },
         blocksRgb, pfJpeg, 12},
        {"jpeg progressive",
         [] { return EncodeJpeg(Blocks(Reference(false), 16), 95, jcRgb, {}, true); }, blocksRgb,
         pfJpeg, 12},
        {"png rgba", [] { return EncodePng(PngOf(Reference(true), 6, 8)); }, rgba, pfPng, 0},
        {"png rgb 16-bit", [] { return EncodePng(PngOf(Reference(false), 2, 16)); }, rgb, pfPng, 0},
        {"png grey + alpha", [] { return EncodePng(PngOf(Reference(true), 4, 8)); },
         [] {
             // White's green gives grey 255, and the half-transparent pixel's alpha 128 is put
             // back explicitly.
             TBitmap32 g = Grey(Reference(true));
             g.Pixel(3, 0) = Gray32(255, 128);
             return g;
         },
         pfPng, 0},
        {"png palette + tRNS", [] { return EncodePng(PngOf(Reference(true), 3, 8)); }, rgba, pfPng,
         0},
        {"png interlaced",
         [] {
             TPngSpec spec = PngOf(Reference(true), 6, 8);
             spec.Interlaced = true;
             return EncodePng(spec);
         },
         rgba, pfPng, 0},
        {"png with compressed texts",
         [] {
             // A 100,000-byte text of 'a' goes along with the picture; the decode must still
             // succeed with no warning.
             return EncodePng(PngOf(Reference(true), 6, 8), {"first", std::string(100'000, 'a')});
         },
         rgba, pfPng, 0},
        {"gif", [] { return GifOf(WithHole(Reference(false)), false); }, holed, pfGif, 0},
        {"gif interlaced", [] { return GifOf(Blocks(Reference(false), 3), true); },
         [] { return Blocks(Reference(false), 3); }, pfGif, 0},
        {"tiff rgb", [] { return EncodeTiff(Reference(false), false); }, rgb, pfTiff, 0},
        {"tiff rgba", [] { return EncodeTiff(Reference(true), true); }, rgba, pfTiff, 1},
        {"jp2", [] { return EncodeJpeg2000(Reference(true), true, true); }, rgba, pfJpeg2000, 0},
        {"j2k codestream", [] { return EncodeJpeg2000(Reference(false), false, false); }, rgb,
         pfJpeg2000, 0},
        {"bmp 24", [] { return BuildBmp(Reference(false), bk24); }, rgb, pfBmp, 0},
        {"bmp 24 top-down", [] { return BuildBmp(Reference(false), bk24, true); }, rgb, pfBmp, 0},
        {"bmp 32 alpha", [] { return BuildBmp(Reference(true), bk32Alpha); }, rgba, pfBmp, 0},
        {"bmp 8 palette", [] { return BuildBmp(Reference(false), bk8Palette); }, rgb, pfBmp, 0},
        {"bmp rle8", [] { return BuildBmp(Reference(false), bkRle8); }, rgb, pfBmp, 0},
        {"bmp 565", [] { return BuildBmp(Reference(false), bk16Bitfields565); }, rgb, pfBmp, 0},
        {"bmp os/2", [] { return BuildBmp(Reference(false), bkCore24); }, rgb, pfBmp, 0},
        {"tga 24", [] { return BuildTga(Reference(false), tk24BottomUp); }, rgb, pfTga, 0},
        {"tga 32 rle", [] { return BuildTga(Reference(true), tk32RleTopDown); }, rgba, pfTga, 0},
        {"tga mapped", [] { return BuildTga(Reference(false), tk8Mapped); }, rgb, pfTga, 0},
        {"tga grey", [] { return BuildTga(Reference(false), tk8Grey); }, grey, pfTga, 0},
        {"pcx 8", [] { return BuildPcx(Reference(false), false); }, rgb, pfPcx, 0},
        {"pcx 24", [] { return BuildPcx(Reference(false), true); }, rgb, pfPcx, 0},
        {"dcx", [] { return BuildDcx(BuildPcx(Reference(false), false)); }, rgb, pfDcx, 0},
        {"ico", [] { return BuildIcon(Reference(true), 1); }, rgba, pfIcon, 0},
        {"cur", [] { return BuildIcon(Reference(true), 2); }, rgba, pfIcon, 0},
        {"ico with png",
         [] { return BuildIcon(Reference(true), 1, EncodePng(PngOf(Reference(true), 6, 8))); },
         rgba, pfIcon, 0},
        {"ppm raw", [] { return BuildPpm(Reference(false), false, 255); }, rgb, pfPnm, 0},
        {"ppm plain", [] { return BuildPpm(Reference(false), true, 255); }, rgb, pfPnm, 0},
        {"ppm 16-bit", [] { return BuildPpm(Reference(false), false, 65535); }, rgb, pfPnm, 0},
        {"pgm raw", [] { return Pgm(Reference(false), false); }, grey, pfPnm, 0},
        {"pgm plain", [] { return Pgm(Reference(false), true); }, grey, pfPnm, 0},
        {"pbm raw", [] { return Pbm(false, BlackWhite()); }, bw, pfPnm, 0},
        {"pbm plain", [] { return Pbm(true, BlackWhite()); }, bw, pfPnm, 0},
        {"wbmp", [] { return Wbmp(BlackWhite()); }, bw, pfWbmp, 0},
        {"psd raw", [] { return BuildPsd(Reference(false), false); }, rgb, pfPsd, 0},
        {"psd packbits", [] { return BuildPsd(Reference(false), true); }, rgb, pfPsd, 0},
    };
    // Each case checks detection, success, an empty warning, the reported format, the native width
    // and the pixels, in that order.
    for (const TFormatCase& c : cases) {
        const TFileBytes file = c.Build();
        EXPECT_EQ(DetectPictureFormat(file), c.Format) << c.Name;
        TDecodeResult result = DecodePicture(file);
        // A failed decode ends the whole test, since there would be no bitmap to compare.
        ASSERT_TRUE(result.Ok()) << c.Name << ": " << result.Error;
        EXPECT_EQ(result.Meta.Warning, "") << c.Name;
        EXPECT_EQ(result.Meta.Format, c.Format) << c.Name;
        const TBitmap32 expected = c.Expected();
        // For the blown-up JPEG cases the native width is 4 * 16 = 64.
        EXPECT_EQ(result.Meta.NativeWidth, expected.Width()) << c.Name;
        ExpectPixels(result.Bitmap, expected, c.Tolerance, c.Name);
    }
}

// A picture of few colours (so the palette formats hold it) whose sides are no multiple of the
// factors it is reduced by.
TBitmap32 Checks(bool alpha) {
    // 61 x 45 is divisible by neither reduction factor (3 and 4), so the last block column and row
    // are partial.
    TBitmap32 p;
    EXPECT_TRUE(p.SetSize(61, 45));
    constexpr TColor32 KColours[] = {Color32(250, 10, 10),  Color32(10, 200, 30),
                                     Color32(20, 30, 240),  Color32(240, 240, 240),
                                     Color32(0, 0, 0),      Color32(128, 64, 32),
                                     Color32(90, 180, 200), Color32(200, 100, 150, 255)};
    for (int32_t y = 0; y < p.Height(); ++y)
        for (int32_t x = 0; x < p.Width(); ++x) {
            // Precedence makes x * y % 3 mean (x * y) % 3. For x = 3, y = 5: 1 + 1 + 0 = 2, giving
            // blue (20, 30, 240).
            const TColor32 c = KColours[size_t((x / 2 + y / 5 + x * y % 3) % 8)];
            // In the alpha variant every pixel with (x + y) % 7 == 0 gets alpha 0, so holes fall
            // on diagonals that cross block edges.
            p.Pixel(x, y) = alpha && (x + y) % 7 == 0 ? SetAlpha(c, 0) : c;
        }
    return p;
}

// Each pixel of a picture reduced by kx x ky: the mean of the pixels it stands for, rounded.
TBitmap32 BlockMeans(const TBitmap32& full, int32_t kx, int32_t ky) {
    TBitmap32 out;
    // Rounding up keeps partial blocks: 61 by 3 gives 21 columns and 45 by 4 gives 12 rows.
    EXPECT_TRUE(out.SetSize((full.Width() + kx - 1) / kx, (full.Height() + ky - 1) / ky));
    for (int32_t oy = 0; oy < out.Height(); ++oy)
        for (int32_t ox = 0; ox < out.Width(); ++ox) {
            // Each channel is averaged on its own, byte i at shift 8 * i; alpha is not used as a
            // weight.
            uint32_t sums[4] = {}, count = 0;
            // The min clips the last blocks to the picture. For kx = 3, output column 20 covers
            // only x = 60, so count is smaller there.
            for (int32_t y = oy * ky; y < std::min(full.Height(), (oy + 1) * ky); ++y)
                for (int32_t x = ox * kx; x < std::min(full.Width(), (ox + 1) * kx); ++x, ++count)
                    for (int i = 0; i < 4; ++i)
                        sums[i] += (full.Pixel(x, y) >> (8 * i)) & 0xFF;
            TColor32 c = 0;
            for (int i = 0; i < 4; ++i)
                c |= TColor32((sums[i] + count / 2) / count) << (8 * i);
            out.Pixel(ox, oy) = c;
        }
    return out;
}

// A picture asked for reduced to a box is the full-size picture's block means, each side by the
// largest factor that still covers the box, in every format without a scaled decode and whatever
// order its rows come in; a JPEG 2000 comes at the resolution level that covers the box.
TEST(PictureDecoder, APictureReducedAsItsRowsAreReadIsTheMeanOfTheFullPicture) {
    const TBitmap32 plain = Checks(false), holed = Checks(true);
    // Always RGBA at 8 bits; only the interlace flag varies between the two PNG cases.
    const auto pngOf = [](const TBitmap32& p, bool interlaced) {
        TPngSpec spec = PngOf(p, 6, 8);
        spec.Interlaced = interlaced;
        return EncodePng(spec);
    };
    const struct {
        const char* Name;
        TFileBytes File;
    } cases[] = {
        {"png", pngOf(holed, false)},
        {"png interlaced", pngOf(holed, true)},
        {"png palette", EncodePng(PngOf(plain, 3, 8))},
        {"gif", GifOf(holed, false)},
        {"gif interlaced", GifOf(holed, true)},
        {"tiff in strips", EncodeTiff(holed, true, 4)},
        {"bmp 24", BuildBmp(plain, bk24)},
        {"bmp 24 top-down", BuildBmp(plain, bk24, true)},
        {"bmp 32 alpha", BuildBmp(holed, bk32Alpha)},
        {"bmp rle8", BuildBmp(plain, bkRle8)},
        {"tga", BuildTga(plain, tk24BottomUp)},
        {"tga rle top-down", BuildTga(holed, tk32RleTopDown)},
        {"pcx", BuildPcx(plain, true)},
        {"ppm", BuildPpm(plain, false, 255)},
        {"psd", BuildPsd(plain, false)},
        {"psd packbits", BuildPsd(plain, true)},
    };
    TDecodeRequest reduce;
    // A 20 x 12 box with reduction requested; the same request serves every case below.
    reduce.MaxWidth = 20, reduce.MaxHeight = 12, reduce.ReduceToBox = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The expected picture comes from this decoder's own full decode, so exact equality is
        // required even for the palette and RLE formats.
        const TDecodeResult full = DecodePicture(c.File);
        ASSERT_TRUE(full.Ok()) << full.Error;
        const TDecodeResult reduced = DecodePicture(c.File, reduce);
        ASSERT_TRUE(reduced.Ok()) << reduced.Error;
        // NativeWidth still reports the full 61 columns after reduction.
        EXPECT_EQ(reduced.Meta.NativeWidth, 61);
        // 61 / 3 still covers 20 pixels, 61 / 4 does not; 45 / 4 covers 12, 45 / 5 does not.
        const TBitmap32 expected = BlockMeans(full.Bitmap, 3, 4);
        ASSERT_EQ(reduced.Bitmap.Width(), expected.Width());
        ASSERT_EQ(reduced.Bitmap.Height(), expected.Height());
        for (int32_t y = 0; y < expected.Height(); ++y)
            for (int32_t x = 0; x < expected.Width(); ++x)
                ASSERT_EQ(reduced.Bitmap.Pixel(x, y), expected.Pixel(x, y)) << x << ", " << y;
    }
    // Its resolution levels halve a JPEG 2000: 61 x 45, 31 x 23, 16 x 12, 8 x 6.
    const TDecodeResult jp2 = DecodePicture(EncodeJpeg2000(plain, false, true, 4), reduce);
    ASSERT_TRUE(jp2.Ok()) << jp2.Error;
    EXPECT_EQ(jp2.Bitmap.Width(), 31);
    EXPECT_EQ(jp2.Bitmap.Height(), 23);
    // A 16 x 12 box is covered exactly by the third level, so that level is returned instead.
    reduce.MaxWidth = 16;
    const TDecodeResult smaller = DecodePicture(EncodeJpeg2000(plain, false, true, 4), reduce);
    ASSERT_TRUE(smaller.Ok()) << smaller.Error;
    EXPECT_EQ(smaller.Bitmap.Width(), 16);
    EXPECT_EQ(smaller.Bitmap.Height(), 12);
}

// Pictures that lie about themselves: every one gives an error or a partial picture with a
// warning, never a crash, and pictures beyond the budget are refused before their pixels exist.

#include "platform/imageio/PictureDecoder.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "platform/imageio/tests/HandBuilt.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TBitmap32 Gradient(int32_t width, int32_t height) {
    TBitmap32 b;
    b.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            b.Pixel(x, y) = Color32(uint8_t(x * 4), uint8_t(y * 4), 128);
    return b;
}

TFileBytes Cut(TFileBytes bytes, size_t keep) {
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

TFileBytes BmpClaiming(int32_t width, int32_t height) {
    TFileBytes bmp = BuildBmp(Gradient(4, 4), bk24);
    for (int i = 0; i < 4; ++i) {
        bmp[18 + size_t(i)] = uint8_t(uint32_t(width) >> (8 * i));
        bmp[22 + size_t(i)] = uint8_t(uint32_t(height) >> (8 * i));
    }
    return bmp;
}

TFileBytes GifClaiming(uint16_t width, uint16_t height) {
    TFileBytes gif = EncodeGif(2, 2, {0, 1, 1, 0}, {0, 0, 0, 255, 255, 255}, -1);
    gif[6] = uint8_t(width), gif[7] = uint8_t(width >> 8);
    gif[8] = uint8_t(height), gif[9] = uint8_t(height >> 8);
    return gif;
}

std::vector<uint8_t> Noise(size_t count) {
    std::mt19937 random(3);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    return bytes;
}

} // namespace

TEST(BrokenPictures, AreRefusedWithAReason) {
    const TFileBytes noise = Noise(4096);
    struct TCase {
        const char* Name;
        TFileBytes Bytes;
        const char* ErrorPart; // a part of the expected error, or "" for any
    };
    const TCase cases[] = {
        {"nothing", {}, "Unknown picture format"},
        {"noise", noise, "Unknown picture format"},
        {"png signature only", Cut(EncodePng({4, 4, 6, 8, {}, {}, {}, false}), 8), ""},
        {"png header cut", Cut(EncodePng({4, 4, 6, 8, {}, {}, {}, false}), 20), ""},
        {"jpeg markers only", {0xFF, 0xD8, 0xFF, 0xD9}, ""},
        {"jpeg header cut", Cut(EncodeJpeg(Gradient(16, 16), 80), 100), ""},
        {"gif header cut", Cut(GifClaiming(2, 2), 12), ""},
        {"tiff header only", {'I', 'I', 42, 0, 8, 0, 0, 0}, ""},
        {"jp2 signature only", {0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10}, ""},
        {"bmp header cut", Cut(BuildBmp(Gradient(4, 4), bk24), 20), ""},
        {"bmp zero width", BmpClaiming(0, 4), ""},
        {"pcx header cut", Cut(BuildPcx(Gradient(4, 4), false), 60), ""},
        {"psd header cut", Cut(BuildPsd(Gradient(4, 4), true), 30), ""},
        {"pnm without size", {'P', '6', '\n', '#', '\n'}, ""},
        {"pnm sample maximum 0", {'P', '5', ' ', '1', ' ', '1', ' ', '0', '\n', 0}, ""},
        // Sizes beyond the decoded-pixel budget, in files of a few hundred bytes.
        {"png bomb", PngWithHeader(60000, 60000), "too large"},
        {"png beyond any bitmap", PngWithHeader(100000, 10), ""},
        {"jpeg bomb", JpegClaiming(60000, 60000), "too large"},
        {"bmp bomb", BmpClaiming(50000, 50000), "too large"},
        {"bmp bomb top-down", BmpClaiming(50000, -50000), "too large"},
        {"gif bomb", GifClaiming(65535, 65535), "too large"},
        {"pnm bomb",
         {'P', '6', ' ', '9', '9', '9', '9', '9', ' ', '9', '9', '9', '9', '9', ' ', '2', '5', '5',
          '\n'},
         "too large"},
    };
    for (const TCase& c : cases) {
        TDecodeResult result = DecodePicture(c.Bytes);
        EXPECT_FALSE(result.Ok()) << c.Name;
        EXPECT_TRUE(result.Bitmap.Empty()) << c.Name;
        EXPECT_NE(result.Error, "") << c.Name;
        EXPECT_NE(result.Error.find(c.ErrorPart), std::string::npos)
            << c.Name << ": " << result.Error;
    }
}

TEST(BrokenPictures, JpegsWithEndlessScansAreRefused) {
    const TBitmap32 picture = Gradient(16, 16);
    TDecodeResult few = DecodePicture(EncodeJpegManyScans(picture, 1)); // 127 scans
    ASSERT_TRUE(few.Ok()) << few.Error;
    EXPECT_EQ(few.Bitmap.Width(), 16);
    TDecodeResult many = DecodePicture(EncodeJpegManyScans(picture, 10)); // 694 scans
    EXPECT_FALSE(many.Ok());
    EXPECT_NE(many.Error.find("scans"), std::string::npos) << many.Error;
}

TEST(BrokenPictures, TheBudgetCountsPixelsAfterScaling) {
    TDecodeRequest request;
    request.PixelBudget = 1000;
    TBitmap32 picture = Gradient(64, 64);
    EXPECT_FALSE(DecodePicture(EncodeJpeg(picture, 80), request).Ok());
    EXPECT_FALSE(DecodePicture(EncodePng({64, 64, 2, 8, {}, {}, {}, false}), request).Ok());
    request.MaxWidth = request.MaxHeight = 8; // decoded at 1/8: 8 x 8
    TDecodeResult scaled = DecodePicture(EncodeJpeg(picture, 80), request);
    ASSERT_TRUE(scaled.Ok()) << scaled.Error;
    EXPECT_EQ(scaled.Bitmap.Width(), 8);
}

// A file of several scans keeps its coefficients at the stored size whatever the scale: a few
// hundred bytes claiming 22000 x 22000 would take a gigabyte to decode at 1/8. No real file can
// be that small: every scan spends a bit on each block. The refusal names the size claimed.
TEST(BrokenPictures, TheBudgetCountsWhatTheDecoderKeeps) {
    TBitmap32 grey;
    grey.SetSize(2048, 2048);
    grey.Clear(Color32(128, 128, 128));
    const TFileBytes oneGrey = EncodeJpegArithmetic(grey);
    TDecodeRequest screen;
    screen.MaxWidth = 1920, screen.MaxHeight = 1080;
    const struct {
        const char* Name;
        TFileBytes Bytes;
        int32_t DecodedWidth; // 0: refused as too large
        const char* Claimed;
    } cases[] = {
        {"progressive grey", JpegClaiming(22000, 22000, jcGrey, true), 0, "22000 x 22000"},
        {"progressive 4:2:0", JpegClaiming(16000, 16000, jcRgb, true, js420), 0, "16000 x 16000"},
        {"progressive, really 16 x 16", EncodeJpeg(Gradient(16, 16), 80, jcGrey, {}, true), 16, ""},
        {"one scan, decoded a band at a time", JpegClaiming(22000, 22000, jcGrey), 2750, ""},
        // Arithmetic codes spend far less than a bit on a block of one grey.
        {"progressive with arithmetic codes, really 2048 x 2048", oneGrey, 2048, ""},
    };
    ASSERT_LT(oneGrey.size() * 8, size_t(256 * 256));
    for (const auto& c : cases) {
        const TDecodeResult result = DecodePicture(c.Bytes, screen);
        if (c.DecodedWidth == 0) {
            EXPECT_FALSE(result.Ok()) << c.Name;
            EXPECT_NE(result.Error.find("too large"), std::string::npos)
                << c.Name << ": " << result.Error;
            EXPECT_NE(result.Error.find(c.Claimed), std::string::npos)
                << c.Name << ": " << result.Error;
        } else {
            ASSERT_TRUE(result.Ok()) << c.Name << ": " << result.Error;
            EXPECT_EQ(result.Bitmap.Width(), c.DecodedWidth) << c.Name;
        }
    }
}

// The budget counts the pixels decoded at a screen's scale; what the decoder keeps besides (the
// coefficients of a progressive JPEG, a TIFF's strips) has the decoder's own bound. Photos as
// large as a 100-megapixel camera's, saved progressive, and a TIFF in strips of 7000 rows, here
// at an eighth of their sides with a 64th of the budget and of the screen.
TEST(BrokenPictures, LargePhotosDecodeWhateverTheirDecoderKeeps) {
    TDecodeRequest request;
    request.PixelBudget = kDefaultPixelBudget / 64;
    const struct {
        const char* Name;
        TFileBytes Bytes;
        int32_t MaxWidth, MaxHeight; // the screen's box
        int32_t Width, Height;       // decoded
    } cases[] = {
        {"progressive 4:4:4, 11648 x 8736 at 1920",
         EncodeJpeg(Gradient(1456, 1092), 95, jcRgb, {}, true), 240, 135, 364, 273},
        {"progressive 4:4:4 panorama, 12000 x 6000 at 1920",
         EncodeJpeg(Gradient(1500, 750), 90, jcRgb, {}, true), 240, 135, 375, 188},
        {"progressive 4:2:2, 12000 x 8000 at 1920",
         EncodeJpeg(Gradient(1500, 1000), 90, jcRgb, {}, true, js422), 240, 135, 375, 250},
        {"progressive 4:2:0, 12800 x 8000 at 3840",
         EncodeJpeg(Gradient(1600, 1000), 90, jcRgb, {}, true, js420), 480, 270, 800, 500},
        {"TIFF of 12000 x 8000 in strips of 7000 rows",
         EncodeTiff(Gradient(1500, 1000), false, 875), 0, 0, 1500, 1000},
    };
    for (const auto& c : cases) {
        request.MaxWidth = c.MaxWidth, request.MaxHeight = c.MaxHeight;
        int64_t admitted = 0;
        request.Admit = [&](int64_t bytes) {
            admitted += bytes;
            return true;
        };
        const TDecodeResult result = DecodePicture(c.Bytes, request);
        ASSERT_TRUE(result.Ok()) << c.Name << ": " << result.Error;
        EXPECT_EQ(result.Bitmap.Width(), c.Width) << c.Name;
        EXPECT_EQ(result.Bitmap.Height(), c.Height) << c.Name;
        EXPECT_GT(admitted, int64_t(c.Width) * c.Height * 4)
            << c.Name << ": what the decoder keeps is admitted with the pixels";
    }
}

// A panorama of 30000 x 4000 covers a screen's height only at full size, 120 megapixels, over the
// budget: it decodes at the largest scale within the budget, to be stretched the rest of the way.
// At an eighth of the size, against a budget of a sixty-fourth.
TEST(BrokenPictures, APanoramaOverTheBudgetDecodesAtTheLargestScaleWithinIt) {
    TDecodeRequest request;
    request.PixelBudget = kDefaultPixelBudget / 64;
    const TFileBytes baseline = EncodeJpeg(Gradient(3750, 500), 90);
    const TFileBytes progressive = EncodeJpeg(Gradient(3750, 500), 90, jcRgb, {}, true, js420);
    const struct {
        const char* Name;
        const TFileBytes& Bytes;
        int32_t MaxWidth, MaxHeight; // the screen's box
        int32_t Width, Height;       // decoded
    } cases[] = {
        {"baseline at 3840", baseline, 480, 270, 1875, 250},
        {"progressive at 3840", progressive, 480, 270, 1875, 250},
        {"baseline at 1920", baseline, 240, 135, 1875, 250},
        {"progressive at 1920", progressive, 240, 135, 1875, 250},
    };
    for (const auto& c : cases) {
        request.MaxWidth = c.MaxWidth, request.MaxHeight = c.MaxHeight;
        const TDecodeResult result = DecodePicture(c.Bytes, request);
        EXPECT_TRUE(result.Ok()) << c.Name << ": " << result.Error;
        EXPECT_EQ(result.Bitmap.Width(), c.Width) << c.Name;
        EXPECT_EQ(result.Bitmap.Height(), c.Height) << c.Name;
    }
    // Asked for at full size, it is still refused.
    request.MaxWidth = request.MaxHeight = 0;
    EXPECT_NE(DecodePicture(baseline, request).Error.find("too large"), std::string::npos);
}

// What a decoder keeps a row at a time does not count: a picture of exactly the budget, 400 MB
// of pixels from a file of a few kilobytes, still decodes.
TEST(BrokenPictures, APictureThatFillsTheBudgetStillDecodes) {
    constexpr int32_t side = 10'000;
    static_assert(int64_t(side) * side == kDefaultPixelBudget);
    TPngSpec spec{side, side, 0, 1, {}, {}, {}, false};
    spec.Pixels.assign(size_t(side / 8) * side, 0x0F); // four black pixels, four white
    const TDecodeResult result = DecodePicture(EncodePng(spec));
    ASSERT_TRUE(result.Ok()) << result.Error;
    ASSERT_EQ(result.Bitmap.Width(), side);
    ASSERT_EQ(result.Bitmap.Height(), side);
    EXPECT_EQ(result.Bitmap.Pixel(0, side - 1), Color32(0, 0, 0));
    EXPECT_EQ(result.Bitmap.Pixel(side - 1, side - 1), Color32(255, 255, 255));
}

TEST(BrokenPictures, DataThatEndsEarlyGivesWhatWasDecodedAndAWarning) {
    const TBitmap32 picture = Gradient(48, 48);
    struct TCase {
        const char* Name;
        TFileBytes Bytes;
    };
    const TCase cases[] = {
        {"jpeg", Cut(EncodeJpeg(picture, 90), EncodeJpeg(picture, 90).size() * 2 / 3)},
        {"png", Cut(EncodePng({48, 48, 2, 8, Noise(48 * 48 * 3), {}, {}, false}), 3000)},
        {"bmp", Cut(BuildBmp(picture, bk24), 3000)},
        {"tga", Cut(BuildTga(picture, tk24BottomUp), 3000)},
        {"ppm", Cut(BuildPpm(picture, false, 255), 3000)},
    };
    for (const TCase& c : cases) {
        TDecodeResult result = DecodePicture(c.Bytes);
        ASSERT_TRUE(result.Ok()) << c.Name << ": " << result.Error;
        EXPECT_EQ(result.Bitmap.Width(), 48) << c.Name;
        EXPECT_EQ(result.Bitmap.Height(), 48) << c.Name;
        EXPECT_NE(result.Meta.Warning, "") << c.Name;
    }
}

// Where the last scan of a JPEG begins (its SOS marker).
size_t LastScan(const TFileBytes& jpeg) {
    size_t at = 0;
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            at = i;
    return at;
}

TEST(BrokenPictures, DataThatEndsOnlyAfterTheLastPixelGivesTheWholePictureWithoutAWarning) {
    const TFileBytes baseline = EncodeJpeg(Gradient(48, 48), 90);
    const TFileBytes progressive = EncodeJpeg(Gradient(48, 48), 90, jcRgb, {}, true);
    // 5 pixels a row: a 24-bit row is 15 bytes and one of padding.
    const TFileBytes bmp = BuildBmp(Gradient(5, 4), bk24);
    const TFileBytes rle = BuildBmp(Gradient(5, 4), bkRle8);
    std::vector<uint8_t> indices(48 * 48);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint8_t(i * i / 7 % 4);
    const TFileBytes gif =
        EncodeGif(48, 48, indices, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}, -1);
    struct TCase {
        const char* Name;
        TFileBytes Bytes;
        const TFileBytes* Whole; // the file it is cut from when it holds every pixel, else null
    };
    const TCase cases[] = {
        {"jpeg without its end marker", Cut(baseline, baseline.size() - 2), &baseline},
        {"progressive jpeg without its end marker", Cut(progressive, progressive.size() - 2),
         &progressive},
        {"progressive jpeg without its last scan", Cut(progressive, LastScan(progressive)),
         nullptr},
        {"bmp without the last row's padding", Cut(bmp, bmp.size() - 1), &bmp},
        {"bmp without the last row's last pixel", Cut(bmp, bmp.size() - 2), nullptr},
        {"rle bmp without its end code", Cut(rle, rle.size() - 2), &rle},
        {"rle bmp without the last row's end and its end code", Cut(rle, rle.size() - 4), &rle},
        {"rle bmp without the last row's last pixel", Cut(rle, rle.size() - 6), nullptr},
        {"gif without its trailer", Cut(gif, gif.size() - 1), &gif},
        {"gif without the end of its data blocks", Cut(gif, gif.size() - 2), &gif},
        {"gif cut in its data", Cut(gif, gif.size() * 3 / 4), nullptr},
    };
    for (const TCase& c : cases) {
        const TDecodeResult result = DecodePicture(c.Bytes);
        ASSERT_TRUE(result.Ok()) << c.Name << ": " << result.Error;
        if (!c.Whole) {
            EXPECT_NE(result.Meta.Warning, "") << c.Name;
            continue;
        }
        EXPECT_EQ(result.Meta.Warning, "") << c.Name;
        const TDecodeResult whole = DecodePicture(*c.Whole);
        ASSERT_EQ(result.Bitmap.Width(), whole.Bitmap.Width()) << c.Name;
        ASSERT_EQ(result.Bitmap.Height(), whole.Bitmap.Height()) << c.Name;
        for (int32_t y = 0; y < whole.Bitmap.Height(); ++y)
            for (int32_t x = 0; x < whole.Bitmap.Width(); ++x)
                ASSERT_EQ(result.Bitmap.Pixel(x, y), whole.Bitmap.Pixel(x, y))
                    << c.Name << " at " << x << "," << y;
    }
}

TEST(BrokenPictures, AForcedFormatDecodesOnlyThatFormat) {
    const TFileBytes jpeg = EncodeJpeg(Gradient(8, 8), 80);
    const TFileBytes png = EncodePng({4, 4, 2, 8, std::vector<uint8_t>(48, 9), {}, {}, false});
    TDecodeRequest asJpeg;
    asJpeg.Format = pfJpeg;
    EXPECT_TRUE(DecodePicture(jpeg, asJpeg).Ok());
    EXPECT_FALSE(DecodePicture(png, asJpeg).Ok());
    EXPECT_TRUE(DecodePicture(png).Ok());
    // Bytes too short for the forced format's signature are refused before any header is read.
    for (int format = pfJpeg; format <= pfTga; ++format) {
        TDecodeRequest forced;
        forced.Format = TPictureFormat(format);
        for (const TFileBytes& bytes : {TFileBytes{}, TFileBytes{0xCF}, TFileBytes{'P', '6'}})
            EXPECT_FALSE(DecodePicture(bytes, forced).Ok()) << format << " " << bytes.size();
    }
}

TEST(BrokenPictures, RandomDamageNeverBreaksADecoder) {
    // Bytes flipped all over small files of every format: whatever comes out, the decoders stay
    // inside their data (the sanitizers watch).
    const TBitmap32 picture = Gradient(24, 16);
    const std::vector<TFileBytes> files = {
        EncodeJpeg(picture, 80),
        EncodeJpeg(picture, 80, jcRgb, {}, true),
        EncodePng({24, 16, 2, 8, std::vector<uint8_t>(24 * 16 * 3, 5), {}, {}, true}),
        EncodeGif(4, 2, {0, 1, 2, 3, 3, 2, 1, 0}, {0, 0, 0, 9, 9, 9, 99, 99, 99, 255, 255, 255}, 2),
        EncodeTiff(picture, true),
        EncodeJpeg2000(picture, false, true),
        BuildBmp(picture, bkRle8),
        BuildBmp(picture, bk16Bitfields565),
        BuildTga(picture, tk32RleTopDown),
        BuildPcx(picture, true),
        BuildIcon(picture, 1),
        BuildPsd(picture, true),
        BuildPpm(picture, true, 1000)};
    std::mt19937 random(11);
    for (const TFileBytes& file : files)
        for (int round = 0; round < 40; ++round) {
            TFileBytes damaged = file;
            for (int i = 0; i < 4; ++i)
                damaged[random() % damaged.size()] = uint8_t(random());
            if (round % 5 == 0)
                damaged.resize(random() % damaged.size());
            TDecodeResult result = DecodePicture(damaged);
            EXPECT_EQ(result.Ok(), !result.Bitmap.Empty());
        }
}

TEST(BrokenPictures, TinyJpeg2000TilesCountTowardsTheBudget) {
    // Under four million pixels in four components, in 16 x 12 tiles: over 20,000 tiles, whose
    // records the decoder builds as it reads the header.
    TDecodeRequest request;
    request.PixelBudget = 1 << 22;
    for (const bool jp2 : {false, true}) {
        const TDecodeResult tiny =
            DecodePicture(Jpeg2000Claiming(4096, 960, 4, jp2, 16, 12), request);
        EXPECT_FALSE(tiny.Ok());
        EXPECT_NE(tiny.Error.find("too large"), std::string::npos) << jp2 << ": " << tiny.Error;
    }
    const TDecodeResult whole =
        DecodePicture(Jpeg2000Claiming(4096, 960, 4, false, 4096, 960), request);
    EXPECT_EQ(whole.Error.find("too large"), std::string::npos) << whole.Error;
}

// OpenJPEG keeps a record for every tile from reading the header on, and one for every precinct
// and code-block of a tile, and two bytes for every layer, resolution, component and precinct, as
// it decodes the tile. A few bytes can declare millions of them: all of it is refused, as the
// samples are, before OpenJPEG reads the header, for a photo as for a transition mask.
TEST(BrokenPictures, AJpeg2000IsRefusedForEverythingItDeclares) {
    TJ2kCoding onePixelPrecincts;
    onePixelPrecincts.Levels = 0, onePixelPrecincts.Precinct = 0, onePixelPrecincts.Tiles = true;
    TJ2kCoding tinyCodeBlocks;
    tinyCodeBlocks.Levels = 0, tinyCodeBlocks.Tiles = true;
    tinyCodeBlocks.CodeBlockWidth = tinyCodeBlocks.CodeBlockHeight = 2;
    TJ2kCoding tileSaysOnePixelPrecincts;
    tileSaysOnePixelPrecincts.Tiles = true;
    tileSaysOnePixelPrecincts.FirstTile = &onePixelPrecincts;
    TJ2kCoding manyLayers;
    manyLayers.Levels = 0, manyLayers.Precinct = 1, manyLayers.Layers = 65535;
    manyLayers.Tiles = true;
    TDecodeRequest photo, mask;
    mask.MaxWidth = 1920, mask.MaxHeight = 1080, mask.PixelBudget = 4 * 1920 * 1080;
    const struct {
        const char* Name;
        TFileBytes Bytes;
        const TDecodeRequest& Request;
    } cases[] = {
        {"1 x 1 precincts", Jpeg2000Claiming(2000, 2000, 1, false, 0, 0, onePixelPrecincts), photo},
        {"1 x 1 precincts in a mask",
         Jpeg2000Claiming(2000, 2000, 1, false, 0, 0, onePixelPrecincts), mask},
        {"4 x 4 code-blocks", Jpeg2000Claiming(10000, 10000, 1, false, 0, 0, tinyCodeBlocks),
         photo},
        {"1 x 1 precincts in a tile-part's header",
         Jpeg2000Claiming(2000, 2000, 1, false, 0, 0, tileSaysOnePixelPrecincts), photo},
        {"65535 layers", Jpeg2000Claiming(1000, 1000, 1, false, 0, 0, manyLayers), photo},
        {"three components at the pixel budget",
         Jpeg2000Claiming(10000, 10000, 3, false, 0, 0, {.Tiles = true}), photo},
        {"tiles of one pixel", Jpeg2000Claiming(255, 257, 5, false, 1, 1), photo},
    };
    for (const auto& c : cases) {
        bool asked = false;
        TDecodeRequest request = c.Request;
        request.Admit = [&asked](int64_t) { return asked = true; };
        const TDecodeResult result = DecodePicture(c.Bytes, request);
        EXPECT_FALSE(asked) << c.Name;
        EXPECT_NE(result.Error.find("is too large: decoding it keeps"), std::string::npos)
            << c.Name << ": " << result.Error;
    }
}

// What photo programs write, a 24-megapixel photo in one tile or in tiles of 256 or 64 pixels,
// is asked for once before the header is read: its samples and pixels, and records that add
// little to them.
TEST(BrokenPictures, AJpeg2000PhotoIsAdmittedWholeBeforeItsHeaderIsRead) {
    constexpr int64_t KPixels = 6000 * 4000;
    for (const uint32_t tile : {0u, 256u, 64u}) {
        for (const bool jp2 : {false, true}) {
            std::vector<int64_t> asked;
            TDecodeRequest request;
            request.Admit = [&asked](int64_t bytes) {
                asked.push_back(bytes);
                return false;
            };
            const TDecodeResult result =
                DecodePicture(Jpeg2000Claiming(6000, 4000, 3, jp2, tile, tile), request);
            EXPECT_EQ(result.Error, "Picture decoding was called off") << tile;
            ASSERT_EQ(asked.size(), 1u) << tile;
            const int64_t samplesAndPixels = 4 * 3 * KPixels + 4 * KPixels;
            EXPECT_GE(asked[0], samplesAndPixels) << tile;
            EXPECT_LE(asked[0], samplesAndPixels * 4 / 3) << tile;
        }
    }
}

// Real photo coding, in tiles with the encoder's default levels, decodes as it was stored.
TEST(BrokenPictures, Jpeg2000PhotoTilesDecodeWhole) {
    const TBitmap32 picture = Gradient(300, 200);
    for (const int tile : {64, 256}) {
        const TDecodeResult result = DecodePicture(EncodeJpeg2000(picture, false, true, 6, tile));
        ASSERT_TRUE(result.Ok()) << tile << ": " << result.Error;
        ASSERT_EQ(result.Bitmap.Width(), 300);
        ASSERT_EQ(result.Bitmap.Height(), 200);
        for (int32_t y = 0; y < 200; y += 7)
            for (int32_t x = 0; x < 300; x += 5)
                EXPECT_EQ(result.Bitmap.Pixel(x, y), picture.Pixel(x, y)) << tile << " " << x;
    }
}

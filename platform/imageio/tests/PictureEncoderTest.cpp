/*
 * Checks EncodableFormatOfExtension and EncodePicture. Extensions map to formats in any letter
 * case, and each encodable format decodes back through DecodePicture at the same size; PNG and BMP
 * also give the same pixels.
 */
#include "platform/imageio/PictureEncoder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Red and green ramp by x and y over a fixed blue, and alpha is 255 in the left half and 90 in the
// right, so any lost alpha shows.
TBitmap32 Picture(int32_t w, int32_t h) {
    TBitmap32 b;
    EXPECT_TRUE(b.SetSize(w, h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b.Pixel(x, y) =
                Color32(uint8_t(x * 8), uint8_t(y * 8), 100, uint8_t(x < w / 2 ? 255 : 90));
    return b;
}

} // namespace

TEST(PictureEncoder, FormatsFollowTheExtension) {
    EXPECT_EQ(EncodableFormatOfExtension(".PNG"), pfPng);
    EXPECT_EQ(EncodableFormatOfExtension(".jpeg"), pfJpeg);
    EXPECT_EQ(EncodableFormatOfExtension(".Jpg"), pfJpeg);
    EXPECT_EQ(EncodableFormatOfExtension(".bmp"), pfBmp);
    EXPECT_EQ(EncodableFormatOfExtension(".gif"), pfUnknown);
    EXPECT_EQ(EncodableFormatOfExtension(""), pfUnknown);
}

// Lossless formats come back exactly, with or without alpha; JPEG comes back close.
TEST(PictureEncoder, PicturesDecodeBackAsWritten) {
    const TBitmap32 picture = Picture(13, 7);
    for (const TPictureFormat format : {pfPng, pfBmp, pfJpeg})
        for (const bool alpha : {false, true}) {
            TEncodeOptions options;
            options.Alpha = alpha;
            options.JpegQuality = 100;
            const TEncodeResult encoded = EncodePicture(picture, format, options);
            ASSERT_TRUE(encoded.Ok()) << encoded.Error;
            const TDecodeResult decoded = DecodePicture(encoded.Bytes);
            ASSERT_TRUE(decoded.Ok()) << decoded.Error;
            EXPECT_EQ(decoded.Meta.Format, format);
            ASSERT_EQ(decoded.Bitmap.Width(), 13);
            ASSERT_EQ(decoded.Bitmap.Height(), 7);
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < 13; ++x) {
                    // With Alpha off, or for JPEG, the expected pixel is the source made opaque by
                    // setting its top byte.
                    const TColor32 want = alpha && format != pfJpeg
                                              ? picture.Pixel(x, y)
                                              : picture.Pixel(x, y) | 0xFF000000u;
                    const TColor32 got = decoded.Bitmap.Pixel(x, y);
                    if (format == pfJpeg) {
                        // Only red is compared for JPEG, within 12 of the source at quality 100.
                        EXPECT_LE(std::abs(int(RedComponent(got)) - int(RedComponent(want))), 12);
                        EXPECT_EQ(AlphaComponent(got), 255);
                    } else {
                        ASSERT_EQ(got, want) << format << " " << alpha << " " << x << "," << y;
                    }
                }
        }
}

TEST(PictureEncoder, JpegOptionsAndFailures) {
    const TBitmap32 picture = Picture(64, 64);
    TEncodeOptions low;
    low.JpegQuality = 10;
    TEncodeOptions high;
    high.JpegQuality = 95;
    // For the same 64 x 64 picture, a lower quality must give a smaller file.
    EXPECT_LT(EncodePicture(picture, pfJpeg, low).Bytes.size(),
              EncodePicture(picture, pfJpeg, high).Bytes.size());
    // An empty bitmap and GIF, which has no encoder, both fail.
    EXPECT_FALSE(EncodePicture(TBitmap32(), pfPng).Ok());
    EXPECT_FALSE(EncodePicture(picture, pfGif).Ok());
}

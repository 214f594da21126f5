/*
 * Checks how DecodePicture handles JPEG files that EncodeJpeg writes with an EXIF block. EXIF
 * orientation turns the decoded bitmap and the reported native size upright unless AutoOrient is
 * off. Scaled decoding picks a size from the request's box. EXIF texts come through byte for byte.
 * The helpers build a four-colour test picture and compare colours within a tolerance, since JPEG
 * loses detail.
 */
#include "platform/gr32/tests/Fixtures.h"
#include "platform/imageio/PictureDecoder.h"
#include "platform/imageio/fixtures/PictureFixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr TColor32 kRed = Color32(255, 0, 0), kGreen = Color32(0, 255, 0),
                   kBlue = Color32(0, 0, 255), kYellow = Color32(255, 255, 0);

// 32 x 16, stored as it comes from the camera: red, green over blue, yellow.
TBitmap32 Quadrants() {
    TBitmap32 b;
    b.SetSize(32, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 32; ++x)
            b.Pixel(x, y) = y < 8 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kYellow);
    return b;
}

// JPEG loss shifts flat colours a little, and 24 per channel still keeps the four test colours,
// which differ by 255, apart.
bool Near(TColor32 a, TColor32 b) {
    return MaxChannelDifference(a, b) <= 24;
}

// The colours at the centres of the four quadrants: top left, top right, bottom left, bottom
// right.
std::array<TColor32, 4> QuadrantColours(const TBitmap32& b) {
    // Samples well inside each quadrant, away from the edges that compression blurs: 32 x 16 gives
    // (8, 4), (24, 4), (8, 12) and (24, 12).
    const int32_t w = b.Width(), h = b.Height();
    return {b.Pixel(w / 4, h / 4), b.Pixel(3 * w / 4, h / 4), b.Pixel(w / 4, 3 * h / 4),
            b.Pixel(3 * w / 4, 3 * h / 4)};
}

// High quality keeps the flat quadrants within Near's tolerance.
TFileBytes CameraJpeg(const TBitmap32& picture, const TExifSpec& exif) {
    return EncodeJpeg(picture, 95, jcRgb, ExifBlock(exif));
}

TExifSpec Oriented(int orientation) {
    TExifSpec spec;
    spec.Orientation = orientation;
    return spec;
}

TExifSpec Texts(bool bigEndian, std::string dateTime, std::string original, std::string description,
                std::string code, std::string comment) {
    TExifSpec spec;
    spec.BigEndian = bigEndian;
    spec.DateTime = std::move(dateTime);
    spec.DateTimeOriginal = std::move(original);
    spec.Description = std::move(description);
    spec.CommentCode = std::move(code);
    spec.Comment = std::move(comment);
    return spec;
}

} // namespace

TEST(JpegDecoder, ExifOrientationsComeOutUpright) {
    struct TCase {
        int Orientation;
        int32_t Width, Height;
        std::array<TColor32, 4> Quadrants;
    };
    // Each row lists the colours expected upright. For orientation 6, the stored left column, red
    // over blue, becomes the top row with its bottom end on the left, so blue is top left and red
    // top right. Orientations 5 to 8 swap width and height.
    const TCase cases[] = {
        {1, 32, 16, {kRed, kGreen, kBlue, kYellow}},
        {2, 32, 16, {kGreen, kRed, kYellow, kBlue}}, // mirrored left to right
        {3, 32, 16, {kYellow, kBlue, kGreen, kRed}}, // upside down
        {4, 32, 16, {kBlue, kYellow, kRed, kGreen}}, // mirrored top to bottom
        {5, 16, 32, {kRed, kBlue, kGreen, kYellow}}, // transposed
        {6, 16, 32, {kBlue, kRed, kYellow, kGreen}}, // camera turned right
        {7, 16, 32, {kYellow, kGreen, kBlue, kRed}}, // transversed
        {8, 16, 32, {kGreen, kYellow, kRed, kBlue}}, // camera turned left
    };
    for (const TCase& c : cases) {
        TDecodeResult result = DecodePicture(CameraJpeg(Quadrants(), Oriented(c.Orientation)));
        ASSERT_TRUE(result.Ok()) << result.Error;
        EXPECT_EQ(result.Bitmap.Width(), c.Width) << c.Orientation;
        EXPECT_EQ(result.Bitmap.Height(), c.Height) << c.Orientation;
        // The native size is reported upright as well.
        EXPECT_EQ(result.Meta.NativeWidth, c.Width) << c.Orientation;
        EXPECT_EQ(result.Meta.NativeHeight, c.Height) << c.Orientation;
        EXPECT_EQ(result.Meta.Exif.Orientation, c.Orientation);
        const auto got = QuadrantColours(result.Bitmap);
        for (int q = 0; q < 4; ++q)
            EXPECT_TRUE(Near(got[size_t(q)], c.Quadrants[size_t(q)]))
                << "orientation " << c.Orientation << " quadrant " << q << std::hex << ": "
                << got[size_t(q)];
    }
}

TEST(JpegDecoder, WithoutAutoOrientThePictureStaysAsStored) {
    TDecodeRequest request;
    request.AutoOrient = false;
    TDecodeResult result = DecodePicture(CameraJpeg(Quadrants(), Oriented(6)), request);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Bitmap.Width(), 32);
    EXPECT_EQ(result.Meta.NativeWidth, 32);
    // Pixel (2, 2) lies in the stored red quadrant, so red there shows that no turn was applied.
    EXPECT_TRUE(Near(result.Bitmap.Pixel(2, 2), kRed));
}

TEST(JpegDecoder, ScaledDecodingPicksTheSmallestScaleCoveringTheBoxAndKeepsTheNativeSize) {
    TBitmap32 picture;
    picture.SetSize(64, 48);
    picture.Clear(Color32(40, 120, 200));
    struct TCase {
        int Orientation;
        int32_t MaxWidth, MaxHeight;
        int32_t Width, Height; // decoded, upright
    };
    // The expected sizes are 1/8, 1/4, 1/2 or full scale (8 x 6, 16 x 12, 32 x 24, 64 x 48),
    // taking the smallest that reaches both limits; a limit of 0 leaves its side free. For a 9 x 6
    // box, 8 is too narrow, so 16 x 12 is expected.
    const TCase cases[] = {
        {1, 0, 0, 64, 48},
        {1, 0, 30, 64, 48},
        {1, 8, 6, 8, 6},
        {1, 9, 6, 16, 12},
        {1, 16, 13, 32, 24},
        {1, 32, 24, 32, 24},
        {1, 33, 10, 64, 48},
        {1, 1000, 1000, 64, 48},
        // Upright the photo is 48 x 64: the box is measured against that.
        {6, 6, 8, 6, 8},
        {6, 8, 6, 12, 16},
    };
    for (const TCase& c : cases) {
        TDecodeRequest request;
        request.MaxWidth = c.MaxWidth;
        request.MaxHeight = c.MaxHeight;
        TDecodeResult result = DecodePicture(CameraJpeg(picture, Oriented(c.Orientation)), request);
        ASSERT_TRUE(result.Ok()) << result.Error;
        EXPECT_EQ(result.Bitmap.Width(), c.Width) << c.MaxWidth << "x" << c.MaxHeight;
        EXPECT_EQ(result.Bitmap.Height(), c.Height) << c.MaxWidth << "x" << c.MaxHeight;
        const bool turned = c.Orientation == 6;
        // The native size is the full upright size, whatever scale was decoded.
        EXPECT_EQ(result.Meta.NativeWidth, turned ? 48 : 64);
        EXPECT_EQ(result.Meta.NativeHeight, turned ? 64 : 48);
        EXPECT_TRUE(Near(result.Bitmap.Pixel(c.Width / 2, c.Height / 2), Color32(40, 120, 200)));
    }
}

TEST(JpegDecoder, ReadsTheExifTextsAsStored) {
    TBitmap32 picture;
    picture.SetSize(8, 8);
    struct TCase {
        TExifSpec Spec;
        std::string DateTime, Description, CommentCode, Comment;
    };
    // The expected date is DateTimeOriginal when it is set, else DateTime. Texts keep trailing
    // spaces, non-ASCII bytes and, where the length is given, embedded zero bytes.
    const TCase cases[] = {
        // The original date wins over the file's date.
        {Texts(false, "2001:01:01 00:00:00", "2010:05:06 07:08:09", "\xCF\xF0\xE8", "ASCII",
               "note  "),
         "2010:05:06 07:08:09", "\xCF\xF0\xE8", "ASCII", "note  "},
        {Texts(true, "2001:01:01 00:00:00", "", "", "UNICODE", std::string("\0H\0i", 4)),
         "2001:01:01 00:00:00", "", "UNICODE", std::string("\0H\0i", 4)},
        {Texts(false, "", "", "", "", "x"), "", "", "", "x"},
    };
    for (const TCase& c : cases) {
        TDecodeResult result = DecodePicture(CameraJpeg(picture, c.Spec));
        ASSERT_TRUE(result.Ok());
        const TExifFields& exif = result.Meta.Exif;
        EXPECT_TRUE(exif.Present);
        EXPECT_EQ(exif.BigEndian, c.Spec.BigEndian);
        EXPECT_EQ(exif.DateTime, c.DateTime);
        EXPECT_EQ(exif.ImageDescription, c.Description);
        EXPECT_EQ(exif.UserCommentCode, c.CommentCode);
        EXPECT_EQ(exif.UserComment, c.Comment);
    }
    // Without EXIF, Present is false and Orientation still reads 1.
    TDecodeResult plain = DecodePicture(EncodeJpeg(picture, 90));
    ASSERT_TRUE(plain.Ok());
    EXPECT_FALSE(plain.Meta.Exif.Present);
    EXPECT_EQ(plain.Meta.Exif.Orientation, 1);
}

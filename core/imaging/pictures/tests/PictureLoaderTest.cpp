/*
 * Tests LoadPictureToBitmap32 and LoadGrayBitmap on pictures built in memory and written to a test
 * folder. Each picture is loaded once straight from the disk and once through the global
 * FileArchive. TPictureFiles writes each file to the folder and, unless told otherwise, into an
 * archive under the same full path. TArchiveGuard makes that archive the global one for its scope.
 * ExpectLoad runs one load into a pre-filled 3 x 3 bitmap and checks the returned message and the
 * resulting width.
 */
#include "core/imaging/pictures/PictureLoader.h"

#include "core/model/FileArchive.h"
#include "core/util/text/CodePages.h"
#include "platform/gr32/DraftResampler.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "platform/imageio/tests/HandBuilt.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// The exact messages LoadPictureToBitmap32 returns for a null bitmap, a missing disk file and
// bytes it cannot decode; the tests compare them whole.
const std::string kNil = "Bitmap32 for LoadPictureToBitmap32 is nil";
const std::string kNotFound = "File not found for LoadPictureToBitmap32";
const std::string kInvalid = "Invalid image format for LoadPictureToBitmap32";

// Fixed seed 5, so every call with the same size yields the same pixels. The alpha byte is forced
// to 0xFF, making each pixel opaque.
TBitmap32 Noisy(int32_t width, int32_t height) {
    std::mt19937 random(5);
    TBitmap32 b;
    b.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (TColor32& c : b.Row(y))
            c = random() | 0xFF000000u;
    return b;
}

// Three bytes per pixel, all 60, so every decoded pixel is expected to read Color32(60, 60, 60),
// as the blending test checks.
TFileBytes Png(int32_t width, int32_t height) {
    return EncodePng(
        {width, height, 2, 8, std::vector<uint8_t>(size_t(width * height * 3), 60), {}, {}, false});
}

// Keeps only the first keep bytes, to make truncated files; every caller passes less than the full
// size.
TFileBytes Cut(TFileBytes bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// Points FileArchive at an archive for the life of the object.
class TArchiveGuard {
  public:
    // Sets the global archive that LoadPictureToBitmap32 reads from instead of the disk.
    explicit TArchiveGuard(TFileArchive* archive) { FileArchive = archive; }
    // Resets to nullptr rather than to any earlier archive, so guards must not be nested.
    ~TArchiveGuard() { FileArchive = nullptr; }
};

// The same named files on the disk (in a test folder) and in an archive.
class TPictureFiles {
  public:
    // The archive entry is named by the full disk path, so files.Path(name) finds the same bytes
    // in either place; inArchive false makes a file that only the disk has.
    void Add(const std::string& name, const TFileBytes& bytes, bool inArchive = true) {
        const std::string path = FFolder.Write(name, bytes);
        if (inArchive) {
            EXPECT_TRUE(FWriter.AddFileAs(FFolder.Path() + name, path));
        }
    }
    std::string Path(const std::string& name) const { return FFolder.Path() + name; }
    TFileArchive& Archive() {
        // The archive is serialized and read back only while the reader is empty, so every Add
        // must come before the first Archive() call; later files never reach it.
        if (FReader.Files().empty()) {
            EXPECT_TRUE(FWriter.SaveToStream(&FStream));
            EXPECT_TRUE(FReader.LoadFromStream(&FStream));
        }
        return FReader;
    }

  private:
    TTestFolder FFolder;
    TFileArchive FWriter;
    TMemoryStream FStream;
    TFileArchive FReader;
};

struct TLoadCase {
    const char* Name;
    // "*" is tested as a prefix match through rfind at position 0.
    std::string DiskError; // "*" stands for "starts with the failure prefix"
    std::string ArchiveError;
    int32_t Width; // of the loaded picture; 0: the bitmap keeps its 3 x 3 pixels
    // The same as Width, for the load through the archive.
    int32_t ArchiveWidth;
};

void ExpectLoad(const std::string& path, const std::string& expected, int32_t width,
                const char* where) {
    // Pre-filled 3 x 3 with colour (1, 2, 3), so a failed load can be shown to leave both the size
    // and the pixels untouched.
    TBitmap32 bitmap;
    bitmap.SetSize(3, 3);
    bitmap.Clear(Color32(1, 2, 3));
    // No params and both bounds 0, so the picture loads at full size.
    const std::string error = LoadPictureToBitmap32(&bitmap, path, nullptr, 0, 0);
    if (expected == "*")
        EXPECT_EQ(error.rfind("LoadPictureToBitmap32: ", 0), 0u) << where << path << ": " << error;
    else
        EXPECT_EQ(error, expected) << where << path;
    if (width == 0) {
        EXPECT_EQ(bitmap.Width(), 3) << where << path;
        EXPECT_EQ(bitmap.Pixel(1, 1), Color32(1, 2, 3)) << where << path;
    } else {
        EXPECT_EQ(bitmap.Width(), width) << where << path;
    }
}

} // namespace

TEST(PictureLoader, ReadsFromTheArchiveWhenOneIsSetElseFromTheDisk) {
    TPictureFiles files;
    const TFileBytes photo = EncodeJpeg(Noisy(64, 48), 90);
    TFileBytes noise = Cut(photo, 2000);
    // The first 16 bytes become 'X', so no format can be recognized from the start of the data.
    std::fill(noise.begin(), noise.begin() + 16, uint8_t('X'));
    files.Add("photo.jpg", photo);
    files.Add("empty.png", {});
    files.Add("cut-header.jpg", Cut(photo, 100));
    files.Add("cut-data.jpg", Cut(photo, photo.size() * 2 / 3));
    // Every pixel is there; only what follows the last one is missing.
    const TFileBytes progressive = EncodeJpeg(Noisy(64, 48), 90, jcRgb, {}, true);
    files.Add("no-end-marker.jpg", Cut(progressive, progressive.size() - 2));
    const TFileBytes bmp = BuildBmp(Noisy(5, 4), bk24); // rows of 15 bytes and 1 of padding
    files.Add("no-padding.bmp", Cut(bmp, bmp.size() - 1));
    const TFileBytes rle = BuildBmp(Noisy(5, 4), bkRle8);
    files.Add("no-end-codes.bmp", Cut(rle, rle.size() - 4)); // no end of row, no end of picture
    files.Add("noise.bmp", noise);
    files.Add("jpeg.mask", photo);
    files.Add("png.mask", Png(5, 4));
    files.Add("png.png", Png(5, 4));
    files.Add("vector.wmf", Png(5, 4));
    files.Add("disk-only.png", Png(5, 4), false);
    const TLoadCase cases[] = {
        {"photo.jpg", "", "", 64, 64},
        {"missing.jpg", kNotFound, kInvalid, 0, 0},
        {"empty.png", kInvalid, kInvalid, 0, 0},
        {"cut-header.jpg", kInvalid, kInvalid, 0, 0},
        // Broken off part way: what was decoded is delivered, with the reason from the disk.
        {"cut-data.jpg", "*", "", 64, 64},
        {"no-end-marker.jpg", "", "", 64, 64},
        {"no-padding.bmp", "", "", 5, 5},
        {"no-end-codes.bmp", "", "", 5, 5},
        {"noise.bmp", kInvalid, kInvalid, 0, 0},
        // ".mask" means JPEG on the disk; the archive goes by content.
        {"jpeg.mask", "", "", 64, 64},
        {"png.mask", kInvalid, "", 0, 5},
        {"png.png", "", "", 5, 5},
        // No metafile import from the disk; the archive goes by content.
        {"vector.wmf", kInvalid, "", 0, 5},
        // With an archive the disk is never consulted.
        {"disk-only.png", "", kInvalid, 5, 0},
    };
    // Runs before the guard exists, so FileArchive is null and each path is read from the disk.
    for (const TLoadCase& c : cases)
        ExpectLoad(files.Path(c.Name), c.DiskError, c.Width, "disk: ");
    // From here until the test ends every load goes through the archive, which is why missing.jpg
    // yields kInvalid there instead of kNotFound.
    TArchiveGuard guard(&files.Archive());
    for (const TLoadCase& c : cases)
        ExpectLoad(files.Path(c.Name), c.ArchiveError, c.ArchiveWidth, "archive: ");
    // Archive names compare without regard to letter case.
    ExpectLoad(files.Path("PHOTO.JPG"), "", 64, "archive: ");
}

TEST(PictureLoader, ANullBitmapOrAMissingFileChangesNothing) {
    TIOParamsVals params;
    params.OriginalWidth = 7;
    // A null bitmap is rejected before the path is looked at.
    EXPECT_EQ(LoadPictureToBitmap32(nullptr, "/nowhere/x.jpg", &params, 0, 0), kNil);
    TBitmap32 bitmap;
    EXPECT_EQ(LoadPictureToBitmap32(&bitmap, "/nowhere/x.jpg", &params, 0, 0), kNotFound);
    // A missing file leaves params as they were, and the bitmap keeps its default dmOpaque instead
    // of being switched to blend.
    EXPECT_EQ(params.OriginalWidth, 7);
    EXPECT_EQ(bitmap.DrawMode(), dmOpaque);
}

TEST(PictureLoader, AFailedLoadNeverReportsThePreviousPicture) {
    TPictureFiles files;
    TExifSpec exif;
    exif.DateTime = "2011:11:11 11:11:11";
    files.Add("photo.jpg", EncodeJpeg(Noisy(40, 30), 90, jcRgb, ExifBlock(exif)));
    // Only a few bytes, far too short to decode.
    files.Add("broken.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 2});
    TBitmap32 bitmap;
    TIOParamsVals params;
    ASSERT_EQ(LoadPictureToBitmap32(&bitmap, files.Path("photo.jpg"), &params, 0, 0), "");
    EXPECT_EQ(params.OriginalWidth, 40);
    EXPECT_TRUE(params.HasExifData);
    EXPECT_EQ(LoadPictureToBitmap32(&bitmap, files.Path("broken.jpg"), &params, 0, 0), kInvalid);
    // A failed load clears the size and EXIF fields in params, so nothing from the previous photo
    // survives. The bitmap still holds the old 40-pixel-wide picture.
    EXPECT_EQ(params.OriginalWidth, 0);
    EXPECT_EQ(params.OriginalHeight, 0);
    EXPECT_FALSE(params.HasExifData);
    EXPECT_EQ(params.ExifDateTime, "");
    EXPECT_EQ(bitmap.Width(), 40); // the pixels stay
}

TEST(PictureLoader, ScaledDecodingNeedsBothBoundsAndKeepsTheStoredSizeInParams) {
    TPictureFiles files;
    TExifSpec exif;
    exif.Orientation = 8;
    files.Add("photo.jpg", EncodeJpeg(Noisy(64, 48), 90, jcRgb, ExifBlock(exif)));
    struct TCase {
        int32_t MaxWidth, MaxHeight, Width, Height;
    };
    // Upright the photo is 48 x 64.
    const TCase cases[] = {
        {0, 0, 48, 64}, {12, 0, 48, 64}, {-5, 16, 48, 64}, {12, 16, 12, 16}, {13, 16, 24, 32}};
    for (const TCase& c : cases) {
        TBitmap32 bitmap;
        TIOParamsVals params;
        EXPECT_EQ(LoadPictureToBitmap32(&bitmap, files.Path("photo.jpg"), &params, c.MaxWidth,
                                        c.MaxHeight),
                  "");
        EXPECT_EQ(bitmap.Width(), c.Width) << c.MaxWidth << "x" << c.MaxHeight;
        EXPECT_EQ(bitmap.Height(), c.Height) << c.MaxWidth << "x" << c.MaxHeight;
        // Params report the upright full size 48 x 64 whatever the decoded size is.
        EXPECT_EQ(params.OriginalWidth, 48);
        EXPECT_EQ(params.OriginalHeight, 64);
    }
}

TEST(PictureLoader, TheBitmapTakesThePixelsKeepsItsSettingsAndBlends) {
    TPictureFiles files;
    files.Add("png.png", Png(5, 4));
    TBitmap32 bitmap;
    bitmap.SetCombineMode(cmMerge);
    bitmap.SetMasterAlpha(90);
    bitmap.SetResampler(std::make_unique<TDraftResampler>());
    ASSERT_EQ(LoadPictureToBitmap32(&bitmap, files.Path("png.png"), nullptr, 0, 0), "");
    EXPECT_EQ(bitmap.Pixel(4, 3), Color32(60, 60, 60));
    // The load switches the draw mode to dmBlend but keeps the combine mode, master alpha and
    // resampler set before it. The clip rectangle covers the new bounds.
    EXPECT_EQ(bitmap.DrawMode(), dmBlend);
    EXPECT_EQ(bitmap.CombineMode(), cmMerge);
    EXPECT_EQ(bitmap.MasterAlpha(), 90);
    EXPECT_NE(dynamic_cast<TDraftResampler*>(&bitmap.Resampler()), nullptr);
    EXPECT_EQ(bitmap.ClipRect(), bitmap.BoundsRect());
}

TEST(PictureLoader, ExifTextsReachParamsAndTheCommentIsDecodedByItsCode) {
    // The comment stored with code "ASCII" is expected converted through the system code page, so
    // it is fixed before any case runs.
    SetSystemAnsiCodePage(1251);
    struct TCase {
        bool BigEndian;
        std::string Code, Stored, Expected;
    };
    const TCase cases[] = {
        {false, "ASCII", "\xCF\xF0\xE8\xE2\xE5\xF2   ", "Привет"},
        {false, "UNICODE", std::string("\xFF\xFE\x1F\x04\x21\x00\x00\x00", 8), "П!"},
        {true, "UNICODE", std::string("\x04\x1F\x00\x21", 4), "П!"},
        {false, "", std::string("abc\0\0", 5), "abc"},
    };
    TPictureFiles files;
    int n = 0;
    for (const TCase& c : cases) {
        TExifSpec exif;
        exif.BigEndian = c.BigEndian;
        exif.DateTimeOriginal = "2020:02:03 04:05:06";
        exif.Description = "\xD4\xEE\xF2\xEE";
        exif.CommentCode = c.Code;
        exif.Comment = c.Stored;
        // Each case gets its own file name because all cases share one folder.
        const std::string name = "photo" + std::to_string(n++) + ".jpg";
        files.Add(name, EncodeJpeg(Noisy(8, 8), 90, jcRgb, ExifBlock(exif)));
        TBitmap32 bitmap;
        TIOParamsVals params;
        ASSERT_EQ(LoadPictureToBitmap32(&bitmap, files.Path(name), &params, 0, 0), "");
        EXPECT_TRUE(params.HasExifData);
        EXPECT_EQ(params.ExifDateTime, "2020:02:03 04:05:06");
        EXPECT_EQ(params.ExifImageDescription, "\xD4\xEE\xF2\xEE"); // as stored
        EXPECT_EQ(params.ExifUserComment, c.Expected) << c.Code;
    }
}

TEST(PictureLoader, GreyBitmapsUseTheImagingLuminance) {
    // A 3 x 1 picture whose nine bytes are three RGB pixels.
    TPngSpec spec{3, 1, 2, 8, {255, 0, 0, 0, 255, 0, 10, 20, 30}, {}, {}, false};
    TMemoryStream stream(EncodePng(spec));
    TGrayBitmap grey;
    LoadGrayBitmap(stream, grey);
    ASSERT_EQ(grey.Width, 3);
    ASSERT_EQ(grey.Height, 1);
    EXPECT_EQ(grey.Pixels, (std::vector<uint8_t>{Luminance32(Color32(255, 0, 0)),
                                                 Luminance32(Color32(0, 255, 0)),
                                                 Luminance32(Color32(10, 20, 30))}));
    // Three bytes that cannot decode leave the grey bitmap as the previous load left it.
    TMemoryStream broken(std::vector<uint8_t>{1, 2, 3});
    LoadGrayBitmap(broken, grey);
    EXPECT_EQ(grey.Width, 3); // unchanged
}

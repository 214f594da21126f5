#include "core/imaging/pictures/PicturesAhead.h"

#include "core/imaging/pictures/PictureBudget.h"

#include "core/imaging/composition/SlideLayers.h"
#include "core/imaging/composition/SlideView.h"

#include "ComposeFixtures.h"
#include "core/model/BackgroundObject.h"
#include "core/model/ImageObject.h"
#include "core/util/files/StreamStrings.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* KStaticFilter =
    "&#60;?xml version=\"1.0\" encoding=\"UTF-16\"?&#62;&#60;Settings&#62;&#60;Effects&#62;"
    "&#60;TGrayScaleEffect&#62;&#60;E&#62;-1&#60;/E&#62;&#60;D&#62;0&#60;/D&#62;"
    "&#60;/TGrayScaleEffect&#62;&#60;/Effects&#62;&#60;/Settings&#62;";

TFileBytes NoisyJpeg(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 random(seed);
    TBitmap32 b = Sized(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (TColor32& c : b.Row(y))
            c = random() | 0xFF000000u;
    return EncodeJpeg(b, 90);
}

TBitmap32 Loaded(const std::string& path, int32_t maxWidth, int32_t maxHeight) {
    TBitmap32 b;
    EXPECT_EQ(LoadPictureToBitmap32(&b, path, nullptr, maxWidth, maxHeight), "");
    return b;
}

} // namespace

TEST(PicturesAhead, APlannedPictureIsTakenOnceAndAsALoadWouldGiveIt) {
    TTestFolder folder;
    const std::string path = folder.Write("photo.jpg", NoisyJpeg(1200, 800, 1));
    const TBitmap32 scaled = Loaded(path, 300, 200), whole = Loaded(path, 0, 0);
    ASSERT_EQ(scaled.Width(), 300);

    const TPicturesAhead ahead({{path, 300, 200}, {folder.Path() + "missing.jpg", 300, 200}});
    EXPECT_TRUE(SamePixels(Loaded(path, 300, 200), scaled));
    EXPECT_EQ(ahead.Taken(), 1);
    EXPECT_TRUE(SamePixels(Loaded(path, 300, 200), scaled)) << "a second load decodes anew";
    EXPECT_TRUE(SamePixels(Loaded(path, 0, 0), whole)) << "another box is another picture";
    EXPECT_EQ(ahead.Taken(), 1);

    // A planned file that is not there fails as a load of it fails.
    TBitmap32 missing;
    EXPECT_EQ(LoadPictureToBitmap32(&missing, folder.Path() + "missing.jpg", nullptr, 300, 200),
              "File not found for LoadPictureToBitmap32");
}

TFileBytes NoisyPng(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 random(seed);
    TPngSpec spec{width, height, 2, 8, {}, {}, {}, false};
    spec.Pixels.resize(size_t(width) * size_t(height) * 3);
    for (uint8_t& sample : spec.Pixels)
        sample = uint8_t(random());
    return EncodePng(spec);
}

// With a budget of 1 MiB, pictures whose files and pixels take over 1.1 MB decode one at a time,
// each waiting until the one before is taken; a larger one decodes alone; a load that comes out
// of the plan's order still gets its picture at once, and a plan nobody takes ends without
// waiting for the budget.
TEST(PicturesAhead, PicturesPastTheBudgetDecodeOneAfterAnother) {
    constexpr int64_t budget = 1 << 20;
    TTestFolder folder;
    const TFileBytes large = NoisyPng(600, 600, 1);
    std::vector<TPictureLoadPlan> plan{{folder.Write("large.png", large), 0, 0}};
    int64_t mostStored = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const TFileBytes photo = NoisyPng(400, 400, 2 + i);
        mostStored = std::max(mostStored, int64_t(photo.size()));
        plan.push_back({folder.Write("photo" + std::to_string(i) + ".png", photo), 0, 0});
    }
    std::vector<TBitmap32> expected;
    for (const TPictureLoadPlan& load : plan)
        expected.push_back(Loaded(load.FileName, 0, 0));
    {
        const TPicturesAhead ahead(plan, budget);
        for (size_t i = 0; i < plan.size(); ++i)
            EXPECT_TRUE(SamePixels(Loaded(plan[i].FileName, 0, 0), expected[i])) << i;
        EXPECT_EQ(ahead.Taken(), 5);
        EXPECT_EQ(ahead.MostHeld(), int64_t(large.size()) + 600 * 600 * 4)
            << "one picture at a time, its file and its pixels";
    }
    {
        const TPicturesAhead ahead({plan[1], plan[2], plan[3]}, budget);
        EXPECT_TRUE(SamePixels(Loaded(plan[3].FileName, 0, 0), expected[3]));
        EXPECT_EQ(ahead.Taken(), 1);
        EXPECT_LE(ahead.MostHeld(), 2 * (mostStored + 400 * 400 * 4));
    }
}

// An archive whose entries all claim one region: a small JPEG followed by zeros.
class TSharedRegionArchive {
  public:
    TSharedRegionArchive(const TFileBytes& picture, size_t regionBytes, int entries) {
        TFileBytes region = picture;
        region.resize(regionBytes);
        EXPECT_TRUE(FStream.WriteExact(region.data(), region.size()));
        const int64_t magicAt = FStream.Position(), start = 0, end = int64_t(regionBytes);
        EXPECT_TRUE(FStream.WriteValue(uint32_t(0x01020304)));
        for (int i = 0; i < entries; ++i)
            EXPECT_TRUE(WriteStreamString(FStream, Name(i)) && FStream.WriteValue(start) &&
                        FStream.WriteValue(end));
        EXPECT_TRUE(FStream.WriteValue(magicAt));
        EXPECT_TRUE(FReader.LoadFromStream(&FCounted));
    }
    static std::string Name(int i) { return "m\\" + std::to_string(i) + ".jpg"; }
    TFileArchive& Reader() { return FReader; }
    // The bytes read from the archive's stream since the last look.
    int64_t BytesRead() { return FCounted.Read.exchange(0); }

  private:
    // Reads through to the archive's bytes, counting them.
    class TCountingStream final : public TStream {
      public:
        explicit TCountingStream(const TStream& source) : FSource(source) {}
        int64_t Size() const override { return FSource.Size(); }
        size_t ReadAt(int64_t offset, void* buffer, size_t count) const override {
            const size_t n = FSource.ReadAt(offset, buffer, count);
            Read += int64_t(n);
            return n;
        }
        mutable std::atomic<int64_t> Read = 0;

      protected:
        size_t WriteAt(int64_t, const void*, size_t) override { return 0; }

      private:
        const TStream& FSource;
    };
    TMemoryStream FStream;
    TCountingStream FCounted{FStream};
    TFileArchive FReader;
};

// Entries may all claim one region of the archive, so a small show names many times its size:
// each entry's bytes count in the budget and are asked for before they are read.
TEST(PicturesAhead, AnEntrysBytesCountInTheBudgetBeforeTheyAreRead) {
    constexpr size_t region = 400'000;
    constexpr int entries = 8;
    TSharedRegionArchive archive(NoisyJpeg(64, 48, 1), region, entries);
    (void)archive.BytesRead();
    std::vector<int64_t> asked;
    const TPictureFileLoad refused =
        LoadPictureFile(&archive.Reader(), TSharedRegionArchive::Name(0), 0, 0, [&](int64_t bytes) {
            asked.push_back(bytes);
            return false;
        });
    EXPECT_FALSE(refused.Decoded.Ok());
    EXPECT_EQ(asked, std::vector<int64_t>{int64_t(region)});
    EXPECT_EQ(archive.BytesRead(), 0) << "nothing read before the budget let it in";

    FileArchive = &archive.Reader();
    std::vector<TPictureLoadPlan> plan;
    for (int i = 0; i < entries; ++i)
        plan.push_back({TSharedRegionArchive::Name(i), 0, 0});
    constexpr int64_t budget = 1 << 20, pixels = 64 * 48 * 4;
    {
        const TPicturesAhead ahead(plan, budget);
        for (const TPictureLoadPlan& load : plan)
            EXPECT_EQ(Loaded(load.FileName, 0, 0).Width(), 64) << load.FileName;
        EXPECT_EQ(ahead.Taken(), entries);
        EXPECT_GE(ahead.MostHeld(), int64_t(region) + pixels) << "the entry's bytes count";
        // Two entries and their pixels fit; a load that waits may let one more in.
        EXPECT_LE(ahead.MostHeld(), budget + int64_t(region) + pixels);
    }
    FileArchive = nullptr;
}

// Two pictures whose stored bytes fit side by side, but not with the pixels of either: a picture
// waiting for its pixels to fit gives its stored bytes back, so the first decodes while nothing
// asks for it and the budget is never exceeded, where two pictures each holding its bytes would
// wait for each other until a load came.
TEST(PicturesAhead, APictureWaitingForTheBudgetHoldsNothing) {
    constexpr size_t region = 900'000;
    constexpr int64_t pixels = 600 * 400 * 4, budget = 2'500'000;
    static_assert(2 * int64_t(region) <= budget && 2 * int64_t(region) + pixels > budget);
    // Both pictures' stored bytes alone must not look like one picture's whole cost.
    static_assert(2 * int64_t(region) < int64_t(region) + pixels);
    TSharedRegionArchive archive(NoisyJpeg(600, 400, 1), region, 2);
    FileArchive = &archive.Reader();
    {
        const TPicturesAhead ahead(
            {{TSharedRegionArchive::Name(0), 0, 0}, {TSharedRegionArchive::Name(1), 0, 0}}, budget);
        // No load asks yet: the first picture must come to its whole cost on its own.
        const auto deadline = std::chrono::steady_clock::now() + KPatience;
        while (ahead.MostHeld() < int64_t(region) + pixels &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GE(ahead.MostHeld(), int64_t(region) + pixels)
            << "the first picture never came to its whole cost on its own";
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(Loaded(TSharedRegionArchive::Name(i), 0, 0).Width(), 600) << i;
        EXPECT_EQ(ahead.Taken(), 2);
        EXPECT_GE(ahead.MostHeld(), int64_t(region) + pixels);
        EXPECT_LE(ahead.MostHeld(), budget);
    }
    FileArchive = nullptr;
}

// The process's ceiling for the life of the object, counted from nothing held.
class TCeilingOf {
  public:
    explicit TCeilingOf(int64_t bytes) : FBefore(TPictureBudget::Process().SetCeiling(bytes)) {
        EXPECT_EQ(TPictureBudget::Process().Held(), 0);
        TPictureBudget::Process().ResetMostHeld();
    }
    ~TCeilingOf() { TPictureBudget::Process().SetCeiling(FBefore); }
    TCeilingOf(const TCeilingOf&) = delete;
    TCeilingOf& operator=(const TCeilingOf&) = delete;

  private:
    int64_t FBefore;
};

// Waits until the process's pictures hold the bytes: pictures ahead decode on their own.
bool HeldComesTo(int64_t bytes) {
    const auto deadline = std::chrono::steady_clock::now() + KPatience;
    while (TPictureBudget::Process().Held() != bytes) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A load nobody planned (a background, a frame, a texture, an effect's picture) is admitted as a
// planned one is: its stored bytes before they are read, then its pixels; one that cannot fit
// under the ceiling fails as an undecodable picture, and what it asked is given back.
TEST(PictureBudget, ALoadNobodyPlannedFitsUnderTheCeilingOrFails) {
    TTestFolder folder;
    const TFileBytes png = NoisyPng(600, 400, 1);
    const std::string path = folder.Write("background.png", png);
    const int64_t cost = int64_t(png.size()) + 600 * 400 * 4;
    constexpr size_t region = 3'000'000;
    TSharedRegionArchive archive(NoisyJpeg(64, 48, 1), region, 1);
    const struct {
        const char* What;
        bool FromArchive;
        int64_t Ceiling;
        bool Loads;
    } cases[] = {
        {"a picture file with room for its bytes and pixels", false, cost, true},
        {"a picture file whose pixels find no room", false, cost - 1, false},
        {"an entry claiming more than the ceiling", true, region - 1, false},
        {"an entry and its pixels within the ceiling", true, region + 64 * 48 * 4, true},
    };
    for (const auto& c : cases) {
        const TCeilingOf ceiling(c.Ceiling);
        FileArchive = c.FromArchive ? &archive.Reader() : nullptr;
        (void)archive.BytesRead();
        TBitmap32 picture;
        const std::string error = LoadPictureToBitmap32(
            &picture, c.FromArchive ? TSharedRegionArchive::Name(0) : path, nullptr, 0, 0);
        EXPECT_EQ(error.empty(), c.Loads) << c.What << ": " << error;
        EXPECT_EQ(picture.Empty(), !c.Loads) << c.What;
        if (c.FromArchive && !c.Loads)
            EXPECT_EQ(archive.BytesRead(), 0) << c.What << ": nothing read";
        EXPECT_LE(TPictureBudget::Process().MostHeld(), c.Ceiling) << c.What;
        EXPECT_EQ(TPictureBudget::Process().Held(), 0) << c.What << ": all given back";
        FileArchive = nullptr;
    }
}

// Pictures decoded ahead for later slides give way to a load that runs now: the last planned is
// dropped, and its own load decodes it again, as it would have without a plan.
TEST(PicturesAhead, ALoadThatRunsNowDropsWhatLaterLoadsWouldTake) {
    TTestFolder folder;
    const std::vector<TPictureLoadPlan> plan{
        {folder.Write("one.png", NoisyPng(400, 400, 1)), 0, 0},
        {folder.Write("two.png", NoisyPng(400, 400, 2)), 0, 0}};
    const TFileBytes background = NoisyPng(600, 400, 3);
    const std::string backgroundPath = folder.Write("background.png", background);
    const TBitmap32 expected = Loaded(plan[1].FileName, 0, 0);
    constexpr int64_t pixels = 400 * 400 * 4;
    // Room for both pictures ahead, or for one of them beside the background's load.
    const int64_t room = std::max(2 * pixels, pixels + int64_t(background.size()) + 600 * 400 * 4);
    const TCeilingOf ceiling(room);
    {
        const TPicturesAhead ahead(plan);
        ASSERT_TRUE(HeldComesTo(2 * pixels)) << "the pictures ahead never decoded";
        EXPECT_EQ(Loaded(backgroundPath, 0, 0).Width(), 600);
        EXPECT_EQ(Loaded(plan[0].FileName, 0, 0).Width(), 400);
        EXPECT_EQ(ahead.Taken(), 1) << "the first picture was kept, the last one dropped";
        EXPECT_TRUE(SamePixels(Loaded(plan[1].FileName, 0, 0), expected));
        EXPECT_EQ(ahead.Taken(), 1);
    }
    EXPECT_LE(TPictureBudget::Process().MostHeld(), room);
    EXPECT_EQ(TPictureBudget::Process().Held(), 0);
}

// The picture a slide loaded last counts until the slide is composed (or its next picture
// loads): a picture ahead does not take the room it holds, and decodes once it is given back.
TEST(PicturesAhead, PicturesAheadWaitForWhatTheSlideKeeps) {
    TTestFolder folder;
    const std::string photoPath = folder.Write("photo.png", NoisyPng(400, 400, 1));
    const TFileBytes one = NoisyPng(400, 400, 2);
    const std::vector<TPictureLoadPlan> plan{
        {folder.Write("one.png", one), 0, 0},
        {folder.Write("two.png", NoisyPng(400, 400, 3)), 0, 0}};
    constexpr int64_t pixels = 400 * 400 * 4;
    // Room for a picture ahead alone, not beside the photo's pixels.
    const int64_t room = pixels + int64_t(one.size()) + pixels - 1;
    const TCeilingOf ceiling(room);
    std::optional<TPicturesAhead> ahead;
    {
        const TPicturesKept slide;
        EXPECT_EQ(Loaded(photoPath, 0, 0).Width(), 400);
        EXPECT_EQ(TPictureBudget::Process().Held(), pixels) << "the photo's pixels stay counted";
        ahead.emplace(plan);
        EXPECT_LE(TPictureBudget::Process().MostHeld(), room);
    }
    // The first is taken; the second may have been dropped for it, when it decoded first.
    for (const TPictureLoadPlan& load : plan)
        EXPECT_EQ(Loaded(load.FileName, 0, 0).Width(), 400);
    EXPECT_GE(ahead->Taken(), 1);
    ahead.reset();
    EXPECT_LE(TPictureBudget::Process().MostHeld(), room);
    EXPECT_EQ(TPictureBudget::Process().Held(), 0);
}

// An archive holding one file under a stored name.
struct TOneFileArchive {
    TOneFileArchive(const std::string& stored, const std::string& source) {
        TFileArchive writer;
        EXPECT_TRUE(writer.AddFileAs(stored, source));
        EXPECT_TRUE(writer.SaveToStream(&Stream));
        EXPECT_TRUE(Reader.LoadFromStream(&Stream));
    }
    TMemoryStream Stream;
    TFileArchive Reader;
};

TEST(PicturesAhead, NothingIsTakenFromAnotherArchiveOrWithoutAPlan) {
    TTestFolder folder;
    TOneFileArchive first("photo.jpg", folder.Write("a.jpg", NoisyJpeg(64, 48, 1)));
    TOneFileArchive second("photo.jpg", folder.Write("b.jpg", NoisyJpeg(64, 48, 2)));
    FileArchive = &second.Reader;
    const TBitmap32 secondPicture = Loaded("photo.jpg", 0, 0);
    FileArchive = &first.Reader;
    {
        const TPicturesAhead ahead({{"photo.jpg", 0, 0}});
        FileArchive = &second.Reader; // an archive command let through would do this
        EXPECT_TRUE(SamePixels(Loaded("photo.jpg", 0, 0), secondPicture));
        EXPECT_EQ(ahead.Taken(), 0);
    }
    FileArchive = &first.Reader;
    EXPECT_FALSE(TPicturesAhead::TakePlanned("photo.jpg", 0, 0));
    FileArchive = nullptr;
}

// The plans say what each way of composing loads: a plan that drifted from the composition
// would decode its pictures for nothing.
TEST(PicturesAhead, EveryWayOfComposingTakesWhatItsPlanSays) {
    TTestFolder folder;
    TSlideShow show;
    show.SetScreenProportion(sp16_9);
    auto slide = std::make_unique<TSlide>(&show);
    slide->AddObject(std::make_unique<TBackgroundObject>());
    for (const char* name : {"one.jpg", "two.jpg"}) {
        auto image = std::make_unique<TImageObject>();
        image->FileName = folder.Write(name, NoisyJpeg(800, 600, 3));
        slide->AddObject(std::move(image));
    }
    slide->AddObject(std::make_unique<TImageObject>()); // no file: nothing to load
    show.AddSlide(std::move(slide), false);
    TSlide* const shown = show.GetSlide(0);

    const struct {
        bool Layers, Resize, Effects;
        int32_t Width, Height;
    } cases[] = {
        // 640 x 400 is no 16:9 box: the canvas fitted into it differs from it.
        {true, true, true, 640, 400},   {true, false, true, 640, 400},
        {true, true, false, 640, 400},  {true, false, false, 640, 400},
        {false, true, false, 480, 300}, {false, false, true, 480, 300},
    };
    for (const auto& c : cases) {
        shown->ImageObject()->EffectsObject().EffectsValues = c.Effects ? KStaticFilter : "";
        const std::vector<TPictureLoadPlan> plan =
            c.Layers ? PlanSlideLayerLoads(show, shown, c.Resize, c.Width, c.Height)
                     : PlanSlideFlatLoads(shown, c.Width, c.Height, c.Resize);
        ASSERT_EQ(plan.size(), 2u);
        const TPicturesAhead ahead(plan);
        if (c.Layers) {
            PrepareSlideLayers(show, shown, 1, c.Resize, c.Width, c.Height, nullptr);
        } else {
            TBitmap32 flat;
            ASSERT_TRUE(DrawSlideFlat(flat, show, shown, c.Width, c.Height, c.Resize, true));
        }
        EXPECT_EQ(ahead.Taken(), 2)
            << "layers " << c.Layers << ", resize " << c.Resize << ", effects " << c.Effects;
    }
}

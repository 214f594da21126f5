// The playback engine against recording controls, a scripted renderer and a hand-moved clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/util/language/MessageBox.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "platform/win/MessageLoop.h"
#include "player/playback/PlayerSlideShow.h"
#include "player/playback/tests/FakePorts.h"
#include "tests/TestSupport.h"

using namespace playtest;

namespace {

class Engine : public testing::Test {
  protected:
    // Makes the engine for the show as it stands; the show is played as the player window plays
    // it (automatic, repeating).
    TPlayerSlideShow& Make() {
        Show.AutoMode = true;
        Show.EventEndShow = eesReplay;
        auto storage = std::make_unique<TStorage>();
        storage->Clock = &Clock;
        Storage = storage.get();
        TPlayerSlideShow::TPorts ports{&Control, &Pane, &Catalogue, &Music, std::move(storage), {}};
        TPlayerSlideShow::TEnvironment environment;
        environment.TickCount = [this] { return Clock.Now; };
        environment.KeepAwake = [this] { ++KeepAwakes; };
        Player.emplace(Loop, Show, Archive, std::move(ports), environment);
        return *Player;
    }
    // Moves the clock in ticks of 50 ms up to show time Until (ms after the start), or until
    // playback stops, ending every transition at once; returns the show times at which slide
    // steps happened.
    std::vector<std::int64_t> Run(std::int64_t Until) {
        std::vector<std::int64_t> steps;
        while (Player->IsPlaying() && Player->TimePosition() + 50 <= Until) {
            const int before = Player->CurrentSlidePosition();
            Clock.Now += 50;
            Player->DurationTimerTick();
            if (Player->CurrentSlidePosition() != before)
                steps.push_back(Player->TimePosition());
            Control.EndRun();
        }
        return steps;
    }

    TMessageLoop Loop;
    TSlideShow Show;
    TFileArchive Archive;
    TClock Clock;
    TControl Control;
    TPane Pane;
    TCatalogue Catalogue;
    TMusic Music;
    TStorage* Storage = nullptr;
    int KeepAwakes = 0;
    TRecordingSink Boxes;
    TScopedMessageSink BoxScope{Boxes};
    std::optional<TPlayerSlideShow> Player;
};

} // namespace

TEST_F(Engine, SlidesStepWhenTheirTimeIsOverWhateverTheStepTook) {
    for (int i = 0; i < 3; ++i)
        Show.AddSlide(MakeSlide(Show, 3000, 0, 2000), false);
    Make().Start(false, -1, true);
    ASSERT_TRUE(Player->IsPlaying());
    Storage->LoadTime = 120; // each step takes show time, not slide time
    const auto steps = Run(8100);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_GE(steps[0], 3000);
    EXPECT_LT(steps[0], 3050 + 120);
    EXPECT_GE(steps[1], 8000);
    EXPECT_LT(steps[1], 8050 + 120);
    EXPECT_GT(KeepAwakes, 100);
}

TEST_F(Engine, TransitionTimesFollowTheCutAndTwoPassRules) {
    struct TCase {
        int Effect, EffectTime;
        bool TwoPasses;
        int SetMilliseconds;
        std::int64_t SecondStep; // show time of the second step: slide 3000 + reserved time + 3000
    } cases[] = {
        {0, 2000, false, 2000, 8000},
        {0, 2000, true, 1000, 8000},   // two passes still reserve the whole time
        {45, 1000, false, 1000, 8000}, // the cut shows 4000 ms and reserves nothing
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Effect);
        Show.NewProject();
        for (int i = 0; i < 3; ++i) {
            auto slide = MakeSlide(Show, 3000, c.Effect, c.EffectTime);
            slide->Effect2Passes = c.TwoPasses;
            Show.AddSlide(std::move(slide), false);
        }
        Catalogue.Timings.clear();
        Make().Start(false, -1, true);
        ASSERT_FALSE(Catalogue.Timings.empty());
        EXPECT_EQ(Catalogue.Timings[0].Milliseconds, c.SetMilliseconds);
        EXPECT_EQ(Catalogue.Timings[0].TwoPasses, c.TwoPasses);
        const auto steps = Run(c.SecondStep + 60);
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_EQ(steps[0], c.Effect == 45 ? 4000 : 3000);
        EXPECT_EQ(steps[1], c.SecondStep);
        Player.reset();
    }
}

TEST_F(Engine, AnyTransitionNeverPicksTheMaskTransitionAndUnknownIndicesAreDrawnToo) {
    for (int i = 0; i < 60; ++i)
        Show.AddSlide(MakeSlide(Show, 1000, i % 2 ? -1 : 99, 500), false);
    Make().Start(false, -1, true);
    Run(60 * 1500);
    std::set<int> picked;
    for (const auto& timing : Catalogue.Timings)
        picked.insert(timing.Index);
    EXPECT_GT(picked.size(), 10u);
    EXPECT_LT(*picked.rbegin(), 46);
    EXPECT_GE(*picked.begin(), 0);
}

TEST_F(Engine, MaskTransitionTakesItsMaskFromTheArchiveAndMask43RunsSharp) {
    for (const int mask : {43, 7}) {
        SCOPED_TRACE(mask);
        Show.NewProject();
        Show.AddSlide(MakeSlide(Show, 1000, 46, 500), false);
        Show.GetSlide(0)->EffectMask = mask;
        Make().Start(false, -1, true);
        Run(1100);
        EXPECT_EQ(Catalogue.MaskTag, mask);
        EXPECT_EQ(Catalogue.MaskSmoothing, mask == 43 ? 0 : 5);
        EXPECT_EQ(Catalogue.Mask.Width, 0) << "a mask missing from the archive runs empty";
        Player.reset();
    }
}

// A mask is decoded at about the size it is drawn at, and one whose bytes cannot hold what it
// claims is refused: its slide leaves by a cut, and the user is told once.
TEST_F(Engine, AMaskCostsWhatItsDrawnSizeCostsAndOneBeyondIsRefused) {
    TBitmap32 stripes;
    ASSERT_TRUE(stripes.SetSize(3200, 1800));
    for (int32_t x = 0; x < 3200; x += 2)
        stripes.FillRect({x, 0, x + 1, 1800}, 0xFFFFFFFF);
    // Grey noise, which no encoder shrinks: its coefficients are real data.
    TBitmap32 noise;
    ASSERT_TRUE(noise.SetSize(4096, 4096));
    std::uint32_t seed = 7;
    for (int32_t y = 0; y < 4096; ++y)
        for (TColor32& pixel : noise.Row(y))
            pixel = Gray32(std::uint8_t((seed = seed * 1664525 + 1013904223) >> 24));
    struct TCase {
        const char* Name;
        TFileBytes File;
        int32_t Width, Height; // of the mask the transition gets; 0 for none
        const char* Reason;    // a part of the refusal
    } cases[] = {
        // 1/4 is the smallest JPEG scale that still covers the 800 x 450 control.
        {"a large JPEG", EncodeJpeg(stripes, 90, jcGrey), 800, 450, ""},
        {"a JPEG 2000 header claiming 10000 x 10000 in four components",
         Jpeg2000Claiming(10000, 10000, 4, true), 0, 0, "codestream"},
        {"a progressive JPEG of 16 x 16 pixels claiming 8160 x 8160",
         JpegClaiming(8160, 8160, jcGrey, true), 0, 0, "too large for its"},
        // Decoded at 1/4, while its decoder keeps every coefficient of the stored picture (32 MB),
        // as it does for a photo.
        {"a progressive JPEG of 4096 x 4096 pixels", EncodeJpeg(noise, 90, jcGrey, {}, true), 1024,
         1024, ""},
    };
    for (TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTestFolder folder;
        TFileArchive writer;
        ASSERT_TRUE(writer.AddFileAs("masks/7.jpg", folder.Write("7.jpg", c.File)));
        TMemoryStream bytes;
        ASSERT_TRUE(writer.SaveToStream(&bytes));
        ASSERT_TRUE(Archive.LoadFromStream(&bytes));
        Show.NewProject();
        for (int i = 0; i < 3; ++i) {
            Show.AddSlide(MakeSlide(Show, 1000, 46, 500), false);
            Show.GetSlide(i)->EffectMask = 7;
        }
        Show.LoadFromText(WithEveryElementText(Show.SaveToText("", smxFileProject), "MaskFileName",
                                               "masks/7.jpg"),
                          "", smxFileProject);
        Catalogue.MaskTag = -2;
        Catalogue.Mask = TGrayBitmap();
        testing::internal::CaptureStderr();
        Make().Start(false, -1, true);
        const auto steps = Run(2600);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(steps.size(), 2u) << "the show goes on";
        EXPECT_EQ(Catalogue.MaskTag, 7);
        EXPECT_EQ(Catalogue.Mask.Width, c.Width);
        EXPECT_EQ(Catalogue.Mask.Height, c.Height);
        const std::string refusal = "The transition mask \"masks/7.jpg\" is not used: ";
        if (c.Width == 0) {
            EXPECT_EQ(told.rfind(refusal, 0), 0u) << told;
            EXPECT_NE(told.find(c.Reason), std::string::npos) << told;
            EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        } else {
            EXPECT_EQ(told, "");
        }
        Player.reset();
    }
}

TEST_F(Engine, RandomOrderIsAPermutationAndTheRendererGetsIt) {
    for (int i = 0; i < 7; ++i)
        Show.AddSlide(MakeSlide(Show, 1000, 0, 500), false);
    Show.RandomSlides = true;
    Make().Start(false, -1, true);
    std::vector<int> order = Storage->Order;
    EXPECT_EQ(Storage->FromIndex, 0);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

// The renderer is handed the show ahead of the start; the start then plays the order drawn for
// it and hands the client the same show again.
TEST_F(Engine, PreparedStartPlaysTheOrderDrawnAheadAndSendsTheSameShow) {
    for (int i = 0; i < 7; ++i)
        Show.AddSlide(MakeSlide(Show, 1000, 0, 500, i == 3), false);
    Show.RandomSlides = true;
    Make().PrepareStart(false);
    EXPECT_EQ(Storage->PreparedOrder.size(), 7u);
    EXPECT_TRUE(Storage->Order.empty());
    EXPECT_TRUE(Control.Log.empty()) << "nothing is shown ahead of the start";
    Player->Start(false, -1, true);
    EXPECT_EQ(Storage->Order, Storage->PreparedOrder);
    EXPECT_EQ(Storage->FromIndex, 0);
    EXPECT_EQ(Storage->Setup.Width, Storage->PreparedSetup.Width);
    EXPECT_TRUE(Storage->Setup.OpenGLMode);
    EXPECT_EQ(Storage->Setup.OpenGLMode, Storage->PreparedSetup.OpenGLMode);
    EXPECT_EQ(Storage->Setup.PreviewMode, Storage->PreparedSetup.PreviewMode);
    EXPECT_EQ(Storage->Setup.Show, Storage->PreparedSetup.Show);
}

TEST_F(Engine, ShowRepeatsAfterItsLastSlide) {
    for (int i = 0; i < 2; ++i)
        Show.AddSlide(MakeSlide(Show, 1000, 0, 500), false);
    Make().Start(false, -1, true);
    const auto steps = Run(5 * 1500 + 60);
    EXPECT_EQ(steps.size(), 5u);
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_EQ(Player->CurrentSlidePosition(), 1);
}

TEST_F(Engine, AnimationLengthIsTheSlideTimeLessItsLoadAndUploadTimeExceptAtTheFirstPosition) {
    for (int i = 0; i < 2; ++i)
        Show.AddSlide(MakeSlide(Show, 4000, 0, 500, true), false);
    Make();
    Storage->LoadTime = 100; // five pictures: 500 ms
    Control.Clock = &Clock;
    Control.UploadTime = 300;
    Player->Start(false, -1, true);
    ASSERT_EQ(Control.FrameCounts.size(), 1u);
    EXPECT_EQ(Control.FrameCounts[0], 240);
    Run(4060);
    ASSERT_EQ(Control.FrameCounts.size(), 2u);
    EXPECT_EQ(Control.FrameCounts[1], 192); // 60 a second over 4000 - 800 ms
}

TEST_F(Engine, LayerTexturesComeInTheLayerOrderAndTheTopPhotoFadesOnlyOverAPrePhoto) {
    Show.AddSlide(MakeSlide(Show, 1000, 0, 500, true), false);
    Show.AddSlide(MakeSlide(Show, 1000, 0, 500, true), false);
    Make();
    Storage->EmptyPrePhoto = true;
    Player->Start(false, -1, true);
    ASSERT_EQ(Control.Layers.size(), 1u);
    const TSlideLayerSetup& first = Control.Layers[0];
    // Requests 0..4 are coloured by their number; the third (the photo before its effects) is
    // empty here.
    EXPECT_EQ(first.Textures[0].Pixel(0, 0), 0xFF000000u);
    EXPECT_TRUE(first.Textures[1].Empty());
    EXPECT_EQ(first.Textures[2].Pixel(0, 0), 0xFF000001u);
    EXPECT_EQ(first.Textures[3].Pixel(0, 0), 0xFF000003u);
    EXPECT_EQ(first.Textures[4].Pixel(0, 0), 0xFF000004u);
    EXPECT_EQ(first.Layers[2].OpacityEnd, 1.0f);
    EXPECT_EQ(first.Layers[2].AngleEnd.Z, 10.0f);
    EXPECT_EQ(first.Layers[4].LocationEnd, (TRect{0, 0, 800, 450}));

    Storage->EmptyPrePhoto = false;
    Run(1560);
    ASSERT_EQ(Control.Layers.size(), 2u);
    EXPECT_EQ(Control.Layers[1].Layers[2].OpacityEnd, 0.0f);
}

// A picture without any opacity changes no frame: its layer gets an empty texture. The top
// photo still fades over a pre-photo that is there but invisible.
TEST_F(Engine, InvisibleLayerPicturesGoToTheirTexturesEmpty) {
    Show.AddSlide(MakeSlide(Show, 1000, 0, 500, true), false);
    Make();
    Storage->InvisibleLayers = {2, 3};
    Player->Start(false, -1, true);
    ASSERT_EQ(Control.Layers.size(), 1u);
    const TSlideLayerSetup& setup = Control.Layers[0];
    EXPECT_EQ(setup.Textures[0].Pixel(0, 0), 0xFF000000u);
    EXPECT_TRUE(setup.Textures[1].Empty()); // the pre-photo, third from the renderer
    EXPECT_EQ(setup.Textures[2].Pixel(0, 0), 0xFF000001u);
    EXPECT_TRUE(setup.Textures[3].Empty());
    EXPECT_EQ(setup.Textures[4].Pixel(0, 0), 0xFF000004u);
    EXPECT_EQ(setup.Layers[2].OpacityEnd, 0.0f);
}

TEST_F(Engine, FailedPictureRequestAbandonsTheStepTellsItOnceAndStopsPlayback) {
    for (int i = 0; i < 3; ++i)
        Show.AddSlide(MakeSlide(Show, 1000, 0, 500, true), false);
    Make().Start(false, -1, true);
    ASSERT_EQ(Control.Layers.size(), 1u);
    Storage->FailAt = Storage->Requests + 2; // the third picture of the next slide
    Control.Log.clear();
    Run(1060);
    EXPECT_EQ(Control.Layers.size(), 1u) << "no layer of the failed slide reached the control";
    EXPECT_EQ(std::count(Control.Log.begin(), Control.Log.end(), "execute"), 0);
    EXPECT_NE(std::find(Control.Log.begin(), Control.Log.end(), "unprepare"), Control.Log.end());
    EXPECT_EQ(Control.Picture.Pixel(0, 0), 0xFFFF0000u) << "the leaving slide's frame stays";
    // A renderer that is gone would fail every later step: one box, and the show stops; ticks
    // that were already on their way then step nothing.
    const int requests = Storage->Requests;
    for (int tick = 0; tick < 60; ++tick) {
        Clock.Now += 50;
        Player->DurationTimerTick();
    }
    EXPECT_EQ(Storage->Requests, requests);
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text, "Не удалось открыть файл изображения.\r\n"
                                      "Frame Feeder module not found. (00000000)");
    EXPECT_EQ(Boxes.Messages[0].Flags, mbIconWarning);
    EXPECT_FALSE(Player->IsPlaying());
    EXPECT_FALSE(Player->DurationTimer().Enabled());
}

TEST_F(Engine, RendererErrorStopsPlaybackWithoutABoxOfItsOwn) {
    for (int i = 0; i < 3; ++i)
        Show.AddSlide(MakeSlide(Show, 1000, 0, 500, true), false);
    Make().Start(false, -1, true);
    Storage->ErrorAt = Storage->Requests + 2;
    Run(1060);
    EXPECT_FALSE(Player->IsPlaying());
    EXPECT_EQ(Control.Layers.size(), 1u);
    EXPECT_TRUE(Boxes.Messages.empty()); // the renderer client told the user
    EXPECT_EQ(Storage->Requests, 5 + 3);
    EXPECT_FALSE(Player->DurationTimer().Enabled());
}

TEST_F(Engine, NoPictureAtTheStartMeansNoPlay) {
    Show.AddSlide(MakeSlide(Show, 1000, 0, 500), false);
    Make();
    Storage->ErrorAt = 0;
    Player->Start(false, -1, true);
    EXPECT_FALSE(Player->IsPlaying());
    EXPECT_TRUE(Control.Picture.Empty());
}

TEST_F(Engine, PlainStartWhilePlayingDoesNotRestart) {
    Show.AddSlide(MakeSlide(Show, 1000, 0, 500), false);
    Make().Start(false, -1, true);
    Run(1060);
    const int requests = Storage->Requests;
    Player->Start(false, -1, true);
    EXPECT_EQ(Storage->Requests, requests);
}

TEST_F(Engine, FlatShowChangesThroughTheControlFromOnePictureToTheNext) {
    for (int i = 0; i < 2; ++i)
        Show.AddSlide(MakeSlide(Show, 1000, 3, 500), false);
    Make().Start(false, -1, true);
    EXPECT_EQ(Control.Picture.Pixel(0, 0), 0xFF000000u);
    Control.Log.clear();
    Run(1060);
    // The control holds the leaving slide's picture already; the pane lets each picture go once
    // the control has it.
    EXPECT_EQ(Control.Log,
              (std::vector<std::string>{"prepare 3", "picture", "execute", "unprepare"}));
    EXPECT_EQ(Control.Picture.Pixel(0, 0), 0xFF000001u);
    EXPECT_TRUE(Pane.Shown.Empty());
}

// A window whose GL cannot start plays an animated show as composed pictures, as a flat one.
TEST_F(Engine, AnimatedShowWithoutOpenGLAsksForComposedPicturesAndChangesThroughTheControl) {
    for (int i = 0; i < 2; ++i)
        Show.AddSlide(MakeSlide(Show, 1000, 3, 500, true), false);
    Control.OpenGL = false;
    Make().PrepareStart(false);
    EXPECT_FALSE(Storage->PreparedSetup.OpenGLMode);
    Player->Start(false, -1, true);
    EXPECT_FALSE(Storage->Setup.OpenGLMode);
    EXPECT_EQ(Control.Picture.Pixel(0, 0), 0xFF000000u);
    Control.Log.clear();
    Run(1060);
    EXPECT_EQ(Control.Log,
              (std::vector<std::string>{"prepare 3", "picture", "execute", "unprepare"}));
    EXPECT_EQ(Control.Picture.Pixel(0, 0), 0xFF000001u) << "one picture a slide";
    EXPECT_TRUE(Control.Layers.empty());
}

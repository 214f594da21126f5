// The render server inside the test process: the test plays the player with a window of its
// own loop, so the queue, the timers and the model can be looked at between messages. The
// exchange between real processes is in ProcessTest.cpp.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/imaging/pictures/PictureBudget.h"
#include "core/imaging/pictures/PictureLoader.h"
#include "core/model/FileArchive.h"
#include "core/util/files/Stream.h"
#include "core/util/files/TempManager.h"
#include "core/util/language/Language.h"
#include "core/util/language/MessageBox.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "renderer/FrameFeederForm.h"
#include "renderer/RendererMessageSink.h"
#include "renderer/tests/RendererTestSupport.h"
#include "tests/TestSupport.h"

using namespace std::chrono_literals;
using namespace rendertest;

namespace {

// Neither side is 10, so IsGreen's size check alone tells a composed picture from the empty-queue
// reply.
constexpr int KW = 8, KH = 6; // the output size of the tests; never the green picture's

// The player's client window: keeps what the server sends.
class TPlayer {
  public:
    // Window is built in place inside an optional, so a test can destroy the player window with
    // Window.reset() while the TPlayer and its vectors live on; the lambda routes each message to
    // Handle.
    explicit TPlayer(TMessageLoop& Loop)
        : Window(std::in_place, Loop, [this](const TMessage& m) { return Handle(m); }) {}
    HWND Handle() const { return Window->Handle(); }

    std::optional<TWindow> Window;
    // Set from MSG_RENDERER_READY's WParam; stays 0 when the server never reports, as in
    // EndsAtOnceWithoutAPlayerWindow.
    HWND Ready = 0;
    // Every REPLY_BITMAP in arrival order; Request moves the last one out.
    std::vector<TBitmap32> Pictures;
    std::vector<std::string> Errors;

  private:
    // Every message is answered 0, the answer MSG_RENDERER_READY expects; a REPLY_BITMAP that does
    // not decode throws through value(), so a malformed picture fails the test instead of being
    // kept.
    LRESULT Handle(const TMessage& m) {
        if (m.Msg == MSG_RENDERER_READY)
            Ready = HWND(m.WParam);
        if (m.Msg == WM_COPYDATA && m.WParam == REPLY_BITMAP)
            Pictures.push_back(DecodePictureReply(m.CopyData.dwData, m.CopyData.Bytes).value());
        if (m.Msg == WM_COPYDATA && m.WParam == REPLY_ERROR)
            Errors.push_back(DecodeProtocolText(m.CopyData.Bytes));
        return 0;
    }
};

// True only for exactly 10 x 10 with every pixel equal to KEmptyQueuePictureColor.
bool IsGreen(const TBitmap32& picture) {
    if (picture.Width() != KEmptyQueuePictureSize || picture.Height() != KEmptyQueuePictureSize)
        return false;
    for (int y = 0; y < picture.Height(); ++y)
        for (const TColor32 pixel : picture.Row(y))
            if (pixel != KEmptyQueuePictureColor)
                return false;
    return true;
}

// The slide a flat test picture shows, -1 for the green one.
int SlideShown(const TBitmap32& picture) {
    // The green picture is tested first, before SlideOf reads the top-left pixel, which is the
    // only pixel looked at.
    return IsGreen(picture) ? -1 : SlideOf(picture.Pixel(0, 0));
}

// Each test gets a fresh loop, player window, test drawer and composer; the server exists only
// after Start.
class FrameFeederForm : public testing::Test {
  protected:
    void Start(HWND exeHandle = 0) {
        // An exeHandle of 0 means the player's own window; any other handle is the window the
        // server reports to and watches instead.
        Form = std::make_unique<TFrameFeederForm>(Loop, exeHandle ? exeHandle : Player.Handle(),
                                                  Composer);
    }
    void Command(WPARAM command, int64_t dwData, std::span<const uint8_t> bytes) {
        // The send returns after the server has handled the command, so its effect can be checked
        // on the next line; a failed send returns from this helper only, through the gtest ASSERT.
        ASSERT_TRUE(SendCopyData(Form->Handle(), command, dwData, bytes));
    }
    void Settings(TRenderSettings settings) {
        Command(CMD_SETTINGS, 0, EncodeRenderSettings(settings));
    }
    void Order(std::vector<int32_t> order, int64_t start) {
        // start travels in dwData as the position in the order to begin from.
        Command(CMD_SLIDE_ORDER, start, EncodeSlideOrder(order));
    }
    void Project(const std::string& text) {
        Command(CMD_PROJECT_TEXT, 0, EncodeProtocolText(text));
    }
    void ArchivePath(const std::string& path) {
        // dwData 1 is the value the header gives for the archive path, although the server does
        // not read it.
        Command(CMD_ARCHIVE_PATH, 1, EncodeProtocolPath(path));
    }
    // A show of count slides played in their own order, and the server's loop served until its
    // first refill has ended.
    void Show(int count, bool openGL, TEventEndShow end = eesReplay) {
        // Preview off; OpenGL passed as exactly 1, since any other value counts as unset.
        Settings({KW, KH, 0, openGL ? 1 : 0});
        std::vector<int32_t> order;
        for (int i = 0; i < count; ++i)
            order.push_back(i);
        Order(order, 0);
        Project(ProjectText(count, end));
        // The project command only schedules the first refill; serving the loop until it has
        // finished leaves the queue full when the test begins, for example 4 pictures flat or 20
        // in OpenGL mode with 40 slides.
        while (Form->RefillPending())
            Loop.ProcessMessages();
    }
    TBitmap32 Request() {
        // The reply is expected to have arrived by the time the notification returns, exactly one
        // picture per request.
        const std::size_t before = Player.Pictures.size();
        EXPECT_TRUE(SendNotifyMessage(Form->Handle(), MSG_NEXT_BITMAP, Player.Handle(), 0));
        EXPECT_EQ(Player.Pictures.size(), before + 1);
        // Moving the last picture out leaves an empty bitmap behind but keeps the vector's size,
        // so the next call's before-count stays right.
        return Player.Pictures.empty() ? TBitmap32() : std::move(Player.Pictures.back());
    }
    // Counts pictures, not slides: five per slide in OpenGL mode.
    std::size_t Queued() const { return Form->GetStorage().size(); }
    // Serves the loop until done holds; false after the tests' patience.
    bool ServeUntil(const std::function<bool()>& done) {
        // Each HandleMessage waits at most 100 ms, so done is checked again even when no message
        // comes; KPatience bounds the whole wait.
        const auto end = std::chrono::steady_clock::now() + KPatience;
        while (!done() && std::chrono::steady_clock::now() < end)
            Loop.HandleMessage(100ms);
        return done();
    }

    TMessageLoop Loop;
    TPlayer Player{Loop};
    TScopedTestDrawer Drawer;
    TTestComposer Composer;
    // Declared last, so it is destroyed before the composer, drawer, player window and loop it was
    // given.
    std::unique_ptr<TFrameFeederForm> Form;
};

// Player.Ready is already set when Start returns; the one-second close timer, the watchdog of step
// 7, runs from the start while the refill timer waits for requests.
TEST_F(FrameFeederForm, ReportsReadyWithTheWatchdogAlreadyArmed) {
    Start();
    EXPECT_EQ(Player.Ready, Form->Handle());
    EXPECT_TRUE(Form->GetCloseTimer().Enabled());
    EXPECT_EQ(Form->GetCloseTimer().Interval(), 1000u);
    EXPECT_FALSE(Form->GetTimerUpdateStorage().Enabled());
    EXPECT_FALSE(Loop.Terminated());
}

TEST_F(FrameFeederForm, EndsAtOnceWithoutAPlayerWindow) {
    Start(LastWindowHandle); // names no window
    EXPECT_EQ(Player.Ready, 0u);
    // With no window to report to, nothing is sent and the loop is already ended when Start
    // returns, before any message is served.
    EXPECT_TRUE(Loop.Terminated());
}

TEST_F(FrameFeederForm, EndsWhenThePlayerWindowGoes) {
    Start();
    Loop.ProcessMessages();
    EXPECT_FALSE(Loop.Terminated()); // the watchdog leaves a living player alone
    // Once the window is destroyed its handle names no window; the watchdog's next tick ends the
    // loop, and ServeUntil keeps serving timers until then.
    Player.Window.reset();
    EXPECT_TRUE(ServeUntil([&] { return Loop.Terminated(); }));
}

TEST_F(FrameFeederForm, EndsOnClose) {
    Start();
    // Posted, not sent, so the close is handled only when the loop serves it.
    ASSERT_TRUE(PostMessage(Form->Handle(), WM_CLOSE, 0, 0));
    Loop.ProcessMessages();
    EXPECT_TRUE(Loop.Terminated());
}

TEST_F(FrameFeederForm, SettingsFlagsCountOnlyWhenOne) {
    // Copies the fixed 16-byte array into a vector, so records of other lengths fit the same case
    // field.
    const auto record = [](TRenderSettings settings) {
        const auto bytes = EncodeRenderSettings(settings);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    const struct {
        std::vector<uint8_t> Record;
        int32_t Width, Height;
        bool Preview, OpenGL;
    } cases[] = {
        {record({1920, 1080, 0, 1}), 1920, 1080, true, true}, // OpenGL scales the layers too
        {record({800, 600, 1, 0}), 800, 600, true, false},
        {record({800, 600, 2, -1}), 800, 600, false, false},
        {{0x80, 0x02, 0, 0, 0xE0, 0x01}, 640, 480, false, false}, // short: the rest is 0
    };
    // The six-byte record gives width 0x0280 = 640 and, from its two last bytes, height 0x01E0 =
    // 480; both modes read as 0.
    Start();
    // All records go to the same server, so each case also shows that a later settings command
    // replaces the earlier one whole.
    for (const auto& c : cases) {
        Command(CMD_SETTINGS, 0, c.Record);
        EXPECT_EQ(Form->GetSlideW(), c.Width);
        EXPECT_EQ(Form->GetSlideH(), c.Height);
        EXPECT_EQ(Form->GetPreviewMode(), c.Preview) << c.Width;
        EXPECT_EQ(Form->GetOpenGLMode(), c.OpenGL) << c.Width;
    }
}

TEST_F(FrameFeederForm, OtherCommandCodesAreIgnored) {
    Start();
    Show(10, false);
    const std::size_t queued = Queued();
    // Each code carries a settings record that would change width and modes if taken, so unchanged
    // width, mode, slide position and queue show it was dropped.
    for (const WPARAM code : {4, 7, -1})
        Command(code, 2, EncodeRenderSettings({1, 1, 1, 1}));
    EXPECT_EQ(Form->GetSlideW(), KW);
    EXPECT_FALSE(Form->GetOpenGLMode());
    // The first refill composed slides 0 to 3, so the next slide to compose is 4.
    EXPECT_EQ(Form->GetIndexSlide(), 4);
    EXPECT_EQ(Queued(), queued);
}

// The player's send of the project returns before anything is composed; the first refill then
// composes a slide per pass of the server's loop, and a request that comes first is answered as
// soon as one slide is queued.
TEST_F(FrameFeederForm, FirstPicturesAreComposedRightAfterTheProjectCommandReturns) {
    for (const bool openGL : {false, true}) {
        // The old server is destroyed first, so two servers never report to the same player window
        // at once.
        Form.reset();
        Composer.Compositions = 0;
        Start();
        Settings({KW, KH, 0, openGL ? 1 : 0});
        Order({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0);
        Project(ProjectText(10, eesReplay));
        EXPECT_EQ(Form->GetShow().CountSlides(), 10);
        // Nothing is composed during the project send; the refill is only scheduled.
        EXPECT_EQ(Composer.Compositions, 0);
        EXPECT_TRUE(Form->RefillPending());
        // A request arriving before the refill has run makes one slide be composed to answer it:
        // flat mode hands over its only picture and keeps 0, OpenGL mode hands over the first of
        // five and keeps 4.
        Request();
        EXPECT_EQ(Composer.Compositions, 1);
        EXPECT_EQ(Queued(), openGL ? 4u : 0u);
        // Each pass of the loop composes one more slide, up to four for the first refill.
        for (int pass = 2; pass <= 4; ++pass) {
            Loop.ProcessMessages();
            EXPECT_EQ(Composer.Compositions, pass);
        }
        EXPECT_FALSE(Form->RefillPending());
        EXPECT_EQ(Form->GetIndexSlide(), 4);
        // Flat: slides 1 to 3 remain, 3 pictures; OpenGL: 4 left of slide 0 plus 3 slides of 5, 4
        // + 15 = 19.
        EXPECT_EQ(Queued(), openGL ? 19u : 3u);
    }
}

// A project or an archive between two slides of the first refill is taken: the project starts
// the refill anew from its own first slide.
TEST_F(FrameFeederForm, CommandsBetweenTheSlidesOfTheFirstRefillAreTaken) {
    TTestFolder folder;
    const std::string container = BuildContainer(folder, "b", ProjectText(1), "/bin/true");
    Start();
    Settings({KW, KH, 0, 0});
    Order({0, 1, 2, 3, 4, 5}, 0);
    Project(ProjectText(6, eesReplay));
    // One pass composes the first slide; the refill is still pending when the archive and the new
    // project arrive.
    Loop.ProcessMessages();
    EXPECT_EQ(Composer.Compositions, 1);
    ArchivePath(container);
    EXPECT_NE(FileArchive, nullptr);
    Order({5, 4, 3, 2, 1, 0}, 0);
    // The new project drops what the first refill queued and restarts it, so the queue is empty
    // and the end event is the new one.
    Project(ProjectText(6, eesExit));
    EXPECT_EQ(Form->GetShow().EventEndShow, eesExit);
    EXPECT_EQ(Queued(), 0u);
    while (Form->RefillPending())
        Loop.ProcessMessages();
    // One slide before the restart plus four after it.
    EXPECT_EQ(Composer.Compositions, 5);
    for (const int slide : {5, 4, 3, 2})
        EXPECT_EQ(SlideShown(Request()), slide);
}

TEST_F(FrameFeederForm, EachRefillComposesAtMostFourSlidesAndStopsAtSixteenPictures) {
    Start();
    Show(40, false);
    // Show already queued 4; each refill adds at most four flat slides, 8, 12, 16, and one at 16
    // adds none, so 4 + 4 + 4 + 4 = 16 compositions.
    for (const std::size_t expected : {8u, 12u, 16u, 16u}) {
        Form->UpdateStorage();
        EXPECT_EQ(Queued(), expected);
    }
    EXPECT_EQ(Composer.Compositions, 16);
}

TEST_F(FrameFeederForm, OpenGLQueueHoldsAtMostTwentyPictures) {
    Start();
    Show(40, true);
    EXPECT_EQ(Queued(), 20u); // four slides of five
    Request();
    Form->TimerUpdateStorageTimer();
    EXPECT_EQ(Queued(), 19u); // a refill over 16 pictures composes nothing
    // Four more requests take the queue from 19 to 15, under 16, so the next refill composes one
    // slide of five and stops at 20: 4 + 1 = 5 compositions.
    for (int i = 0; i < 4; ++i)
        Request();
    Form->TimerUpdateStorageTimer();
    EXPECT_EQ(Queued(), 20u); // from 15: one slide
    EXPECT_EQ(Composer.Compositions, 5);
}

// A refill of an empty queue plans to decode ahead the photos of exactly the slides it then
// composes; any other refill composes slide by slide.
TEST_F(FrameFeederForm, ARefillPlansThePhotosOfTheSlidesItComposes) {
    // Plans one load per slide named by its number, so the plan's file names read back as the
    // slide indices the refill would compose.
    class TPlanningComposer : public TTestComposer {
      public:
        std::vector<TPictureLoadPlan> PlanLoads(const TSlideShow&, int slideIndex, bool, bool, int,
                                                int) override {
            return {{std::to_string(slideIndex), 0, 0}};
        }
    } planner;
    std::vector<int> composed;
    planner.OnCompose = [&](int slide) { composed.push_back(slide); };
    const struct {
        int Slides;
        bool OpenGL;
        TEventEndShow End;
        int Requests; // before each refill
    } cases[] = {
        {10, false, eesReplay, 4}, {10, false, eesReplay, 3}, {6, false, eesExit, 4},
        {40, true, eesReplay, 20}, {40, true, eesReplay, 10}, {3, true, eesExit, 20},
    };
    // Every case builds a new server on the same planner; with 10 flat slides and 4 requests the
    // queue is empty and the refill composes four slides, which the plan must list, while 3
    // requests leave one picture and an empty plan.
    for (const auto& c : cases) {
        Form = std::make_unique<TFrameFeederForm>(Loop, Player.Handle(), planner);
        Show(c.Slides, c.OpenGL, c.End);
        for (int refill = 0; refill < 6; ++refill) {
            for (int i = 0; i < c.Requests; ++i)
                Request();
            std::vector<int> planned;
            for (const TPictureLoadPlan& load : Form->PlanRefillLoads())
                planned.push_back(std::stoi(load.FileName));
            // Whether the queue was empty is taken before UpdateStorage; a refill composing one
            // slide or none, or starting from a non-empty queue, must plan nothing.
            const bool empty = Queued() == 0;
            composed.clear();
            Form->UpdateStorage();
            if (empty && composed.size() >= 2)
                EXPECT_EQ(planned, composed) << c.Slides << " slides, refill " << refill;
            else
                EXPECT_TRUE(planned.empty()) << c.Slides << " slides, refill " << refill;
        }
    }
}

// The pictures a slide loads count in the picture budget until the slide is composed, so that
// pictures decoded ahead for later slides find room only beside them.
TEST_F(FrameFeederForm, ASlidesPicturesCountInTheBudgetUntilItIsComposed) {
    TTestFolder folder;
    const std::string photo = folder.Write("photo.jpg", EncodeJpeg(Filled(40, 30, 0xFF808080), 90));
    std::vector<int64_t> held;
    // The photo's pixels are freed with SetSize(0, 0), yet inside the composition the budget still
    // holds 40 x 30 x 4 = 4800 bytes: the slide's load stays counted until the slide is composed.
    Composer.OnCompose = [&](int) {
        TBitmap32 picture;
        EXPECT_EQ(LoadPictureToBitmap32(&picture, photo, nullptr, 0, 0), "");
        picture.SetSize(0, 0);
        held.push_back(TPictureBudget::Process().Held());
    };
    Start();
    Show(2, false, eesExit);
    EXPECT_EQ(held, (std::vector<int64_t>{40 * 30 * 4, 40 * 30 * 4}));
    // Once both slides are composed, nothing is held.
    EXPECT_EQ(TPictureBudget::Process().Held(), 0);
}

TEST_F(FrameFeederForm, RefillRunsOnce55MsAfterTheLastRequest) {
    Start();
    Show(40, false);
    // Show queued slides 0 to 3; four requests empty the queue and leave one 55 ms refill armed.
    for (int i = 0; i < 4; ++i)
        Request();
    EXPECT_EQ(Queued(), 0u);
    const TTimer& refill = Form->GetTimerUpdateStorage();
    EXPECT_TRUE(refill.Enabled());
    EXPECT_EQ(refill.Interval(), 55u);
    // One refill of four slides: 4 + 4 = 8 compositions, and the next picture is slide 4.
    EXPECT_TRUE(ServeUntil([&] { return !refill.Enabled(); }));
    EXPECT_EQ(Queued(), 4u);
    EXPECT_EQ(Composer.Compositions, 8);
    EXPECT_EQ(SlideShown(Request()), 4);
}

TEST_F(FrameFeederForm, PicturesFollowTheOrderAndWrapUnlessTheShowEndsByExit) {
    const struct {
        TEventEndShow End;
        std::vector<int32_t> Order;
        int64_t Start;
        std::vector<int> Slides; // -1: the green picture
    } cases[] = {
        {eesReplay, {0, 1, 2}, 0, {0, 1, 2, 0}},
        {eesConfirmUser, {0, 1, 2}, 0, {0, 1, 2, 0}},
        {eesExit, {0, 1, 2}, 0, {0, 1, 2, -1}},
        {eesReplay, {4, 3, 2, 1, 0}, 3, {1, 0, 4, 3}},
        {eesExit, {4, 3, 2, 1, 0}, 3, {1, 0, -1}},
        {eesReplay, {0, 1}, -1, {0, 1, 0, 1}}, // a start outside the order begins it anew
        {eesReplay, {0, 1}, 9, {0, 1, 0, 1}},
        {eesExit, {0, 1}, 2, {-1}},
        {eesReplay, {}, 0, {-1}},
        {eesReplay, {0, 9}, 0, {0, 0xFF, 0, 0xFF}}, // a slide the show lacks draws none
    };
    for (const auto& c : cases) {
        Form.reset();
        Start();
        Settings({KW, KH, 0, 0});
        // Order {4, 3, 2, 1, 0} from position 3 begins at slide 1, then 0; replay wraps to 4 and
        // 3, while an exit end gives the green picture after the order's last slide.
        Order(c.Order, c.Start);
        Project(ProjectText(5, c.End));
        std::vector<int> shown;
        for (std::size_t i = 0; i < c.Slides.size(); ++i)
            shown.push_back(SlideShown(Request()));
        EXPECT_EQ(shown, c.Slides) << "end " << int(c.End) << ", start " << c.Start;
    }
}

TEST_F(FrameFeederForm, OpenGLModeHandsOverFiveLayersPerSlideFlatModeOnePicture) {
    Start();
    Show(3, true);
    // The layer at KEmptyLayer arrives as an empty picture; every other layer is the full 8 x 6
    // and coloured by its slide and layer.
    for (int slide = 0; slide < 2; ++slide)
        for (int layer = 0; layer < KLayerPictureCount; ++layer) {
            const TBitmap32 picture = Request();
            if (layer == KEmptyLayer) {
                EXPECT_TRUE(picture.Empty());
                continue;
            }
            ASSERT_EQ(picture.Width(), KW);
            EXPECT_EQ(picture.Height(), KH);
            EXPECT_EQ(picture.Pixel(KW - 1, KH - 1), LayerColor(slide, layer, true));
        }

    // A fresh server in flat mode: one composed picture per slide.
    Form.reset();
    Start();
    Show(3, false);
    for (int slide = 0; slide < 3; ++slide) {
        const TBitmap32 picture = Request();
        ASSERT_EQ(picture.Width(), KW);
        EXPECT_EQ(picture.Height(), KH);
        // Pictures decoded no larger than the output, the theme drawn.
        EXPECT_EQ(picture.Pixel(0, 0), FlatColor(slide, true, true));
    }
}

TEST_F(FrameFeederForm, EmptyQueueGivesTheGreenPicture) {
    Start();
    EXPECT_TRUE(IsGreen(Request()));
    // The request that found the queue empty is what arms the refill timer.
    EXPECT_TRUE(Form->GetTimerUpdateStorage().Enabled());
}

TEST_F(FrameFeederForm, RequestsNamingAnotherWindowAreNotServed) {
    // A live window of the same loop, so the only thing wrong with the request is the window it
    // names.
    TWindow other(Loop, [](const TMessage&) -> LRESULT {
        ADD_FAILURE() << "a picture went to a window that is not the player's";
        return 0;
    });
    Start();
    Show(3, false);
    ASSERT_TRUE(SendNotifyMessage(Form->Handle(), MSG_NEXT_BITMAP, other.Handle(), 0));
    // The request is dropped whole: nothing leaves the queue, nothing is sent and no refill is
    // scheduled.
    EXPECT_EQ(Queued(), 4u);
    EXPECT_TRUE(Player.Pictures.empty());
    EXPECT_FALSE(Form->GetTimerUpdateStorage().Enabled());
}

TEST_F(FrameFeederForm, ExceptionsReachThePlayerAsClassAndMessage) {
    Start();
    // Well-formed XML with a different root is rejected while the project command is handled, and
    // the error reply arrives during that send.
    Project("<?xml version=\"1.0\"?><Other/>");
    ASSERT_EQ(Player.Errors.size(), 1u);
    EXPECT_EQ(Player.Errors[0], "EProjectFormatError: Файл проекта имеет неверный формат.");

    Show(8, false);
    // Show queued slides 0 to 3; from here on every composition throws.
    Composer.OnCompose = [](int slide) {
        throw ETestCompositionError("slide " + std::to_string(slide) + " broke");
    };
    // This request takes slide 0 and arms the refill, whose first composition, slide 4, throws
    // inside the timer and reaches the player as the second error.
    Request();
    EXPECT_TRUE(ServeUntil([&] { return Player.Errors.size() == 2; })); // from the refill timer
    ASSERT_EQ(Player.Errors.size(), 2u);
    EXPECT_EQ(Player.Errors[1], "ETestCompositionError: slide 4 broke");
    EXPECT_FALSE(Loop.Terminated()); // it goes on until the player closes it
    // The failed refill left slides 1 to 3 queued, so the next request gets slide 1.
    EXPECT_EQ(SlideShown(Request()), 1);
}

TEST_F(FrameFeederForm, PictureTooLargeToHandOverIsReportedAsError) {
    Start();
    Settings({8193, 8192, 0, 0}); // one column beyond the largest payload
    Order({0}, 0);
    Project(ProjectText(1, eesExit));
    // 8192 x 8192 x 4 = 268,435,456 bytes; one more column adds 32,768, so the server sends the
    // error text instead of a picture.
    ASSERT_TRUE(SendNotifyMessage(Form->Handle(), MSG_NEXT_BITMAP, Player.Handle(), 0));
    EXPECT_TRUE(Player.Pictures.empty());
    ASSERT_EQ(Player.Errors.size(), 1u);
    EXPECT_EQ(Player.Errors[0],
              "ERendererError: The picture of 8193 x 8192 pixels is too large to hand over.");
}

TEST_F(FrameFeederForm, NoProjectOrArchiveIsTakenWhileSlidesAreComposed) {
    TTestFolder folder;
    const std::string container = BuildContainer(folder, "b", ProjectText(1), "/bin/true");
    Start();
    Composer.OnCompose = [&](int) {
        // A handler that served messages in the middle of composing would see these.
        Composer.OnCompose = nullptr;
        Project(ProjectText(1, eesExit));
        ArchivePath(container);
    };
    Show(6, false);
    // Neither command was taken: the show keeps 6 slides and its replay end, and no archive was
    // opened.
    EXPECT_EQ(Form->GetShow().CountSlides(), 6);
    EXPECT_EQ(Form->GetShow().EventEndShow, eesReplay);
    EXPECT_EQ(FileArchive, nullptr);
    // The refill went on with the original show.
    ASSERT_EQ(Queued(), 4u);
    for (int slide = 0; slide < 4; ++slide)
        EXPECT_EQ(SlideShown(Request()), slide);
}

// Whether some descriptor of this process is open on the file.
bool HoldsOpen(const std::string& path) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // With the error code, a descriptor that closes during the scan yields an empty path
        // instead of an exception.
        if (std::filesystem::read_symlink(entry.path(), error) == path)
            return true;
    }
    return false;
}

TEST_F(FrameFeederForm, NextArchiveReplacesAndReleasesTheEarlierOne) {
    TTestFolder folder;
    const std::string first = BuildContainer(folder, "first", ProjectText(1), "/bin/true",
                                             {{"photos/a.jpg", "A"}, {"photos/b.jpg", "B"}});
    const std::string second = BuildContainer(folder, "second", ProjectText(1), "/bin/true");
    Start();
    ArchivePath(first);
    ASSERT_NE(FileArchive, nullptr);
    // The first container has two extra entries and the second none, so each has three entries
    // before its extras: 5 and 3.
    EXPECT_EQ(FileArchive->Files().size(), 5u);
    EXPECT_TRUE(HoldsOpen(first));

    ArchivePath(second);
    ASSERT_NE(FileArchive, nullptr);
    EXPECT_EQ(FileArchive->Files().size(), 3u);
    // Taking the second archive closes the first one's file.
    EXPECT_FALSE(HoldsOpen(first));
    EXPECT_TRUE(HoldsOpen(second));

    Form.reset();
    // Destroying the server clears the global FileArchive and closes the second file.
    EXPECT_EQ(FileArchive, nullptr);
    EXPECT_FALSE(HoldsOpen(second));
}

TEST_F(FrameFeederForm, LanguageFileComesFromAnIniAtEntryThree) {
    const struct {
        const char* Name;
        TExtraFiles Extra;
        bool Taken;
    } cases[] = {
        {"lower case", {{"russian.ini", "[Lang]\nA=1\n"}}, true},
        {"in a folder", {{"Lang\\Russian.ini", "[Lang]\nA=2\n"}}, true},
        {"a dot in the folder", {{"lang.ini\\readme", "[Lang]"}}, false},
        {"a photo", {{"photo.jpg", "JPEG"}, {"late.ini", "[Lang]"}}, false},
        {"three entries", {}, false},
    };
    TTestFolder folder;
    Start();
    // Only the first extra entry, index three of the container, is looked at; its own name must
    // end in .ini, inside a folder or not, and an .ini entry after a photo is not taken.
    for (const auto& c : cases) {
        // LangFileName is global, so each case starts from empty.
        LangFileName.clear();
        ArchivePath(BuildContainer(folder, c.Name, ProjectText(1), "/bin/true", c.Extra));
        if (!c.Taken) {
            EXPECT_EQ(LangFileName, "") << c.Name;
            continue;
        }
        // The copy lands in the temp folder under a name starting with Lang and holds the entry's
        // bytes; removing it keeps cases apart.
        ASSERT_TRUE(LangFileName.starts_with(GetTempFolder() + "Lang")) << LangFileName;
        auto written = ReadWholeFile(LangFileName);
        ASSERT_TRUE(written);
        EXPECT_EQ(std::string(written->begin(), written->end()), c.Extra[0].second) << c.Name;
        std::filesystem::remove(LangFileName);
    }
    LangFileName.clear();
}

TEST_F(FrameFeederForm, ALaterLanguageFileReplacesTheCopyOfTheEarlierOne) {
    TTestFolder folder;
    Start();
    LangFileName.clear();
    ArchivePath(BuildContainer(folder, "first", ProjectText(1), "/bin/true", {{"a.ini", "[L]\n"}}));
    const std::string first = LangFileName;
    ASSERT_TRUE(std::filesystem::exists(first));
    ArchivePath(
        BuildContainer(folder, "second", ProjectText(1), "/bin/true", {{"b.ini", "[L]\n"}}));
    // The second archive's language file is copied under a new name and the earlier copy is
    // deleted.
    EXPECT_NE(LangFileName, first);
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(LangFileName));
    std::filesystem::remove(LangFileName);
    LangFileName.clear();
}

TEST_F(FrameFeederForm, UnopenableArchiveShowsOnePlainMessageAndLeavesItEmpty) {
    TRecordingSink shown;
    TRendererMessageSink sink(&shown);
    // The renderer's sink is installed over a recorder, so the message that would be shown is
    // captured.
    const TScopedMessageSink messages(sink);
    TTestFolder folder;
    // The name holds a byte that is not UTF-8, so it travels through EncodeProtocolPath and the
    // message must show it unchanged.
    const std::string missing = folder.Path() + "M\xFCller/gone.show"; // named as it is on disk
    Start();
    ArchivePath(missing);
    ASSERT_EQ(shown.Messages.size(), 1u);
    EXPECT_EQ(shown.Messages[0].Caption, "Frame Feeder");
    EXPECT_EQ(shown.Messages[0].Flags, 0);
    EXPECT_TRUE(shown.Messages[0].Text.starts_with("EFileOpenError: "));
    EXPECT_TRUE(shown.Messages[0].Text.ends_with("(" + missing + ")"));
    // After the failure the archive exists but holds no files.
    ASSERT_NE(FileArchive, nullptr);
    EXPECT_TRUE(FileArchive->Files().empty());
    Show(2, false); // and it goes on
    EXPECT_EQ(SlideShown(Request()), 0);
}

TEST(RendererMessageSink, PassesOnlyPlainMessages) {
    TRecordingSink shown;
    TRendererMessageSink sink(&shown);
    const TScopedMessageSink messages(sink);
    // Boxes that ask the user are answered without showing anything, the error box with OK and the
    // yes/no question with No; only ShowPlainMessage reaches the recorder.
    EXPECT_EQ(ShowMessageBox("missing picture", mbIconError), idOk);
    EXPECT_EQ(ShowMessageBox("replace?", mbYesNo | mbIconQuestion), idNo);
    ShowPlainMessage("EFileOpenError: no such file (x.show)");
    ASSERT_EQ(shown.Messages.size(), 1u);
    EXPECT_EQ(shown.Messages[0].Caption, "Frame Feeder");
    EXPECT_EQ(shown.Messages[0].Text, "EFileOpenError: no such file (x.show)");
}

} // namespace

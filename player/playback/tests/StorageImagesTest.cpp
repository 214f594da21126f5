// The renderer client's head start against a scripted renderer window in the test process: the
// renderer is "started" ahead (a program that only lives, as a renderer does, until the client's
// window is gone; the test's window reports ready in its place), handed the show before the start
// and asked for the first pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sys/stat.h>

#include "core/model/SlideShow.h"
#include "core/util/language/MessageBox.h"
#include "platform/win/RunFolder.h"
#include "platform/win/Timer.h"
#include "player/playback/StorageImages.h"
#include "tests/TestSupport.h"

using namespace std::chrono_literals;

namespace {

// The renderer process: it ends once the socket of the client's window (its second argument) is
// gone, as the renderer's watchdog ends it, so the client's end waits no grace for it.
const std::string& StandInRenderer() {
    static const TTestFolder folder;
    static const std::string program = [] {
        const std::string script =
            folder.Write("renderer", "#!/bin/sh\nwhile [ -S '" + RunFolder() +
                                         "'/\"$2\" ]; do sleep 0.02; done\n");
        ::chmod(script.c_str(), 0700);
        return script;
    }();
    return program;
}

// Plays the renderer: counts the commands and answers each request with a picture one pixel wider
// than the last, or as scripted.
class TFakeRenderer {
  public:
    explicit TFakeRenderer(TMessageLoop& Loop)
        : Window(Loop, [this](const TMessage& m) { return Handle(m); }) {}
    void ReportReady(HWND Client) {
        ASSERT_TRUE(SendMessage(Client, MSG_RENDERER_READY, Window.Handle(), 0));
    }

    TWindow Window;
    std::vector<WPARAM> Commands;
    int Requests = 0;
    int Width = 0;
    std::function<void(WPARAM Command)> OnCommand;
    bool FailRequests = false; // answered with an error
    bool HoldRequests = false; // never answered

  private:
    LRESULT Handle(const TMessage& m) {
        if (m.Msg == WM_COPYDATA) {
            Commands.push_back(m.WParam);
            if (OnCommand)
                OnCommand(m.WParam);
        }
        if (m.Msg == MSG_NEXT_BITMAP) {
            ++Requests;
            if (HoldRequests)
                return 0;
            const HWND client = HWND(m.WParam);
            if (FailRequests) {
                EXPECT_TRUE(SendCopyData(client, REPLY_ERROR, 0, EncodeProtocolText("EBoom: no")));
            } else {
                ++Width;
                EXPECT_TRUE(SendCopyData(client, REPLY_BITMAP, Width,
                                         std::vector<uint8_t>(std::size_t(4 * Width), 0)));
            }
        }
        return 0;
    }
};

class StorageImages : public testing::Test {
  protected:
    TStorageSetup MakeSetup(int Width = 640) {
        TStorageSetup setup;
        setup.ContainerPath = "/shows/a.show";
        setup.Width = Width;
        setup.Show = &Show;
        return setup;
    }
    // The renderer started ahead, and reporting ready at once unless told otherwise.
    void Launch(bool Ready = true) {
        Storage.Launch();
        if (Ready)
            Renderer.ReportReady(Storage.Handle());
    }
    int WidthOfNext() {
        auto picture = Storage.NextImage();
        return picture ? picture->Width() : -1;
    }

    TMessageLoop Loop;
    TSlideShow Show;
    TFakeRenderer Renderer{Loop};
    TStorageImages Storage{Loop, StandInRenderer(), 300ms};
    TRecordingSink Boxes;
    TScopedMessageSink BoxScope{Boxes};
    const std::vector<std::int32_t> Order{0, 1, 2};
};

const std::vector<WPARAM> KShowCommands = {CMD_ARCHIVE_PATH, CMD_SETTINGS, CMD_SLIDE_ORDER,
                                           CMD_PROJECT_TEXT};

TEST_F(StorageImages, PreparedShowIsSentOnceAndItsFirstPictureAskedForAhead) {
    Launch();
    Storage.Prepare(MakeSetup(), Order, 0);
    EXPECT_EQ(Renderer.Commands, KShowCommands);
    EXPECT_EQ(Renderer.Requests, 1);
    Storage.CreateStorage(MakeSetup(), Order, 0);
    EXPECT_EQ(Renderer.Commands, KShowCommands);
    EXPECT_EQ(WidthOfNext(), 1);
    EXPECT_EQ(Renderer.Requests, 1);
    EXPECT_EQ(WidthOfNext(), 2);
    EXPECT_TRUE(Boxes.Messages.empty());
}

TEST_F(StorageImages, AnOpenGLShowAsksForTheFiveLayersOfItsFirstSlide) {
    Launch();
    TStorageSetup setup = MakeSetup();
    setup.OpenGLMode = true;
    Storage.Prepare(setup, Order, 0);
    EXPECT_EQ(Renderer.Requests, 5);
}

// The show the start sends is not the one prepared (the picture area came out otherwise): it is
// sent anew and the pictures of the one prepared are not handed over.
TEST_F(StorageImages, ADifferentShowAtTheStartIsSentAnew) {
    Launch();
    Storage.Prepare(MakeSetup(640), Order, 0);
    Storage.CreateStorage(MakeSetup(800), Order, 0);
    std::vector<WPARAM> twice = KShowCommands;
    twice.insert(twice.end(), KShowCommands.begin(), KShowCommands.end());
    EXPECT_EQ(Renderer.Commands, twice);
    EXPECT_EQ(WidthOfNext(), 2);
    EXPECT_EQ(Renderer.Requests, 2);
}

TEST_F(StorageImages, ARendererReadyAfterThePreparationIsSentTheShowOnceItReports) {
    Launch(false);
    Storage.Prepare(MakeSetup(), Order, 0);
    EXPECT_TRUE(Renderer.Commands.empty());
    EXPECT_FALSE(Storage.PreparedSent());
    Renderer.ReportReady(Storage.Handle());
    Loop.ProcessMessages();
    EXPECT_EQ(Renderer.Commands, KShowCommands);
    EXPECT_EQ(Renderer.Requests, 1);
    Storage.CreateStorage(MakeSetup(), Order, 0);
    EXPECT_EQ(Renderer.Commands.size(), 4u);
    EXPECT_EQ(WidthOfNext(), 1);
}

// An error the renderer reports before the start is told once, where it would have been told
// without the head start: answering a picture request, when that picture is asked for; while
// the show is sent, at the start.
TEST_F(StorageImages, AnErrorBeforeTheStartIsToldOnceWhereTheStartWouldHaveMetIt) {
    const std::string box = "Не удается загрузить слайд-шоу, возможно установлены неверные "
                            "параметры.\r\nСодержимое сообщения: EBoom: no";
    for (const bool whileSending : {false, true}) {
        SCOPED_TRACE(whileSending ? "while the show is sent" : "answering a request");
        Boxes.Messages.clear();
        TStorageImages storage(Loop, "/bin/true", 300ms);
        storage.Launch();
        Renderer.FailRequests = true;
        Renderer.OnCommand = [&](WPARAM command) {
            if (whileSending && command == CMD_PROJECT_TEXT)
                EXPECT_TRUE(SendCopyData(storage.Handle(), REPLY_ERROR, 0,
                                         EncodeProtocolText("EBoom: no")));
        };
        Renderer.ReportReady(storage.Handle());
        storage.Prepare(MakeSetup(), Order, 0);
        EXPECT_TRUE(storage.IsError());
        EXPECT_TRUE(Boxes.Messages.empty());
        storage.CreateStorage(MakeSetup(), Order, 0);
        EXPECT_EQ(Boxes.Messages.size(), whileSending ? 1u : 0u);
        EXPECT_FALSE(storage.NextImage());
        EXPECT_FALSE(storage.NextImage());
        ASSERT_EQ(Boxes.Messages.size(), 1u);
        EXPECT_EQ(Boxes.Messages[0].Text, box);
        EXPECT_EQ(Boxes.Messages[0].Flags, mbIconInformation);
    }
}

// The start waits for the renderer: for its handshake, or for a picture asked for ahead before
// another show goes. A wait that ends because the player closes is no problem worth a line on
// stderr; one that ends because the renderer fails is.
struct TWaitCase {
    const char* Name;
    bool Ready;
    bool Closing;
};

void PrintTo(const TWaitCase& c, std::ostream* out) {
    *out << c.Name;
}

class StorageImagesWait : public StorageImages, public testing::WithParamInterface<TWaitCase> {};

TEST_P(StorageImagesWait, OnlyAWaitTheClosingEndsLeavesNoLineOnStderr) {
    const TWaitCase& c = GetParam();
    Renderer.HoldRequests = true;
    Launch(c.Ready);
    if (c.Ready) {
        Storage.Prepare(MakeSetup(640), Order, 0);
        ASSERT_EQ(Renderer.Requests, 1);
    }
    // As a closed window's quit comes: from the loop, during the wait.
    TTimer quit(Loop, 50, [&] { Loop.Quit(0); });
    quit.SetEnabled(c.Closing);
    // Or the renderer fails it, sending what the exchange does not know: it is ended for that.
    std::optional<TTimer> breaking;
    breaking.emplace(Loop, 50, [&] {
        breaking->SetEnabled(false);
        EXPECT_TRUE(SendCopyData(Storage.Handle(), 7, 1, std::vector<uint8_t>(4, 0)));
    });
    breaking->SetEnabled(!c.Closing);
    testing::internal::CaptureStderr();
    // Another show than the one prepared: it waits for the picture asked for ahead.
    Storage.CreateStorage(MakeSetup(800), Order, 0);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), c.Closing ? 0 : 1) << told;
    EXPECT_EQ(told.starts_with("renderer: "), !c.Closing) << told;
    EXPECT_TRUE(Boxes.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Waits, StorageImagesWait,
                         testing::Values(TWaitCase{"HandshakeEndedByClosing", false, true},
                                         TWaitCase{"PictureAheadEndedByClosing", true, true},
                                         TWaitCase{"PictureAheadWhoseRendererBreaks", true, false}),
                         [](const testing::TestParamInfo<TWaitCase>& info) {
                             return info.param.Name;
                         });

} // namespace

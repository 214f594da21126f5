// The renderer client against a scripted renderer window in the test process, and the settings
// record and error text it makes.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include <fmt/format.h>

#include "platform/win/RunFolder.h"
#include "platform/win/Timer.h"
#include "player/renderer/RendererClient.h"

using namespace std::chrono_literals;

namespace {

// Plays the renderer: records the commands and answers each request as scripted.
class TFakeRenderer {
  public:
    struct TCommand {
        WPARAM Code;
        int64_t DwData;
        std::vector<uint8_t> Bytes;
    };

    // Window sits in an optional so a test can destroy it with reset while the fake lives on,
    // leaving the client with a gone window.
    explicit TFakeRenderer(TMessageLoop& Loop)
        : Window(std::in_place, Loop, [this](const TMessage& m) { return Handle(m); }) {}
    HWND Handle() const { return Window->Handle(); }
    // Performs the renderer's handshake: sends MSG_RENDERER_READY to the client with this window's
    // handle as wParam, and requires a nonzero result.
    void ReportReady(HWND client) {
        ASSERT_TRUE(SendMessage(client, MSG_RENDERER_READY, Handle(), 0));
    }

    std::optional<TWindow> Window;
    std::function<void(HWND client)> OnRequest; // none: the request stays unanswered
    std::vector<TCommand> Commands;
    // Requests counts every MSG_NEXT_BITMAP, whether answered or not; Closes counts WM_CLOSE
    // messages.
    int Requests = 0;
    int Closes = 0;

  private:
    // The three message kinds are checked independently, and every message returns 0; the
    // request's wParam carries the client's window, which OnRequest answers.
    LRESULT Handle(const TMessage& m) {
        if (m.Msg == WM_COPYDATA)
            Commands.push_back(
                {m.WParam, m.CopyData.dwData, {m.CopyData.Bytes.begin(), m.CopyData.Bytes.end()}});
        if (m.Msg == MSG_NEXT_BITMAP) {
            ++Requests;
            if (OnRequest)
                OnRequest(HWND(m.WParam));
        }
        if (m.Msg == WM_CLOSE)
            ++Closes;
        return 0;
    }
};

class RendererClient : public testing::Test {
  protected:
    // The fake announces itself to the client, which must then count as connected.
    void Connect() {
        Renderer.ReportReady(Client->Handle());
        ASSERT_TRUE(Client->Connected());
    }
    // Scripts every later request to get the same bitmap reply; width and bytes are captured by
    // value, so each request resends them.
    void Reply(int64_t width, std::vector<uint8_t> bytes) {
        Renderer.OnRequest = [width, bytes](HWND client) {
            ASSERT_TRUE(SendCopyData(client, REPLY_BITMAP, width, bytes));
        };
    }

    TMessageLoop Loop;
    TFakeRenderer Renderer{Loop};
    // Held in an optional so tests can rebuild the client with another wait (emplace) or destroy
    // it; the default is built with 300ms.
    std::optional<TRendererClient> Client{std::in_place, Loop, 300ms};
};

TEST_F(RendererClient, TakesTheFirstRendererThatReportsReady) {
    EXPECT_FALSE(Client->Connected());
    EXPECT_FALSE(Client->AwaitRenderer(20ms));
    ASSERT_TRUE(SendMessage(Client->Handle(), MSG_RENDERER_READY, 5, 0)); // no window handle
    // A wParam that is no window handle leaves the client unconnected.
    EXPECT_FALSE(Client->Connected());

    Connect();
    EXPECT_EQ(Client->RendererHandle(), Renderer.Handle());
    // A second renderer reporting ready after the handshake does not replace the first.
    TFakeRenderer later(Loop);
    later.ReportReady(Client->Handle());
    EXPECT_EQ(Client->RendererHandle(), Renderer.Handle());
    // Once connected, a wait of zero time succeeds at once.
    EXPECT_TRUE(Client->AwaitRenderer(0ms));
}

// SendShow emits four WM_COPYDATA commands in a fixed order: archive path, settings, slide order,
// project text; dwData is 0 only for the settings record.
TEST_F(RendererClient, SendsTheFourCommandsInOrder) {
    Connect();
    TRendererShow show;
    show.ContainerPath = "/shows/Лето.show";
    // The same record MakeRenderSettings(1920, sp16_9, false, true) yields in the records test
    // below.
    show.Settings = {1920, 1080, 0, 1};
    show.Order = {2, 0, 1};
    show.FromIndex = 1;
    show.ProjectText = "<?xml version=\"1.0\"?><LumivoProject/>";
    ASSERT_TRUE(Client->SendShow(show));

    const auto settings = EncodeRenderSettings(show.Settings);
    const std::vector<TFakeRenderer::TCommand> expected = {
        {CMD_ARCHIVE_PATH, 1, EncodeProtocolPath(show.ContainerPath)},
        {CMD_SETTINGS, 0, {settings.begin(), settings.end()}},
        {CMD_SLIDE_ORDER, 1, EncodeSlideOrder(show.Order)},
        {CMD_PROJECT_TEXT, 1, EncodeProtocolText(show.ProjectText)},
    };
    // Asserting the count first keeps the indexed loop inside Commands.
    ASSERT_EQ(Renderer.Commands.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Renderer.Commands[i].Code, expected[i].Code) << i;
        EXPECT_EQ(Renderer.Commands[i].DwData, expected[i].DwData) << i;
        EXPECT_EQ(Renderer.Commands[i].Bytes, expected[i].Bytes) << i;
    }
}

// The renderer runs in its own folder: a container named relative to the player's working
// folder reaches it as the whole path.
TEST_F(RendererClient, ARelativeContainerPathReachesTheRendererWhole) {
    Connect();
    TRendererShow show;
    show.ContainerPath = "shows/Лето.show";
    ASSERT_TRUE(Client->SendShow(show));
    ASSERT_FALSE(Renderer.Commands.empty());
    // The relative path reaches the renderer prefixed with the test's working folder and a slash.
    EXPECT_EQ(Renderer.Commands[0].Bytes,
              EncodeProtocolPath(std::filesystem::current_path().string() + "/shows/Лето.show"));
}

TEST_F(RendererClient, SendingWithoutARendererFails) {
    // With no handshake there is no renderer window, so the first command, the archive path,
    // already fails.
    const TStatus sent = Client->SendShow({});
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.Error(), "cannot send the archive path: no such window");
}

TEST_F(RendererClient, RepliesBecomePicturesWhenTheyHoldWholeRows) {
    Connect();
    // Reply width, payload size and expected picture size: 48 bytes at width 4 are 16 bytes a row,
    // so 3 rows; a zero or negative width with no bytes gives a 0x0 picture, not an error.
    const struct {
        int64_t Width;
        std::size_t Bytes;
        int32_t W, H;
    } cases[] = {{4, 48, 4, 3}, {0, 0, 0, 0}, {-3, 0, 0, 0}};
    for (const auto& c : cases) {
        Reply(c.Width, std::vector<uint8_t>(c.Bytes, 0x7F));
        auto picture = Client->NextImage();
        ASSERT_TRUE(picture) << c.Width << " x " << c.Bytes << ": " << picture.Error();
        EXPECT_EQ(picture->Width(), c.W);
        EXPECT_EQ(picture->Height(), c.H);
    }
    // One request per NextImage call, three cases.
    EXPECT_EQ(Renderer.Requests, 3);
}

// Bytes on the renderer's connection that are no message at all.
void SendGarbage(HWND window) {
    // The client's window listens on a Unix socket whose path WindowSocketPath derives from the
    // window handle; the path and its terminating zero must fit in sun_path.
    const std::string path = WindowSocketPath(unsigned(window));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // 4096 bytes of 0xA5 form no message frame; the connection is closed right after writing them.
    const std::vector<uint8_t> garbage(4096, 0xA5);
    EXPECT_EQ(::write(fd, garbage.data(), garbage.size()), ssize_t(garbage.size()));
    ::close(fd);
}

// A frame the exchange does not know ends the renderer, which then counts as missing for good,
// as one that died does; the pictures that came before it are still handed over.
TEST_F(RendererClient, AMalformedFrameEndsTheRendererAsIfItHadDied) {
    // The expected text names the renderer's handle and the reason the exchange broke.
    const std::string missing =
        MissingRendererText(Renderer.Handle(), "The renderer broke the exchange and was ended.");
    const struct {
        const char* Name;
        std::function<void(HWND Client)> Send;
    } cases[] = {
        {"bytes that do not make whole rows",
         [](HWND client) {
             // 47 bytes at width 4 are 11 rows and 3 bytes over.
             ASSERT_TRUE(SendCopyData(client, REPLY_BITMAP, 4, std::vector<uint8_t>(47, 0)));
         }},
        {"a width that wraps to 0 at four bytes a pixel",
         [](HWND client) {
             // 2^62 pixels at four bytes each make 2^64 bytes, which is 0 in 64-bit arithmetic, so
             // 16 bytes cannot be checked against the row size by that product.
             ASSERT_TRUE(
                 SendCopyData(client, REPLY_BITMAP, int64_t(1) << 62, std::vector<uint8_t>(16)));
         }},
        {"a reply of no known kind",
         [](HWND client) { ASSERT_TRUE(SendCopyData(client, 7, 1, std::vector<uint8_t>(4, 0))); }},
        {"no message at all", [](HWND client) { SendGarbage(client); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh client with a 60s wait; the elapsed-time check below shows the
        // failure comes from the broken frame, not from that wait running out.
        Client.emplace(Loop, 60s);
        Renderer.Requests = 0;
        Connect();
        int requests = 0;
        // The first request gets a valid 1x1 picture (4 bytes at width 1); later ones get the
        // case's broken reply.
        Renderer.OnRequest = [&](HWND client) {
            if (++requests == 1)
                ASSERT_TRUE(SendCopyData(client, REPLY_BITMAP, 1, std::vector<uint8_t>(4, 0)));
            else
                c.Send(client);
        };
        // The three requests sent ahead are all the renderer ever sees: later NextImage calls ask
        // nothing more, so Requests stays 3.
        Client->RequestAhead(3);
        const auto begun = std::chrono::steady_clock::now();
        auto first = Client->NextImage();
        ASSERT_TRUE(first) << first.Error();
        EXPECT_EQ(first->Width(), 1);
        EXPECT_EQ(Client->NextImage().Error(), missing);
        EXPECT_LT(std::chrono::steady_clock::now() - begun, 30s) << "not a stopped one's patience";
        EXPECT_TRUE(Client->IsError());
        // A renderer that ended this way is not passed to the renderer-error handler.
        EXPECT_FALSE(Client->ErrorReported());
        EXPECT_FALSE(Client->Connected());
        // Later calls repeat the same text without asking the renderer again.
        EXPECT_EQ(Client->NextImage().Error(), missing);
        EXPECT_EQ(Renderer.Requests, 3);
    }
}

// An error reply becomes the picture's error, is reported once through the handler, disconnects
// the client and closes the renderer's window.
TEST_F(RendererClient, RendererErrorClosesAndForgetsTheRenderer) {
    Connect();
    std::vector<std::string> reported;
    Client->SetOnRendererError([&](const std::string& text) { reported.push_back(text); });
    Renderer.OnRequest = [](HWND client) {
        ASSERT_TRUE(SendCopyData(client, REPLY_ERROR, 0, EncodeProtocolText("EBoom: layer 3")));
    };
    // The second call fails with the kept text and sends no new request.
    for (int i = 0; i < 2; ++i) {
        auto picture = Client->NextImage();
        ASSERT_FALSE(picture);
        EXPECT_EQ(picture.Error(), "EBoom: layer 3");
    }
    EXPECT_TRUE(Client->IsError());
    EXPECT_FALSE(Client->Connected());
    EXPECT_EQ(reported, std::vector<std::string>{"EBoom: layer 3"});
    EXPECT_EQ(Renderer.Requests, 1); // nothing is asked after the error
    // The close reaches the fake only when the loop processes its queued messages.
    Loop.ProcessMessages();
    EXPECT_EQ(Renderer.Closes, 1);
}

// An error text of any length is taken up to the bound, cut where a character ends.
TEST_F(RendererClient, ARendererErrorTextIsTakenUpToTheBound) {
    constexpr std::size_t most = TRendererClient::KMostErrorUnits;
    // A character of two units across the bound, then far more than the bound.
    const std::string head(most - 1, 'e');
    // The emoji takes two UTF-16 units starting at unit most - 1, so it would end past the bound
    // and is dropped whole, leaving head as the kept text.
    const std::string text = head + "\U0001F600" + std::string(3 * most, 'x');
    Connect();
    Renderer.OnRequest = [&](HWND client) {
        ASSERT_TRUE(SendCopyData(client, REPLY_ERROR, 0, EncodeProtocolText(text)));
    };
    // The suffix counts the units left out: the emoji's 2 plus the 3 * most x's.
    EXPECT_EQ(Client->NextImage().Error(),
              head + fmt::format("... ({} more characters)", 3 * most + 2));
}

// Found missing once, the renderer stays missing: every later request fails at once with the same
// text, asking nothing, so the failure is told once.
TEST_F(RendererClient, UnreadyOrVanishedRendererCountsAsMissingForGood) {
    const struct {
        const char* Name;
        bool Connected, Vanished;
        std::string Text;
    } cases[] = {
        {"never connected: the request goes to no window", false, false,
         MissingRendererText(0, "The renderer never reported ready.")},
        {"its window gone", true, true,
         MissingRendererText(Renderer.Handle(), "The renderer's window is gone.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Client.emplace(Loop, 300ms);
        Renderer.Requests = 0;
        if (c.Connected)
            Connect();
        // Destroying the fake's window after the handshake leaves the client holding the handle of
        // a gone window.
        if (c.Vanished)
            Renderer.Window.reset();
        EXPECT_FALSE(Client->IsError());
        EXPECT_EQ(Client->NextImage().Error(), c.Text);
        EXPECT_TRUE(Client->IsError());
        EXPECT_FALSE(Client->ErrorReported());
        EXPECT_FALSE(Client->Connected());
        // The count after the first failure; the second call must not add to it.
        const int asked = Renderer.Requests;
        EXPECT_EQ(Client->NextImage().Error(), c.Text);
        EXPECT_EQ(Renderer.Requests, asked);
    }
}

// A renderer at work is waited for however long a picture takes: here several times the
// patience a stopped one gets.
TEST_F(RendererClient, APictureThatComesLateIsWaitedFor) {
    Connect();
    // The timer lives in an optional captured by reference so its callback can disable it; the
    // reply comes 1000ms after the request, past the client's 300ms wait.
    std::optional<TTimer> late;
    Renderer.OnRequest = [&](HWND client) {
        late.emplace(Loop, 1000, [&, client] {
            late->SetEnabled(false);
            TBitmap32 picture;
            ASSERT_TRUE(picture.SetSize(4, 3));
            // PictureReplyBytes gives the payload of the 4x3 picture, sent with its width 4.
            ASSERT_TRUE(SendCopyData(client, REPLY_BITMAP, 4, PictureReplyBytes(picture)));
        });
        late->SetEnabled(true);
    };
    TResult<TBitmap32> picture = Client->NextImage();
    ASSERT_TRUE(picture) << picture.Error();
    EXPECT_EQ(picture->Height(), 3);
    EXPECT_FALSE(Client->IsError());
}

// Pictures asked for ahead are handed over in the order asked, each taken once, without asking
// again; an unasked reply and the pictures of a show that was sent anew are not taken.
TEST_F(RendererClient, PicturesAskedAheadComeInOrder) {
    Connect();
    // next is both the reply's width and its row count of bytes: width w comes with 4 * w bytes,
    // one row.
    int next = 1;
    Renderer.OnRequest = [&](HWND client) {
        ASSERT_TRUE(SendCopyData(client, REPLY_BITMAP, next, std::vector<uint8_t>(4 * next, 0)));
        ++next;
    };
    // A 9-pixel reply no request asked for; the client does not hand it over.
    ASSERT_TRUE(SendCopyData(Client->Handle(), REPLY_BITMAP, 9, std::vector<uint8_t>(36, 0)));
    Client->RequestAhead(3);
    EXPECT_EQ(Client->PicturesAhead(), 3);
    // Widths 1 to 3 answer the requests sent ahead and width 4 answers a fourth request NextImage
    // sends, so the fake sees 4 requests.
    for (int width = 1; width <= 4; ++width) {
        auto picture = Client->NextImage();
        ASSERT_TRUE(picture) << width;
        EXPECT_EQ(picture->Width(), width);
    }
    EXPECT_EQ(Renderer.Requests, 4);

    Client->RequestAhead(2);
    // The two pictures asked ahead (widths 5 and 6) are dropped, so the next picture is width 7
    // from a new request.
    Client->DropPicturesAhead();
    EXPECT_EQ(Client->PicturesAhead(), 0);
    auto picture = Client->NextImage();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 7);
}

TEST_F(RendererClient, AnErrorDropsThePicturesAskedAhead) {
    Connect();
    int requests = 0;
    Renderer.OnRequest = [&](HWND client) {
        // Two requests get pictures and the third an error; the error discards the two pictures
        // already in, and NextImage returns the error.
        if (++requests < 3)
            ASSERT_TRUE(SendCopyData(client, REPLY_BITMAP, 1, std::vector<uint8_t>(4, 0)));
        else
            ASSERT_TRUE(SendCopyData(client, REPLY_ERROR, 0, EncodeProtocolText("EBoom: late")));
    };
    Client->RequestAhead(3);
    EXPECT_TRUE(Client->IsError());
    EXPECT_EQ(Client->PicturesAhead(), 0);
    EXPECT_EQ(Client->NextImage().Error(), "EBoom: late");
}

// A renderer started without waiting reports ready whenever this thread serves its windows; the
// connected handler hears of it.
TEST_F(RendererClient, WaitingForTheHandshakeServesNoPostedMessagesAndTellsOfIt) {
    int connected = 0;
    Client->SetOnConnected([&] { ++connected; });
    bool posted = false;
    // A window with a message posted to it: waiting for the handshake must leave that message
    // unserved, so posted stays false.
    TWindow other(Loop, [&](const TMessage&) -> LRESULT {
        posted = true;
        return 0;
    });
    ASSERT_TRUE(PostMessage(other.Handle(), WM_USER, 0, 0));
    // Without a handshake the 20ms wait runs out.
    EXPECT_FALSE(Client->AwaitRendererServingSent(20ms));
    Connect();
    // The ready message arrives as a sent message, so the wait succeeds and the connected handler
    // runs once.
    EXPECT_TRUE(Client->AwaitRendererServingSent(0ms));
    EXPECT_EQ(connected, 1);
    EXPECT_FALSE(posted);
}

TEST_F(RendererClient, ClosesTheRendererWhenItGoes) {
    Connect();
    // Destroying the client closes the renderer's window once the loop processes its messages.
    Client.reset();
    Loop.ProcessMessages();
    EXPECT_EQ(Renderer.Closes, 1);
}

} // namespace

namespace {

TEST_F(RendererClient, ProjectBeyondOneMessageFailsAsARendererErrorWithoutBeingSent) {
    Connect();
    std::vector<std::string> reported;
    Client->SetOnRendererError([&](const std::string& text) { reported.push_back(text); });
    TRendererShow show;
    // (MaxCopyDataSize / 2 + 1) units at two bytes each are MaxCopyDataSize + 2 bytes when
    // MaxCopyDataSize is even, the size the error names.
    show.ProjectText.assign(MaxCopyDataSize / 2 + 1, 'x'); // one UTF-16 unit too many
    EXPECT_FALSE(Client->SendShow(show));
    show.ProjectText.clear();
    // The text is refused before any command, even the archive path, is sent.
    EXPECT_TRUE(Renderer.Commands.empty());
    EXPECT_TRUE(Client->IsError());
    EXPECT_FALSE(Client->Connected());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], TooLargeProjectText(MaxCopyDataSize + 2));
    // The message states the limit as 256 MiB.
    EXPECT_NE(reported[0].find("at most 256 MiB"), std::string::npos) << reported[0];
    EXPECT_EQ(Client->NextImage().Error(), reported[0]);
    EXPECT_EQ(Renderer.Requests, 0);
    Loop.ProcessMessages();
    EXPECT_EQ(Renderer.Closes, 1);
}

TEST_F(RendererClient, QuitEndsEveryWaitAtOnce) {
    // A renderer that never answers, and a quit that comes from a timer during the wait, as a
    // closed window's does.
    Client.emplace(Loop, 60s);
    Connect();
    // After 50ms the timer quits the loop during NextImage's wait, which then ends with
    // KClosingText instead of lasting up to 60s.
    TTimer quit(Loop, 50, [&] { Loop.Quit(0); });
    quit.SetEnabled(true);
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(Client->NextImage().Error(), TRendererClient::KClosingText);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 30s);
    EXPECT_EQ(Client->SendShow({}).Error(), TRendererClient::KClosingText)
        << "the request before is still unanswered";
    // A client created after the quit fails even the handshake wait at once with the closing text.
    Client.emplace(Loop, 60s);
    EXPECT_EQ(Client->AwaitRenderer(60s).Error(), TRendererClient::KClosingText);
}

TEST(RendererClientRecords, SettingsTakeTheShowsHeightAndTheFlagsAsOne) {
    // Width 1920 at 16:9 gives height 1080 (1920 * 9 / 16); the two flags become the last two
    // fields as 0 or 1, in order.
    EXPECT_EQ(MakeRenderSettings(1920, sp16_9, false, true), (TRenderSettings{1920, 1080, 0, 1}));
    EXPECT_EQ(MakeRenderSettings(1920, sp16_9, true, false), (TRenderSettings{1920, 1080, 1, 0}));
}

TEST(RendererClientRecords, MissingRendererTextNamesTheHandle) {
    // The handle appears as eight uppercase hex digits: 6699 is 0x1A2B.
    EXPECT_EQ(MissingRendererText(6699), "Frame Feeder module not found. (00001A2B)");
    EXPECT_EQ(MissingRendererText(0), "Frame Feeder module not found. (00000000)");
}

} // namespace

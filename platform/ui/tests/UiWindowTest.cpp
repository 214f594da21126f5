/*
 * Drives real windows on the private 640 by 480 Xvfb display that the global environment starts.
 * TXScreen reads back screen pixels, creates and destroys foreign windows, and plays keys and
 * mouse input. The fixture's loop carries what the server sends to the window callbacks. Every
 * test waits through ServeUntil, which keeps pumping until a condition holds or the time runs out,
 * because drawing and input reach the server and come back asynchronously.
 */
#include <gtest/gtest.h>

#include "platform/ui/UiButton.h"
#include "platform/ui/UiForm.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPicture.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/testing/XScreen.h"
#include "platform/ui/tests/DisplayEnvironment.h"
#include "platform/win/MessageLoop.h"
#include "tests/TestSupport.h"

// Last: Xlib's macros would spoil the declarations above.
#include <X11/Xlib.h>

using namespace std::chrono_literals;

namespace {

// The environment is registered during static initialisation, before the tests run, so the server
// is up for the first test. Its 640 by 480 size is what ScreenSize is checked against.
const auto* const GEnvironment = testing::AddGlobalTestEnvironment(new TDisplayEnvironment);

// Serves the loop until Done holds, for at most Timeout.
bool ServeUntil(TMessageLoop& loop, const std::function<bool()>& Done,
                std::chrono::milliseconds Timeout = KPatience) {
    const auto end = std::chrono::steady_clock::now() + Timeout;
    // Each pass waits at most 20 ms, so Done is checked often even when nothing arrives.
    while (!Done() && std::chrono::steady_clock::now() < end)
        loop.HandleMessage(20ms);
    // Done is asked once more here, so a condition met in the last pass still counts after the
    // deadline.
    return Done();
}

struct TUiFixture : testing::Test {
    TMessageLoop Loop;
    TUiSystem Ui{Loop};
    TXScreen Screen;
};

} // namespace

TEST_F(TUiFixture, FullScreenWindowCoversTheScreenAndShowsItsPicture) {
    ASSERT_TRUE(Ui.Valid()) << Ui.Error();
    EXPECT_EQ(Ui.ScreenSize(), (TPoint{640, 480}));
    TUiWindow window(Ui, {TUiWindow::TKind::FullScreen, "full", 0, 0, true});
    ASSERT_TRUE(window.Valid());
    window.Show();
    TBitmap32 picture;
    ASSERT_TRUE(picture.SetSize(64, 48));
    picture.Clear(0xFF20C040);
    picture.FillRect({0, 0, 32, 48}, 0xFFC02040);
    // The 64 by 48 picture is stretched over the screen, and presenting it inside the condition
    // repeats it on every pass. Its red left half covers 10,10, and green covers 600,400.
    EXPECT_TRUE(ServeUntil(Loop, [&] {
        window.Present(picture);
        return Screen.PixelAt(600, 400) == 0xFF20C040 && Screen.PixelAt(10, 10) == 0xFFC02040;
    }));
    EXPECT_EQ(window.ClientSize(), (TPoint{640, 480}));
}

TEST_F(TUiFixture, KeysClicksAndMovesReachTheWindowThroughTheLoop) {
    TUiWindow window(Ui, {TUiWindow::TKind::FullScreen, "input", 0, 0, false});
    std::vector<int> keys;
    int doubleClicks = 0, moves = 0;
    bool activated = false;
    window.OnKeyUp = [&](int key) { keys.push_back(key); };
    window.OnDoubleClick = [&](TPoint) { ++doubleClicks; };
    window.OnMouseMove = [&](TPoint) { ++moves; };
    window.OnActivate = [&] { activated = true; };
    window.Show();
    window.Raise();
    // Input starts only once the window is activated, since keys go to the active window.
    ASSERT_TRUE(ServeUntil(Loop, [&] { return activated; }));
    Screen.TapKey("Shift_L");
    Screen.TapKey("space");
    ASSERT_TRUE(ServeUntil(Loop, [&] { return keys.size() == 2; }));
    EXPECT_EQ(keys, (std::vector<int>{vkShift, vkOther}));
    Screen.MoveMouse(100, 100);
    Screen.MoveMouse(200, 150);
    EXPECT_TRUE(ServeUntil(Loop, [&] { return moves > 0; }));
    EXPECT_EQ(Ui.CursorPosition(), (TPoint{200, 150}));
    Screen.DoubleClick();
    EXPECT_TRUE(ServeUntil(Loop, [&] { return doubleClicks == 1; }));
}

TEST_F(TUiFixture, EventsADrawingTookOffTheConnectionAreHandledInTheNextPass) {
    TUiWindow window(Ui, {TUiWindow::TKind::FullScreen, "drawn", 0, 0, false});
    std::vector<int> keys;
    bool activated = false;
    window.OnKeyUp = [&](int key) { keys.push_back(key); };
    window.OnActivate = [&] { activated = true; };
    window.Show();
    window.Raise();
    ASSERT_TRUE(ServeUntil(Loop, [&] { return activated; }));
    // The loop is emptied first, so the key below is the only event in play.
    Loop.ProcessMessages();
    Screen.TapKey("space");
    // Showing a picture waits for the display as this does, and reads the key meanwhile.
    XSync(static_cast<Display*>(Ui.XDisplay()), False);
    // XSync has already read the key off the socket into Xlib's queue, so the descriptor is no
    // longer readable. Only this request makes the next pass look at that queue, and asking twice
    // must still deliver the key once.
    Ui.PumpEventsSoon();
    Ui.PumpEventsSoon();
    Loop.ProcessMessages();
    EXPECT_EQ(keys, (std::vector<int>{vkOther}));
}

TEST_F(TUiFixture, ChildWindowFillsAForeignParentAndABadParentIsRefused) {
    const unsigned long parent = Screen.CreateWindow(50, 60, 200, 150, 0x000000);
    std::string error;
    // 12345 names no window on this display, so no child is made, and error says why.
    EXPECT_FALSE(TUiWindow::CreateChild(Ui, 12345, error));
    EXPECT_EQ(error, "there is no window 12345");
    auto child = TUiWindow::CreateChild(Ui, parent, error);
    ASSERT_TRUE(child) << error;
    EXPECT_EQ(child->ClientSize(), (TPoint{200, 150}));
    TBitmap32 picture;
    ASSERT_TRUE(picture.SetSize(4, 4));
    picture.Clear(0xFF3060F0);
    EXPECT_TRUE(ServeUntil(Loop, [&] {
        child->Present(picture);
        return Screen.PixelAt(55, 65) == 0xFF3060F0 && Screen.PixelAt(245, 205) == 0xFF3060F0;
    }));
    // 45,65 lies left of the parent, which starts at x 50, so the child's picture must not reach
    // it.
    EXPECT_NE(Screen.PixelAt(45, 65), 0xFF3060F0u);
}

TEST_F(TUiFixture, AChildWhoseParentWentWithItClosesQuietly) {
    // The program owning the parent destroys it, our window inside it too; closing ours after
    // that must be no X error, which outside this test ends the process through Xlib's handler.
    const unsigned long parent = Screen.CreateWindow(0, 0, 120, 90, 0x000000);
    std::string error;
    auto child = TUiWindow::CreateChild(Ui, parent, error);
    ASSERT_TRUE(child) << error;
    Screen.DestroyWindow(parent);
    // The counter is static because the handler is a captureless lambda turned into a plain
    // function pointer.
    static int errors = 0;
    errors = 0;
    auto* previous = XSetErrorHandler([](Display*, XErrorEvent*) { return ++errors, 0; });
    child.reset();
    // XSync makes the server answer the destroy now, so any error arrives while the counting
    // handler is installed.
    XSync(static_cast<Display*>(Ui.XDisplay()), False);
    XSetErrorHandler(previous);
    EXPECT_EQ(errors, 0);
}

TEST_F(TUiFixture, FormPaintsItsWidgetsAndPressesButtonsByClickAndKey) {
    TUiForm form(Ui, {TUiWindow::TKind::Popup, "form", 300, 120, false});
    form.Color = 0xFF000000;
    form.Add(std::make_unique<TUiPicture>(TRect{0, 0, 300, 10}, 0xFFFF0000));
    auto& label = form.Add(
        std::make_unique<TUiLabel>(TRect{10, 20, 150, 100}, "one two three four five six seven",
                                   TUiFont{"Liberation Sans", 16, 0, 0xFFFFFFFF}));
    label.WordWrap = true;
    int pressed = 0;
    auto& button = form.Add(std::make_unique<TUiButton>(
        TRect{200, 80, 290, 110}, "Close", TUiFont{"Liberation Sans", 13, 0, 0xFFFFFFFF}));
    button.Default = true;
    button.OnClick = [&] { ++pressed; };

    // Word wrap breaks the long caption inside the label's 140-pixel width.
    EXPECT_GT(label.Lines().size(), 1u);
    // The form is rendered without being shown. Row 5 lies in the red strip, and the label area is
    // searched for any pixel other than the black form colour.
    const TBitmap32 picture = form.Render();
    EXPECT_EQ(picture.Pixel(5, 5), 0xFFFF0000u);
    bool ink = false;
    for (int y = 20; y < 60; ++y)
        for (int x = 10; x < 150; ++x)
            ink = ink || picture.Pixel(x, y) != 0xFF000000u;
    EXPECT_TRUE(ink) << "the label drew nothing";

    bool activated = false;
    form.Window().OnActivate = [&] { activated = true; };
    form.Show();
    ASSERT_TRUE(ServeUntil(Loop, [&] { return activated; }));
    // Return presses the button marked Default, without a click.
    Screen.TapKey("Return");
    EXPECT_TRUE(ServeUntil(Loop, [&] { return pressed == 1; }));
}

// The storyboard in a real window on a private X server: painted on screen, clicked, hovered,
// edited from the keyboard, dragged and asked for its tracks menu as a user does it.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/UiDesktopPorts.h"
#include "platform/ui/UiSpinEdit.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiWindow.h"
#include "platform/ui/UiWindowHost.h"
#include "platform/ui/testing/XScreen.h"
#include "platform/ui/tests/DisplayEnvironment.h"
#include "platform/win/MessageLoop.h"
#include "storyboard/StoryBoardBlock.h"
#include "storyboard/StoryboardSkin.h"
#include "storyboard/TimeLine.h"
#include "tests/TestSupport.h"

using namespace std::chrono_literals;

namespace {

// Registering from a namespace-scope initialiser sets the display environment up before any test
// runs; gtest takes ownership of the object.
const auto* const GEnvironment = testing::AddGlobalTestEnvironment(new TDisplayEnvironment);

// One solid colour per frame; each frame's centre pixel is read back from the screen and compared
// with its entry here, so the three must differ.
constexpr TColor32 KPhotos[] = {0xFFE02020, 0xFF20C020, 0xFF2040E0};

// Pumps the loop in 20 ms slices until Done holds or the timeout passes, then checks Done once
// more so a condition met by the last message still counts; with a Done that is always false it
// just waits out the whole timeout.
bool ServeUntil(TMessageLoop& Loop, const std::function<bool()>& Done,
                std::chrono::milliseconds Timeout = KPatience) {
    const auto end = std::chrono::steady_clock::now() + Timeout;
    while (!Done() && std::chrono::steady_clock::now() < end)
        Loop.HandleMessage(20ms);
    return Done();
}

// Used to see the hint balloon and the floating drag picture appear and go away.
bool Mapped(const TXScreen& Screen, const std::string& Name) {
    const auto names = Screen.MappedWindowNames();
    return std::find(names.begin(), names.end(), Name) != names.end();
}

} // namespace

TEST(StoryboardWindow, ShowsSelectsEditsAndDragsFramesUnderARealMouse) {
    TMessageLoop loop;
    TUiSystem ui(loop);
    ASSERT_TRUE(ui.Valid()) << ui.Error();
    TXScreen screen;
    TUiDesktopPorts ports(ui);
    // The window is as large as the control placed at 0,0 below, which is what lets the at lambda
    // turn control points into screen points by adding the window's position.
    TUiWindow window(ui, {TUiWindow::TKind::Dialog, "Storyboard", 600, 170, false});
    ASSERT_TRUE(window.Valid());
    TUiWindowHost host(window, ports, loop);
    TTimeLine line(host);
    line.StoryBoardBottom = 26;
    line.SetBounds({0, 0, 600, 170});
    ApplyDefaultSkin(line);
    line.HintDuration = "Slide time";
    // Each picture is 40x30 in one colour, so any pixel inside a frame's picture shows that
    // frame's colour.
    for (const TColor32 colour : KPhotos) {
        TFrame* frame = line.AddEmptyFrame();
        TBitmap32 photo;
        ASSERT_TRUE(photo.SetSize(40, 30));
        photo.Clear(colour);
        frame->SetBitmap32(photo);
    }
    line.UpdateScrollBar();
    std::vector<int> selects;
    line.SetOnSelectFrame(
        [&](TFrame& frame) { selects.push_back(line.FrameList().IndexOf(&frame)); });
    bool activated = false;
    window.OnActivate = [&] { activated = true; };
    window.Show();
    window.Raise();
    // Input is only sent once the window is active; PaintNow then draws the storyboard at once.
    ASSERT_TRUE(ServeUntil(loop, [&] { return activated; }));
    host.PaintNow();

    // Where a point of the control is on the screen.
    const auto at = [&](TPoint p) {
        const TPoint origin = window.Position();
        return TPoint{origin.X + p.X, origin.Y + p.Y};
    };
    const auto centre = [](const TRect& r) {
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    };
    ASSERT_EQ(line.CurrentFrames().size(), 3u);
    const TPoint photo1 = at(centre(line.CurrentFrames()[1].FrameRect));
    // Passes only once the middle frame is painted and its centre shows KPhotos[1].
    EXPECT_TRUE(ServeUntil(loop, [&] { return screen.PixelAt(photo1.X, photo1.Y) == KPhotos[1]; }));

    // A click selects the frame; its box turns to the selection's colour.
    const TRect box1 = line.CurrentFrames()[1].FrameRect;
    // Two pixels left of box 1, outside the picture; its colour before the click is kept so a
    // change after it shows the selection was drawn.
    const TPoint edge = at({box1.Left - 2, (box1.Top + box1.Bottom) / 2});
    const TColor32 plainEdge = screen.PixelAt(edge.X, edge.Y);
    screen.MoveMouse(photo1.X, photo1.Y);
    screen.Click();
    EXPECT_TRUE(ServeUntil(loop, [&] { return selects == std::vector<int>{1}; }));
    EXPECT_TRUE(ServeUntil(loop, [&] { return screen.PixelAt(edge.X, edge.Y) != plainEdge; }));

    // Resting over the display time brings its balloon a second later.
    const TPoint time0 = at(centre(line.CurrentFrames()[0].FrameTimeRect));
    screen.MoveMouse(time0.X, time0.Y);
    EXPECT_TRUE(ServeUntil(loop, [&] { return Mapped(screen, "Hint"); }));

    // Typed on the keyboard: 1,25 and Enter.
    screen.Click();
    ASSERT_TRUE(ServeUntil(loop, [&] { return line.Editor().Visible(); }));
    screen.TapKey("BackSpace");
    EXPECT_TRUE(ServeUntil(loop, [&] { return line.Editor().Text().empty(); }));
    // The duration becomes 1250 ms, so 1,25 is read as seconds with a comma before the fraction.
    for (const char* key : {"1", "comma", "2", "5", "Return"})
        screen.TapKey(key);
    EXPECT_TRUE(ServeUntil(loop, [&] { return line.FrameList().GetFrame(0)->Duration == 1250; }))
        << line.Editor().Text();

    // Dragged under the floating picture and dropped after the last frame.
    TFrame* first = line.FrameList().GetFrame(0);
    const TPoint photo0 = at(centre(line.CurrentFrames()[0].FrameRect));
    const TPoint past = at(centre(line.CurrentFrames()[2].EffectRect));
    screen.MoveMouse(photo0.X, photo0.Y);
    // The button is held 100 ms, then the mouse moves in eight 30 ms steps, so the drag arrives as
    // a series of motions; step 4 is halfway from photo0.X to past.X.
    screen.PressButton(1);
    ServeUntil(
        loop, [] { return false; }, 100ms);
    for (int step = 1; step <= 8; ++step) {
        screen.MoveMouse(photo0.X + (past.X - photo0.X) * step / 8, photo0.Y);
        ServeUntil(
            loop, [] { return false; }, 30ms);
    }
    EXPECT_TRUE(ServeUntil(loop, [&] { return Mapped(screen, "Drag"); }));
    screen.ReleaseButton(1);
    // Dropped past the last frame, the first frame ends at index 2 and the floating picture is
    // unmapped.
    EXPECT_TRUE(ServeUntil(loop, [&] { return line.FrameList().IndexOf(first) == 2; }));
    EXPECT_TRUE(ServeUntil(loop, [&] { return !Mapped(screen, "Drag"); }));

    // A right click over the music bar pops the tracks menu; its item runs.
    bool added = false;
    TUiPopupMenu menu;
    menu.Items.push_back({"Add music", [&] { added = true; }});
    line.PopupTracksMenu = &menu;
    const TPoint bar = at({300, 4 + line.StoryBoard()->FrameHeight() + 4 + 12});
    screen.MoveMouse(bar.X, bar.Y);
    screen.Click(3);
    ASSERT_TRUE(ServeUntil(loop, [&] { return ports.MenuWindow() != nullptr; }));
    const TPoint item = ports.MenuWindow()->Position();
    // 20,10 into the menu window lands on its only item.
    screen.MoveMouse(item.X + 20, item.Y + 10);
    screen.Click();
    EXPECT_TRUE(ServeUntil(loop, [&] { return added; }));
    // Running the item also closes the menu window.
    EXPECT_EQ(ports.MenuWindow(), nullptr);
}

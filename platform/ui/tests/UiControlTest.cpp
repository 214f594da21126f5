// Controls on a headless host: the clock, input routing, focus and the spin editor, without a
// display.

#include <gtest/gtest.h>

#include "platform/ui/UiHeadless.h"
#include "platform/ui/UiSpinEdit.h"

namespace {

// A control that writes down what reaches it.
struct TProbe : TUiControl {
    explicit TProbe(TUiControlHost& Host) : TUiControl(Host) {}
    explicit TProbe(TUiControl& Parent) : TUiControl(Parent) {}
    std::string Log;
    bool TakesWheel = false;
    TUiPopupMenu* Menu = nullptr;
    void Paint(TBitmap32& Canvas, TPoint Origin) override {
        // Fills far past any control's size, so the colours next to its bounds show whether the
        // host cuts each control's painting to those bounds.
        Canvas.FillRect({Origin.X, Origin.Y, Origin.X + 1000, Origin.Y + 1000}, Colour);
    }
    void MouseDown(TMouseButton, TShiftState, int X, int Y) override { Note("down", X, Y); }
    void MouseMove(TShiftState, int X, int Y) override { Note("move", X, Y); }
    void MouseUp(TMouseButton, TShiftState, int X, int Y) override { Note("up", X, Y); }
    // The return value says whether the wheel was used here; the child keeps the default false, so
    // in the tree test its turn goes on to the root.
    bool MouseWheel(TShiftState, int, TPoint) override {
        Log += Name + " wheel;";
        return TakesWheel;
    }
    void MouseEnter() override { Log += Name + " enter;"; }
    void MouseLeave() override { Log += Name + " leave;"; }
    void DoEnter() override { Log += Name + " focus;"; }
    void DoExit() override { Log += Name + " exit;"; }
    const TUiPopupMenu* GetPopupMenu() const override { return Menu; }
    void Note(const char* what, int X, int Y) {
        Log += Name + " " + what + " " + std::to_string(X) + "," + std::to_string(Y) + ";";
    }
    TColor32 Colour = 0xFF000000;
};

// A root control over the whole host with a child inside it.
struct UiControlTree : testing::Test {
    TUiHeadlessHost host{{200, 100}};
    TProbe root{host};
    // The cast picks the constructor that takes a parent control, which makes child a control
    // inside root.
    TProbe child{static_cast<TUiControl&>(root)};
    UiControlTree() {
        root.Name = "root";
        root.SetBounds({0, 0, 200, 100});
        child.Name = "child";
        // Bounds are left, top, right and bottom: the child covers columns 50 to 99, as the pixel
        // checks below show.
        child.SetBounds({50, 20, 100, 60});
    }
};

} // namespace

TEST(ManualUiClock, TimersFireAtTheirTimesAndMayStopOrRestartThemselves) {
    TManualUiClock clock(1000);
    std::vector<std::string> fired;
    auto a =
        clock.CreateTimer(30, [&] { fired.push_back("a" + std::to_string(clock.TickCount())); });
    std::unique_ptr<IUiTimer> b;
    b = clock.CreateTimer(50, [&] {
        fired.push_back("b" + std::to_string(clock.TickCount()));
        b->SetInterval(20); // starts the period anew
    });
    a->SetEnabled(true);
    b->SetEnabled(true);
    // Starting from 1000, a fires at 1030, 1060 and 1090. b fires at 1050, then every 20 from its
    // own handler, at 1070 and 1090. At 1090, a was enabled first and goes first.
    clock.Advance(100);
    EXPECT_EQ(fired,
              (std::vector<std::string>{"a1030", "b1050", "a1060", "b1070", "a1090", "b1090"}));
    EXPECT_EQ(clock.TickCount(), 1100u);

    fired.clear();
    a->SetEnabled(false);
    b->SetOnTimer([&] { b.reset(); }); // a handler may free its own timer
    // b is due at 1110, 20 after its last firing at 1090, and frees itself there; a, disabled,
    // stays silent.
    clock.Advance(100);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(clock.RunningTimers(), 0);
    a->SetEnabled(true);
    a->SetEnabled(true); // no restart while running
    // Enabled at 1200, a is due at 1230: nothing happens after 29 ms, and it fires once after the
    // 30th.
    clock.Advance(29);
    EXPECT_TRUE(fired.empty());
    clock.Advance(1);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(UiControlTree, PressesCaptureTheMouseAndMovesTrackEnterAndLeave) {
    host.Move(0, {10, 10});
    host.Move(0, {60, 30});
    host.Press(mbLeft, 0, {60, 30});
    host.Move(ssLeft, {150, 90}); // outside the child: it keeps the mouse
    host.Release(mbLeft, 0, {150, 90});
    host.Move(0, {151, 90});
    // Entering the child counts as leaving the root. While the button is held, moves outside the
    // child still reach it in its own coordinates: 150,90 on the host is 100,70 for a child at
    // 50,20.
    EXPECT_EQ(root.Log, "root enter;root move 10,10;root leave;root enter;root move 151,90;");
    EXPECT_EQ(child.Log,
              "child enter;child move 10,10;child down 10,10;child leave;child move 100,70;"
              "child up 100,70;");

    // Disabled and hidden controls take nothing; what lies below does.
    child.SetEnabled(false);
    EXPECT_EQ(host.ControlAt({60, 30}), &root);
    child.SetEnabled(true);
    child.SetVisible(false);
    EXPECT_EQ(host.ControlAt({60, 30}), &root);
    child.SetVisible(true);
    EXPECT_EQ(host.ControlAt({60, 30}), &child);

    // Painting: children over their parent, cut to their bounds.
    root.Colour = 0xFF0000FF;
    child.Colour = 0xFFFF0000;
    const TBitmap32 picture = host.Render();
    // Column 49 is root's, 50 is the child's first, and 100 is past its right edge, where the
    // child's 1000-pixel fill has been cut.
    EXPECT_EQ(picture.Pixel(49, 30), 0xFF0000FFu);
    EXPECT_EQ(picture.Pixel(50, 30), 0xFFFF0000u);
    EXPECT_EQ(picture.Pixel(100, 30), 0xFF0000FFu);
}

TEST_F(UiControlTree, TheWheelBubblesUpAndARightClickAsksForTheMenu) {
    root.TakesWheel = true;
    // The child under the point is asked first; returning false hands the turn to its parent,
    // which takes it.
    host.MouseWheel(0, 120, {60, 30});
    EXPECT_EQ(child.Log, "child wheel;");
    EXPECT_EQ(root.Log, "root wheel;");

    TUiPopupMenu menu;
    menu.Items.push_back({"One", nullptr});
    root.Menu = &menu;
    host.SetScreenOrigin({300, 400});
    // The child has no menu of its own, yet root's menu is shown, at the screen origin plus the
    // click point: 300+60, 400+30.
    host.Click({60, 30}, 0, mbRight);
    ASSERT_EQ(host.HeadlessPorts().Popups.size(), 1u);
    EXPECT_EQ(host.HeadlessPorts().Popups[0].Screen, (TPoint{360, 430}));
    EXPECT_EQ(host.HeadlessPorts().Popups[0].Menu.Items[0].Caption, "One");
    host.Click({60, 30});
    EXPECT_EQ(host.HeadlessPorts().Popups.size(), 1u) << "the left button pops nothing";
}

TEST_F(UiControlTree, FocusMovesByRequestAndLeavesAHiddenControl) {
    child.SetFocus();
    EXPECT_TRUE(child.Focused());
    child.SetVisible(false);
    EXPECT_TRUE(root.Focused()) << "a hidden control hands the focus to its parent";
    EXPECT_FALSE(child.CanFocus());
    // A hidden control cannot take the focus back: the request is ignored and logs nothing.
    child.SetFocus();
    EXPECT_TRUE(root.Focused());
    EXPECT_EQ(child.Log, "child focus;child exit;");
    EXPECT_EQ(root.Log, "root focus;");
    {
        TProbe passing(static_cast<TUiControl&>(root));
        // passing takes the focus and is destroyed while it still holds it.
        passing.SetFocus();
    }
    EXPECT_EQ(host.FocusedControl(), nullptr) << "a destroyed control leaves no focus behind";
}

TEST(UiSpinEdit, TypingReplacesTheSelectionWithinTheLimits) {
    TUiHeadlessHost host({200, 100});
    TUiSpinEdit edit(host);
    edit.SetBounds({0, 0, 80, 20});
    edit.MaxLength = 5;
    edit.MinValue = 0.3;
    edit.MaxValue = 60;
    edit.Increment = 0.5;
    edit.SetText("4.0");
    edit.SetFocus();
    EXPECT_EQ(edit.SelLength(), 3) << "the focus selects the text";
    // The typed text replaces the selected "4.0", and characters past the fifth are dropped.
    for (char c : std::string("12.3456"))
        host.KeyPress(char32_t(c));
    EXPECT_EQ(edit.Text(), "12.34") << "at most MaxLength characters";
    EXPECT_EQ(edit.Value(), 12.34);
    host.KeyDown(vkLeft, 0);
    // Left puts the caret before the 4, and key code 8 erases the character before the caret, the
    // 3.
    host.KeyPress(8);
    EXPECT_EQ(edit.Text(), "12.4");
    host.KeyDown(vkHome, 0);
    host.KeyDown(vkDelete, 0);
    EXPECT_EQ(edit.Text(), "2.4");
    host.KeyDown(vkUp, 0);
    // Up adds Increment: 2.4 + 0.5 = 2.9, which the test expects with two decimals.
    EXPECT_EQ(edit.Text(), "2.90");
    edit.SetText("59.8");
    // 59.8 + 0.5 = 60.3 would go past MaxValue 60.
    host.KeyDown(vkUp, 0);
    EXPECT_EQ(edit.Text(), "60.00") << "held to the range";
    edit.SetText("x");
    // Text that is no number gives no value.
    EXPECT_FALSE(edit.Value());
    int swallowed = 0;
    edit.OnKeyPress = [&](TUiSpinEdit&, char32_t& key) {
        ++swallowed;
        // Setting the key to 0 swallows it, so the 7 never reaches the text.
        key = 0;
    };
    host.KeyPress('7');
    EXPECT_EQ(edit.Text(), "x");
    EXPECT_EQ(swallowed, 1);
}

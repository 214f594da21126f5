/*
 * Serves the controls' desktop ports with small floating windows that each paint a whole TBitmap32
 * and present it: a balloon hint driven by two timers, a drag picture, and pop-up menus. The
 * balloon's show timer calls Appear once Delay has passed; Appear sizes, places and shows the
 * window, then arms the hide timer, whose call to HideHint ends the hint. Popup keeps the newest
 * menu in FMenu and moves the one it replaces to FRetired, which is freed only by the next Popup.
 * The clock and cursor calls go straight to the system.
 */
#include "platform/ui/UiDesktopPorts.h"

#include <algorithm>

#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTextPainter.h"
#include "platform/ui/UiWindow.h"

namespace {

const TUiFont KHintFont{"Tahoma", 12, fsBold, 0xFF202020};
const TUiFont KMenuFont{"Tahoma", 12, 0, 0xFF202020};
constexpr TColor32 KHintPaper = 0xFFFFFBE0;
constexpr TColor32 KMenuPaper = 0xFFF4F4F4;
constexpr TColor32 KMenuHighlight = 0xFF3875D7;
constexpr TColor32 KEdge = 0xFF7A7A7A;
constexpr int KMenuItemHeight = 22;

// Draws a one-pixel frame. The top row is {0, 0, w, 1} and the bottom row is {0, h-1, w, h}; the
// left and right columns are drawn the same way.
void Edge(TBitmap32& Picture) {
    const int w = Picture.Width(), h = Picture.Height();
    Picture.FillRect({0, 0, w, 1}, KEdge);
    Picture.FillRect({0, h - 1, w, h}, KEdge);
    Picture.FillRect({0, 0, 1, h}, KEdge);
    Picture.FillRect({w - 1, 0, w, h}, KEdge);
}

// A balloon: a small paper window with the title, shown after the delay and hidden after its
// time.
class TBalloonWindow : public IUiBalloonHint {
  public:
    // Both timers are made once here and later only enabled or disabled. Their callbacks capture
    // this, and they are members, so they are destroyed with the balloon.
    TBalloonWindow(TUiSystem& System, IUiClock& Clock)
        : FWindow(System, {TUiWindow::TKind::Floating, "Hint", 1, 1, false, true}),
          FShowTimer(Clock.CreateTimer(Delay, [this] { Appear(); })),
          FHideTimer(Clock.CreateTimer(HideAfter, [this] { HideHint(); })) {}

    void ShowHint(TPoint Screen) override {
        // Hiding first cancels a pending or shown hint, so a second call starts the delay again at
        // the new point.
        HideHint();
        // A hint without words would be an empty box: nothing shows.
        if (Title.empty())
            return;
        FAt = Screen;
        FShowing = true;
        // A Delay of 0 becomes an interval of 1.
        FShowTimer->SetInterval(std::max(Delay, 1u));
        FShowTimer->SetEnabled(true);
    }
    void HideHint() override {
        FShowing = false;
        FShowTimer->SetEnabled(false);
        FHideTimer->SetEnabled(false);
        FWindow.Hide();
    }
    bool Showing() const override { return FShowing; }

  private:
    // The show timer is turned off first so that it fires only once. The width is the text plus 8
    // pixels on each side, and the height is the line height plus 10: for the 12-pixel font that
    // is int(12*1.2+0.5)+10 = 24.
    void Appear() {
        FShowTimer->SetEnabled(false);
        TBitmap32 picture;
        const int w = FText.TextWidth(KHintFont, Title) + 16;
        const int h = KHintFont.LineHeight() + 10;
        // When the bitmap cannot be sized, the window is not shown and the hide timer is not
        // armed.
        if (!picture.SetSize(w, h))
            return;
        picture.Clear(KHintPaper);
        Edge(picture);
        FText.DrawCentred(picture, picture.BoundsRect(), KHintFont, Title);
        // The window is sized and placed before Show, so it first appears at FAt with the
        // picture's size.
        FWindow.SetClientSize({w, h});
        FWindow.SetPosition(FAt);
        FWindow.Show();
        FWindow.Present(picture);
        FHideTimer->SetInterval(std::max(HideAfter, 1u));
        FHideTimer->SetEnabled(true);
    }

    TUiWindow FWindow;
    std::unique_ptr<IUiTimer> FShowTimer;
    std::unique_ptr<IUiTimer> FHideTimer;
    TUiTextPainter FText;
    // The screen point from the last ShowHint, used when the delay runs out.
    TPoint FAt;
    // This is true from ShowHint until HideHint, including the wait before the window appears.
    bool FShowing = false;
};

// The drag picture in a floating window, as opaque as asked; the mouse passes through it to the
// window the drag runs in.
class TDragWindow : public IUiDragImage {
  public:
    explicit TDragWindow(TUiSystem& System)
        : FWindow(System, {TUiWindow::TKind::Floating, "Drag", 1, 1, false, true}) {
        // Each repaint presents the last picture given.
        FWindow.OnPaint = [this] { FWindow.Present(FPicture); };
    }
    void SetPicture(const TBitmap32& Picture, TColor32) override {
        FPicture.Assign(Picture);
        // An empty picture leaves the window's size as it was.
        if (!FPicture.Empty())
            FWindow.SetClientSize({FPicture.Width(), FPicture.Height()});
        if (FVisible)
            FWindow.Present(FPicture);
    }
    const TBitmap32& Picture() const override { return FPicture; }
    void SetPosition(TPoint Screen) override {
        FPosition = Screen;
        FWindow.SetPosition(Screen);
    }
    TPoint Position() const override { return FPosition; }
    void Show() override {
        FVisible = true;
        // AlphaBlendValue is read at each Show and mapped from 0..255 to 0.0..1.0, so 128 gives
        // about 0.5.
        FWindow.SetOpacity(AlphaBlendValue / 255.0f);
        FWindow.Show();
        FWindow.Present(FPicture);
    }
    void Hide() override {
        FVisible = false;
        FWindow.Hide();
    }
    bool Visible() const override { return FVisible; }

  private:
    TUiWindow FWindow;
    TBitmap32 FPicture;
    TPoint FPosition;
    bool FVisible = false;
};

} // namespace

// A menu: its items one under the other, the hovered one highlighted.
class TUiDesktopPorts::TMenu {
  public:
    // The width is at least 120, or the widest caption plus 24 (a 12-pixel margin on each side).
    // The height is 22 per item plus 2 for the frame, so three items give 68.
    TMenu(TUiSystem& System, const TUiPopupMenu& Menu, TPoint Screen)
        : FMenu(Menu), FWindow(System, {TUiWindow::TKind::Floating, "Menu", 1, 1, false}) {
        int width = 120;
        for (const TUiMenuItem& item : FMenu.Items)
            width = std::max(width, FText.TextWidth(KMenuFont, item.Caption) + 24);
        FWindow.SetClientSize({width, int(FMenu.Items.size()) * KMenuItemHeight + 2});
        FWindow.SetPosition(Screen);
        FWindow.OnPaint = [this] { Paint(); };
        FWindow.OnMouseMove = [this](TPoint p) {
            FHot = ItemAt(p);
            Paint();
        };
        // A release of any button chooses the row under it. Outside the rows, ItemAt gives -1 and
        // Choose does nothing.
        FWindow.OnMouseUp = [this](TMouseButton, TShiftState, TPoint p) { Choose(ItemAt(p)); };
        FWindow.Show();
        Paint();
    }
    TUiWindow& Window() { return FWindow; }

  private:
    // Rows start below the top frame line: y 1..22 is row 0 and y 23..44 is row 1. The P.Y >= 1
    // test is needed because y=0 divides to (0-1)/22 = 0 in C++. X is not checked.
    int ItemAt(TPoint P) const {
        const int index = (P.Y - 1) / KMenuItemHeight;
        return P.Y >= 1 && index < int(FMenu.Items.size()) ? index : -1;
    }
    void Paint() {
        const TPoint size = FWindow.ClientSize();
        TBitmap32 picture;
        if (!picture.SetSize(size.X, size.Y))
            return;
        picture.Clear(KMenuPaper);
        Edge(picture);
        for (int i = 0; i < int(FMenu.Items.size()); ++i) {
            // Rows are inset one pixel from the frame on the left and right.
            const TRect row{1, 1 + i * KMenuItemHeight, size.X - 1, 1 + (i + 1) * KMenuItemHeight};
            TUiFont font = KMenuFont;
            if (i == FHot) {
                picture.FillRect(row, KMenuHighlight);
                font.Color = 0xFFFFFFFF;
            }
            // The text is centred vertically: (22 - 14) / 2 = 4 pixels below the row's top.
            FText.Draw(picture, row.Left + 12, row.Top + (KMenuItemHeight - font.LineHeight()) / 2,
                       font, FMenu.Items[size_t(i)].Caption);
        }
        FWindow.Present(picture);
    }
    void Choose(int Index) {
        if (Index < 0 || FClosed)
            return;
        // Nothing of the menu is touched after the handler, which may open the next menu.
        FClosed = true;
        FWindow.Hide();
        // The handler is copied to a local before it runs, so the call does not run from the
        // item's own storage.
        const std::function<void()> handler = FMenu.Items[size_t(Index)].OnClick;
        if (handler)
            handler();
    }

  public:
    // This is public so that CloseMenu and MenuWindow can set and read it. Once set, it is never
    // cleared.
    bool FClosed = false;

  private:
    TUiPopupMenu FMenu;
    TUiWindow FWindow;
    TUiTextPainter FText;
    // A value of -1 means that no row is highlighted.
    int FHot = -1;
};

TUiDesktopPorts::TUiDesktopPorts(TUiSystem& System) : FSystem(System), FClock(System.Loop()) {}

TUiDesktopPorts::~TUiDesktopPorts() = default;

TPoint TUiDesktopPorts::CursorPos() const {
    return FSystem.CursorPosition();
}

void TUiDesktopPorts::SetCursorShape(TUiCursor Shape) {
    FSystem.SetCursorShape(Shape);
}

std::unique_ptr<IUiBalloonHint> TUiDesktopPorts::CreateBalloonHint() {
    return std::make_unique<TBalloonWindow>(FSystem, FClock);
}

std::unique_ptr<IUiDragImage> TUiDesktopPorts::CreateDragImage() {
    return std::make_unique<TDragWindow>(FSystem);
}

void TUiDesktopPorts::Popup(const TUiPopupMenu& Menu, TPoint Screen) {
    // The menu being replaced may be the one whose item runs this call: it is kept until the
    // next menu comes.
    FRetired = std::move(FMenu);
    FMenu = std::make_unique<TMenu>(FSystem, Menu, Screen);
}

// This only marks the menu closed and hides it; the object stays until the next Popup retires it.
// A later click then does nothing, because Choose checks FClosed.
void TUiDesktopPorts::CloseMenu() {
    if (FMenu) {
        FMenu->FClosed = true;
        FMenu->Window().Hide();
    }
}

// The result is null before the first Popup, after a choice, and after CloseMenu.
TUiWindow* TUiDesktopPorts::MenuWindow() const {
    return FMenu && !FMenu->FClosed ? &FMenu->Window() : nullptr;
}

/*
 * Serves headless ports with objects that only record what they were asked to do. Each mouse call
 * of the host first moves the recorded cursor to the event's screen position, then passes the
 * event on as client coordinates.
 */
#include "platform/ui/UiHeadless.h"

std::unique_ptr<IUiBalloonHint> TUiHeadlessPorts::CreateBalloonHint() {
    return std::make_unique<TRecordedBalloonHint>();
}

std::unique_ptr<IUiDragImage> TUiHeadlessPorts::CreateDragImage() {
    return std::make_unique<TRecordedDragImage>();
}

TUiHeadlessHost::TUiHeadlessHost(TPoint ClientSize) : TUiControlHost(FOwnPorts) {
    SetClientSize(ClientSize);
}

void TUiHeadlessHost::PlaceCursor(TPoint Client) {
    // Client to screen is a plain offset: client (10, 5) with origin (100, 200) gives (110, 205).
    FOwnPorts.Cursor = {Client.X + ScreenOrigin().X, Client.Y + ScreenOrigin().Y};
}

void TUiHeadlessHost::Press(TMouseButton Button, TShiftState Shift, TPoint Client) {
    PlaceCursor(Client);
    MouseDown(Button, Shift, Client);
}

void TUiHeadlessHost::Move(TShiftState Shift, TPoint Client) {
    PlaceCursor(Client);
    MouseMove(Shift, Client);
}

void TUiHeadlessHost::Release(TMouseButton Button, TShiftState Shift, TPoint Client) {
    PlaceCursor(Client);
    MouseUp(Button, Shift, Client);
}

// Both halves happen at the same point, so the host sees no movement between the press and the
// release.
void TUiHeadlessHost::Click(TPoint Client, TShiftState Shift, TMouseButton Button) {
    Press(Button, Shift, Client);
    Release(Button, Shift, Client);
}

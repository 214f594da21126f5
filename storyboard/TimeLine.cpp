/*
 * Implements the timeline control. It owns a scroll bar, two arrow buttons, a spin editor, a
 * balloon hint, two timers, the frame and track lists and the block list holding the storyboard
 * block. Frame edits go through FFrameList and are followed by a scroll bar update and a repaint
 * request. InvalidateComponent merges requests that come within 55 ticks of the last one, using a
 * one-shot timer. Skin pictures are routed by name to the arrows, the scroll bar or the storyboard
 * pieces. FTimerHelper's Tag picks its job: 2 and 3 auto-repeat the arrows, and 1 scrolls the
 * strip while a drag nears an edge.
 */
#include "storyboard/TimeLine.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/UiBalloonHint.h"
#include "platform/ui/UiControlHost.h"
#include "platform/ui/UiSpinEdit.h"
#include "storyboard/Bitmap32List.h"
#include "storyboard/ImageButton.h"
#include "storyboard/ImageScrollBar.h"
#include "storyboard/StoryBoardBlock.h"

namespace {

// Scroll-bar and arrow pictures by their property names.
struct TChildPicture {
    std::string_view Name;
    // This holds a TScrollBarPicture value, cast back when the picture is assigned.
    int Which;
};

// AssignSkinPicture searches this table after the arrow names.
constexpr TChildPicture KScrollPictures[] = {
    {"ScrollBackgroundL", sbpBackgroundL},
    {"ScrollBackgroundC", sbpBackgroundC},
    {"ScrollBackgroundR", sbpBackgroundR},
    {"ScrollThumbL", sbpThumbL},
    {"ScrollThumbC", sbpThumbC},
    {"ScrollThumbR", sbpThumbR},
    {"ScrollThumbCenter", sbpThumbCenter},
    {"ScrollThumbMoveL", sbpThumbMoveL},
    {"ScrollThumbMoveC", sbpThumbMoveC},
    {"ScrollThumbMoveR", sbpThumbMoveR},
    {"ScrollThumbMoveCenter", sbpThumbMoveCenter},
    {"ScrollThumbDownL", sbpThumbDownL},
    {"ScrollThumbDownC", sbpThumbDownC},
    {"ScrollThumbDownR", sbpThumbDownR},
    {"ScrollThumbDownCenter", sbpThumbDownCenter},
};

// ArrowLeft1..3 and ArrowRight1..3: normal, hover and pressed.
constexpr TImageButtonPicture KArrowPictures[] = {ibNormalImage, ibMoveImage, ibDownImage};

} // namespace

// Both constructors finish in Create, once every member has been built.
TTimeLine::TTimeLine(TUiControlHost& Host)
    : TUiControl(Host), FStoryBoard(this), FTimeLine(this), FFrameList(this), FTrackList(this) {
    Create();
}

TTimeLine::TTimeLine(TUiControl& Parent)
    : TUiControl(Parent), FStoryBoard(this), FTimeLine(this), FFrameList(this), FTrackList(this) {
    Create();
}

TTimeLine::~TTimeLine() = default;

void TTimeLine::Create() {
    // The callback turns its own timer off and then invalidates without the time check, so a
    // held-back repaint always happens.
    FInvalidateTimer = Host().Clock().CreateTimer(0, [this] {
        FInvalidateTimer->SetEnabled(false);
        InvalidateComponent(false);
    });
    // An index of -1 means no frame is being edited.
    FEditFrame.Index = -1;
    FBallonHint = Host().Ports().CreateBalloonHint();
    FBallonHint->Style = 0;
    FBallonHint->Delay = 1000;
    FBallonHint->HideAfter = 3000;
    FBallonHint->Tag = cdtNothing;
    // The scroll controls come first because AlignScrollBar needs FScrollBar.
    CreateScrollControls();
    CreateStoryBoardBlock();
    FTimerHelper = Host().Clock().CreateTimer(55, [this] { TimerHelperTick(); });
    // Tag 1 sets the helper to drag scrolling until an arrow press changes it.
    FTimerHelper->Tag = 1;
    CreateEditor();
}

void TTimeLine::CreateScrollControls() {
    // The null checks make repeated calls create nothing more. The bar's name is taken from the
    // control's Name at the time of the call.
    if (!FScrollBar) {
        FScrollBar = std::make_unique<TImageScrollBar>(*this);
        FScrollBar->Name = Name + "ImageScrollBar";
        FScrollBar->OnChange = [this](TImageScrollBar&) { ScrollBarChange(); };
        AlignScrollBar();
    }
    if (!FArrowButton1) {
        // Both arrows share the same handlers, which tell them apart by address.
        for (auto* button : {&FArrowButton1, &FArrowButton2}) {
            *button = std::make_unique<TImageButton>(*this);
            (*button)->Cursor = TUiCursor::HandPoint;
            (*button)->OnMouseDown = [this](TUiControl& sender, TMouseButton, TShiftState, int,
                                            int) {
                ArrowButtonMouseDown(static_cast<TImageButton&>(sender));
            };
            (*button)->OnMouseUp = [this](TUiControl& sender, TMouseButton, TShiftState, int, int) {
                ArrowButtonMouseUp(static_cast<TImageButton&>(sender));
            };
        }
    }
}

// Only the first call adds a storyboard block.
void TTimeLine::CreateStoryBoardBlock() {
    if (FStoryBoard.Count() == 0)
        FStoryBoard.AddBlock(std::make_unique<TStoryBoardBlock>(*this));
}

void TTimeLine::CreateEditor() {
    FEditor = std::make_unique<TUiSpinEdit>(*this);
    // The editor is parked off-screen and hidden until a frame's time is edited. It accepts values
    // from 0.3 to 60 with two decimal places.
    FEditor->SetBounds({-48, -48, -40, -28});
    FEditor->SetVisible(false);
    FEditor->RightJustify = true;
    FEditor->MaxLength = 5;
    FEditor->MinValue = 0.3;
    FEditor->MaxValue = 60;
    FEditor->Increment = 0.5;
    FEditor->DecimalPlaces = 2;
    FEditor->OnKeyDown = [this](TUiSpinEdit&, int& key, TShiftState) { EditorKeyDown(key); };
    FEditor->OnKeyPress = [this](TUiSpinEdit&, char32_t& key) { EditorKeyPress(key); };
    FEditor->OnExit = [this](TUiSpinEdit&) { CloseEditor(false); };
}

// Properties ---------------------------------------------------------------------------------

void TTimeLine::SetStoryBoardRatioX(int Value) {
    FStoryBoardRatio.X = Value;
    Resize();
}

void TTimeLine::SetStoryBoardRatioY(int Value) {
    FStoryBoardRatio.Y = Value;
    Resize();
}

void TTimeLine::SetOnSelectFrame(TOnSelectEvent Value) {
    // The handler is copied into the frames that already exist. Frames added later get it in
    // AddFrame, InsertFrame and their empty variants.
    FOnSelectFrame = std::move(Value);
    for (int i = 0; i < FFrameList.Count(); ++i)
        FFrameList.GetFrame(i)->OnSelect = FOnSelectFrame;
}

void TTimeLine::SetMode(TTimeLineMode Value) {
    FMode = Value;
    // Only the storyboard shows frames; clicks on a blank timeline must find none.
    if (FMode != tlmStoryBoard)
        ForgetFrameGeometry();
    UpdateScrollBar();
    InvalidateComponent(true);
}

void TTimeLine::ForgetFrameGeometry() {
    FCurrentFrames.clear();
    FAddFrameRect = {-1, -1, -1, -1};
    FCursorDragTag = cdtNothing;
}

int TTimeLine::EffectIndex() const {
    // A missing frame, or one whose transition isn't the selected part, gives -1.
    const TFrame* frame = FFrameList.GetFrame(FFrameIndex);
    return frame && frame->SelectEffect() ? FFrameIndex : -1;
}

TStoryBoardBlock* TTimeLine::StoryBoard() const {
    return static_cast<TStoryBoardBlock*>(FStoryBoard.FindBlock(TStoryBoardBlock::KClassName));
}

bool TTimeLine::MusicBarVisible() const {
    const TStoryBoardBlock* block = StoryBoard();
    // With no storyboard block, the bar reports as visible.
    return !block || block->MusicBarVisible;
}

void TTimeLine::SetMusicBarVisible(bool Value) {
    if (TStoryBoardBlock* block = StoryBoard()) {
        block->MusicBarVisible = Value;
        // The bar's band is taken from or given to the frame row.
        LayOutAgain();
    }
}

void TTimeLine::SetEffectBitmaps(int Group, const TBitmap32List* List) {
    // Groups 1..3 map to slots 0..2, and other groups are ignored. Only the pointer is stored, so
    // the list has to outlive its use here.
    if (Group >= 1 && Group <= 3)
        FEffectBitmaps[Group - 1] = List;
}

const TBitmap32* TTimeLine::GetEffectBitmap(int Group, int Index) const {
    if (Group < 1 || Group > 3 || !FEffectBitmaps[Group - 1])
        return nullptr;
    return FEffectBitmaps[Group - 1]->Bitmap(Index);
}

bool TTimeLine::SetSkinPicture(std::string_view Name, const TBitmap32& Picture) {
    // Unknown names return false and leave the layout alone.
    if (!AssignSkinPicture(Name, Picture))
        return false;
    // Sizes of pieces enter the layout and the composed state pictures.
    LayOutAgain();
    return true;
}

void TTimeLine::LayOutAgain() {
    // Resize runs only once the control has a size, but the repaint is still requested either way.
    if (Width() > 0 && Height() > 0)
        Resize();
    InvalidateComponent(true);
}

bool TTimeLine::AssignSkinPicture(std::string_view Name, const TBitmap32& Picture) {
    // Arrow names are tried first, then scroll bar names, then storyboard pieces. A piece's
    // position in StoryBoardPieceNames is its enum value.
    for (int i = 0; i < 3; ++i) {
        if (Name == "ArrowLeft" + std::to_string(i + 1)) {
            FArrowButton1->SetPicture(KArrowPictures[i], Picture);
            return true;
        }
        if (Name == "ArrowRight" + std::to_string(i + 1)) {
            FArrowButton2->SetPicture(KArrowPictures[i], Picture);
            return true;
        }
    }
    for (const TChildPicture& entry : KScrollPictures)
        if (Name == entry.Name) {
            FScrollBar->SetPicture(TScrollBarPicture(entry.Which), Picture);
            return true;
        }
    const auto piece = std::find(StoryBoardPieceNames.begin(), StoryBoardPieceNames.end(), Name);
    if (piece == StoryBoardPieceNames.end())
        return false;
    // A known piece name returns true even when there is no block to take it.
    if (TStoryBoardBlock* block = StoryBoard())
        block->SetPiece(TStoryBoardPiece(piece - StoryBoardPieceNames.begin()), Picture);
    return true;
}

// Repainting ---------------------------------------------------------------------------------

void TTimeLine::InvalidateComponent(bool CheckTime) {
    const std::uint32_t now = Host().Clock().TickCount();
    // Tick counts wrap; the distance either way is what counts.
    const std::uint32_t ahead = now - FLastInvalidate;
    // For example, FLastInvalidate = 0xFFFFFFF0 and now = 0x10 give ahead = 32, so distance = 32.
    // That holds the repaint back and sets the timer to 24.
    const std::uint32_t distance = std::min(ahead, 0u - ahead);
    if (CheckTime && distance <= 55) {
        // Held back, not dropped: what changed is shown once the wait is over.
        if (!FInvalidateTimer->Enabled()) {
            FInvalidateTimer->SetInterval(56 - distance);
            FInvalidateTimer->SetEnabled(true);
        }
        return;
    }
    FInvalidateTimer->SetEnabled(false);
    Invalidate();
    FLastInvalidate = now;
}

void TTimeLine::ForceRepaint() {
    // Zeroing the last time makes the next call repaint at once, unless the tick count itself is
    // within 55 of zero.
    FLastInvalidate = 0;
    InvalidateComponent(true);
}

void TTimeLine::Paint(TBitmap32& Canvas, TPoint Origin) {
    // The buffer is sized lazily in case Paint comes before any Resize.
    if (FBuffer.Empty() && Width() > 0 && Height() > 0)
        Resize();
    // The blocks draw only what they have pictures for; the rest shows the control's colour
    // rather than the previous paint.
    FBuffer.Clear(Color);
    Blocks().Paint(FBuffer);
    // This runs after the blocks paint, since the arrows' visibility follows the scroll bar state.
    UpdateArrowButtons();
    Canvas.Draw(Origin.X, Origin.Y, FBuffer);
}

void TTimeLine::Resize() {
    (void)FBuffer.SetSize(Width(), Height());
    // The scroll bar is updated against the new width before it is placed.
    UpdateScrollBar();
    const int h = Height();
    const int leftWidth = FArrowButton1->Picture(ibNormalImage).Width();
    const int rightWidth = FArrowButton2->Picture(ibNormalImage).Width();
    // Each arrow takes the full height at its edge, with the width of its normal picture.
    FArrowButton1->SetBounds({0, 0, leftWidth, h});
    FArrowButton2->SetBounds({Width() - rightWidth, 0, Width(), h});
    // The bar starts and ends 4 pixels inside the arrows' columns. A 20-pixel arrow gives a margin
    // of 16.
    FScrollBarMarginLeft = leftWidth - 4;
    FScrollBarMarginRight = rightWidth - 4;
    AlignScrollBar();
    FStoryBoard.Resize();
    FTimeLine.Resize();
}

void TTimeLine::AlignScrollBar() {
    // Aligned to the bottom with margins, 14 pixels high.
    FScrollBar->SetBounds(
        {FScrollBarMarginLeft, Height() - 8 - 14, Width() - FScrollBarMarginRight, Height() - 8});
}

// Frames -------------------------------------------------------------------------------------

TFrame* TTimeLine::AddEmptyFrame() {
    // This neither requests a repaint nor updates the scroll bar, unlike AddFrame.
    TFrame* frame = FFrameList.GetFrame(FFrameList.AddEmptyFrame());
    frame->OnSelect = FOnSelectFrame;
    return frame;
}

int TTimeLine::AddFrame(std::unique_ptr<TFrame> Frame) {
    // The pointer is taken before the move, since Frame is empty afterwards. OnSelect is set only
    // when the list accepted the frame.
    TFrame* added = Frame.get();
    const int index = FFrameList.AddFrame(std::move(Frame));
    InvalidateComponent(true);
    UpdateScrollBar();
    if (index != -1)
        added->OnSelect = FOnSelectFrame;
    return index;
}

TFrame* TTimeLine::InsertEmptyFrame(int Index) {
    TFrame* frame = FFrameList.GetFrame(FFrameList.InsertEmptyFrame(Index));
    frame->OnSelect = FOnSelectFrame;
    return frame;
}

int TTimeLine::InsertFrame(int Index, std::unique_ptr<TFrame> Frame) {
    TFrame* added = Frame.get();
    const int index = FFrameList.InsertFrame(Index, std::move(Frame));
    InvalidateComponent(true);
    UpdateScrollBar();
    if (index != -1)
        added->OnSelect = FOnSelectFrame;
    return index;
}

bool TTimeLine::DelFrame(int Index) {
    // The editor is closed before the frame it may be editing goes away.
    CloseEditor(true);
    const bool deleted = FFrameList.DelFrame(Index);
    UpdateScrollBar();
    InvalidateComponent(true);
    return deleted;
}

bool TTimeLine::Clear() {
    CloseEditor(true);
    FFrameIndex = -1;
    // The return value says whether there were frames to clear.
    const bool had = FFrameList.Count() > 0;
    FFrameList.Clear();
    UpdateScrollBar();
    InvalidateComponent(true);
    return had;
}

bool TTimeLine::ClearSelection() {
    CloseEditor(true);
    FFrameIndex = -1;
    bool deleted = false;
    // Deleting from the end keeps the indexes still to be visited valid. DelFrame comes first in
    // the '||', so it runs for every selected frame.
    for (int i = FFrameList.Count() - 1; i >= 0; --i)
        if (FFrameList.GetFrame(i)->Select())
            deleted = FFrameList.DelFrame(i) || deleted;
    InvalidateComponent(true);
    UpdateScrollBar();
    return deleted;
}

bool TTimeLine::MoveFrame(int OldIndex, int NewIndex) {
    const bool moved = FFrameList.MoveFrame(OldIndex, NewIndex);
    InvalidateComponent(true);
    UpdateScrollBar();
    return moved;
}

bool TTimeLine::MoveSelection(int OldIndex, int NewIndex) {
    FFrameList.MoveSelection(OldIndex, NewIndex);
    InvalidateComponent(true);
    UpdateScrollBar();
    return false;
}

bool TTimeLine::SelectAll() {
    for (int i = 0; i < FFrameList.Count(); ++i)
        FFrameList.GetFrame(i)->SetSelect(true);
    InvalidateComponent(true);
    // The return value says whether there were any frames.
    return FFrameList.Count() > 0;
}

bool TTimeLine::DeselectAll(int IgnoreIndex) {
    // IgnoreIndex keeps one frame's selection, and -1 keeps none.
    for (int i = 0; i < FFrameList.Count(); ++i)
        if (i != IgnoreIndex)
            FFrameList.GetFrame(i)->SetSelect(false);
    InvalidateComponent(true);
    return FFrameList.Count() > 0;
}

int TTimeLine::IsSelect() const {
    // This is a count of selected frames, not a flag; PaintEffectBox compares it with 1.
    int selected = 0;
    for (int i = 0; i < FFrameList.Count(); ++i)
        selected += FFrameList.GetFrame(i)->Select() ? 1 : 0;
    return selected;
}

void TTimeLine::FollowFrames(const std::function<int(int)>& Map) {
    // Stored indexes are remapped through Map after the list changes, while -1 stays -1. The
    // block's own indexes are remapped with the same rule.
    const auto follow = [&Map](int& Index) {
        if (Index != -1)
            Index = Map(Index);
    };
    follow(FFrameIndex);
    follow(FEditFrame.Index);
    if (TStoryBoardBlock* block = StoryBoard())
        block->FollowFrames(follow);
}

void TTimeLine::SelectWithoutEvent(TFrame& Frame) {
    // The handler is cleared so selecting fires no event. It is then set to the control's handler,
    // not to whatever the frame had before.
    Frame.OnSelect = nullptr;
    Frame.SetSelect(true);
    Frame.OnSelect = FOnSelectFrame;
}

void TTimeLine::ScrollToFrame(int Index) {
    if (FMode == tlmStoryBoard && FFrameList.Count() > 0)
        if (TStoryBoardBlock* block = StoryBoard())
            block->MoveToFrame(Index);
}

bool TTimeLine::SelectFrame(int Index, bool CallEvent) {
    bool selected = false;
    // An empty list only resets the index. Otherwise frames are selected only in storyboard mode,
    // and tracks are deselected in every case.
    if (FFrameList.Count() == 0)
        FFrameIndex = -1;
    else if (TStoryBoardBlock* block = StoryBoard(); block && FMode == tlmStoryBoard)
        selected = block->SelectFrame(Index, CallEvent);
    DeselectTracks();
    InvalidateComponent(true);
    return selected;
}

bool TTimeLine::SelectEffect(int Index, bool CallEvent) {
    // The block selects a frame the same way whichever part is meant.
    return SelectFrame(Index, CallEvent);
}

bool TTimeLine::SelectMusic(int Index) {
    bool selected = false;
    if (FFrameList.Count() == 0)
        FFrameIndex = -1;
    // Unlike SelectFrame this is no 'else', so the block is asked even when the list is empty.
    if (TStoryBoardBlock* block = StoryBoard(); block && FMode == tlmStoryBoard)
        selected = block->SelectMusic(Index);
    InvalidateComponent(true);
    return selected;
}

void TTimeLine::DeselectTracks() {
    for (int i = 0; i < FTrackList.Count(); ++i)
        FTrackList.GetTrack(i)->SetSelect(false);
    FTrackIndex = -1;
}

void TTimeLine::UnlockOnChange() {
    // The lock counter never drops below 0. Reaching 0 makes up for the scroll bar updates skipped
    // while it was locked.
    if (--FOnChageLock <= 0) {
        FOnChageLock = 0;
        UpdateScrollBar();
        InvalidateComponent(true);
    }
}

void TTimeLine::StartMoving(TMovingMode Mode, TPoint Pos) {
    if (TStoryBoardBlock* block = StoryBoard()) {
        // The position is set before the mode, so the block never holds a drag mode without its
        // position.
        block->SetMovingPos(Pos);
        block->SetMovingMode(Mode);
    }
    InvalidateComponent(true);
}

int TTimeLine::StopMoving() {
    int index = 0;
    if (TStoryBoardBlock* block = StoryBoard()) {
        // The drop index is read while the drag is still on, and -1 becomes 0.
        index = std::max(block->GetDropIndex(), 0);
        block->SetMovingMode(mmNone);
    }
    InvalidateComponent(true);
    return index;
}

// Scrolling ----------------------------------------------------------------------------------

void TTimeLine::UpdateScrollBar() {
    if (FOnChageLock != 0)
        return;
    TImageScrollBar& bar = *FScrollBar;
    // With Max 1000 and Width 400, the page is 400 and the bar shows, and a position beyond 600 is
    // pulled back to 600. Content no wider than the control makes the page equal to Max and hides
    // the bar.
    bar.SetPageSize(0);
    bar.SetMax(Blocks().GetMaxWidth());
    bar.SetPageSize(std::min(bar.Max(), Width()));
    bar.SetVisible(bar.PageSize() < bar.Max());
    bar.SetLargeChange(bar.PageSize());
    bar.SetSmallChange(13);
    if (bar.Position() + bar.PageSize() > bar.Max())
        bar.SetPosition(bar.Max() - bar.PageSize());
}

void TTimeLine::ScrollBarChange() {
    if (!Focused() && CanFocus())
        SetFocus();
    TImageScrollBar& bar = *FScrollBar;
    if (bar.Position() + bar.PageSize() > bar.Max())
        bar.SetPosition(bar.Max() - bar.PageSize());
    else
        InvalidateComponent(false);
}

void TTimeLine::ScrollBy(int Delta) {
    FScrollBar->SetPosition(FScrollBar->Position() + Delta);
}

void TTimeLine::UpdateArrowButtons() {
    const TImageScrollBar& bar = *FScrollBar;
    // An arrow shows only while more than half its width of content is hidden on its side. With a
    // 20-pixel arrow, the left one appears once Position exceeds 10.
    FArrowButton1->SetVisible(bar.Visible() &&
                              bar.Position() > FArrowButton1->Picture(ibNormalImage).Width() / 2);
    FArrowButton2->SetVisible(bar.Visible() &&
                              bar.Position() + bar.PageSize() <
                                  bar.Max() - FArrowButton2->Picture(ibNormalImage).Width() / 2);
}

void TTimeLine::ArrowButtonMouseDown(TImageButton& Button) {
    // Tag 2 scrolls left and Tag 3 scrolls right. The timer is turned off and on so a running one
    // starts its 200-tick wait again.
    FTimerHelper->Tag = &Button == FArrowButton1.get() ? 2 : 3;
    FTimerHelper->SetInterval(200);
    FTimerHelper->SetEnabled(false);
    FTimerHelper->SetEnabled(true);
}

void TTimeLine::ArrowButtonMouseUp(TImageButton& Button) {
    const int step = 3 * FScrollBar->SmallChange();
    // Each release scrolls one step of three small changes, even after the auto-repeat has been
    // running, and then stops the repeat.
    ScrollBy(&Button == FArrowButton1.get() ? -step : step);
    FTimerHelper->SetEnabled(false);
}

void TTimeLine::TimerHelperTick() {
    FTimerHelper->SetEnabled(false);
    const int small = FScrollBar->SmallChange();
    if (FTimerHelper->Tag == 2 || FTimerHelper->Tag == 3) {
        ScrollBy(FTimerHelper->Tag == 2 ? -3 * small : 3 * small);
        // After the first 200-tick wait, the repeat runs every 55 ticks while the button is held.
        FTimerHelper->SetInterval(55);
        FTimerHelper->SetEnabled(true);
        return;
    }
    if (FTimerHelper->Tag != 1)
        return;
    TStoryBoardBlock* block = StoryBoard();
    const bool moving = block && block->MovingMode() != mmNone;
    if (moving && block->MovingPos().Y >= 0 && block->MovingPos().Y <= Height()) {
        // The nearer the drag comes to an edge, the faster the strip runs that way.
        const int x = block->MovingPos().X;
        const int w = Width();
        int delta = 0;
        // With SmallChange 13, x = 10 scrolls by -26 and x = 40 by -6. Past the left edge it
        // scrolls by -39. The bands beyond 48 pixels from either edge don't scroll.
        if (x <= 0)
            delta = -3 * small;
        else if (x <= 16)
            delta = -2 * small;
        else if (x <= 32)
            delta = -small;
        else if (x <= 48)
            delta = -(small / 2);
        else if (x >= w)
            delta = 3 * small;
        else if (x >= w - 16)
            delta = 2 * small;
        else if (x >= w - 32)
            delta = small;
        else if (x >= w - 48)
            delta = small / 2;
        if (delta != 0)
            ScrollBy(delta);
    }
    FTimerHelper->SetInterval(55);
    // The timer keeps running only while a drag is on in storyboard mode.
    FTimerHelper->SetEnabled(FMode == tlmStoryBoard && moving);
}

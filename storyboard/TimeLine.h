#pragma once
// The storyboard control: a horizontal strip of frames (thumbnail, number, display time, star
// and text buttons), the transition box after each frame, a bar of music tracks under them and
// empty slots after the last frame, one of which invites the user to add one. The strip scrolls
// with a picture scroll bar, two arrow buttons and the wheel; frames, transitions and tracks are
// selected by mouse and keys; times are edited in place; frames are dragged to new places.
//
// The control paints everything into a back buffer through its blocks (the storyboard block in
// storyboard mode, nothing in timeline mode). Its timers, cursor, balloon hint, drag picture and
// menus come from its host's ports, so it runs the same in a desktop window and headless.
//
// Ownership: the control owns its frame and track lists, its blocks and child controls; the
// transition icon lists and the tracks menu belong to the application and must outlive their
// use here. GUI thread only.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiControl.h"
#include "platform/ui/UiFont.h"
#include "storyboard/BlockItems.h"
#include "storyboard/FrameList.h"
#include "storyboard/StoryboardTypes.h"
#include "storyboard/TrackList.h"

class IUiBalloonHint;
class TBitmap32List;
class TImageButton;
class TImageScrollBar;
class TStoryBoardBlock;
class TUiSpinEdit;
struct TUiPopupMenu;

// What the mouse hovers, as CursorDragTag tells it.
enum : int {
    cdtNothing = -1,
    cdtDuration = 1,
    cdtEffectDuration = 2,
    cdtStarButton = 3,
    cdtTextButton = 4,
    cdtAddFrame = 5,
};

class TTimeLine : public TUiControl {
  public:
    // A root control of the host, or a child of Parent.
    explicit TTimeLine(TUiControlHost& Host);
    explicit TTimeLine(TUiControl& Parent);
    ~TTimeLine() override;

    // Layout sizes in pixels.
    int StoryBoardLeftRight = 4;
    int StoryBoardTop = 4;
    int StoryBoardBottom = 4;
    int StoryBoardOutBorder = 4;
    int StoryboardMusicSize = 24;
    int StoryboardMusicBorder = 4;
    int StoryBoardRatioX() const { return FStoryBoardRatio.X; }
    int StoryBoardRatioY() const { return FStoryBoardRatio.Y; }
    // Both lay the control out again.
    void SetStoryBoardRatioX(int Value);
    void SetStoryBoardRatioY(int Value);
    // Track lengths map onto whole slots less the transitions (see the storyboard block).
    bool LumivoProMode = false;
    TColor32 Color = 0xFFC0C0C0;
    TUiFont Font{"Tahoma", 11, 0, 0xFFFFFFFF};

    // Balloon hint titles; HintMusic is also the text of an empty music bar.
    std::string HintAddFrame, HintStarButton, HintTextButton, HintDuration, HintEffectDuration,
        HintMusic;
    // Shown over the music bar on a right click; not owned.
    const TUiPopupMenu* PopupTracksMenu = nullptr;

    TOnFrameEvent OnChangeFrame;     // a time was edited
    TOnMoveFramesEvent OnMoveFrames; // a frame drag ended
    TOnDblClickFrameEvent OnDblClickFrame;
    TNotifyEvent OnDblClickHintFrame; // double click on the add-frame slot
    TOnFrameEvent OnStarClick, OnTextClick;
    TNotifyEvent OnAddTrackClick, OnTracksDblClick, OnDeleteDown;
    const TOnSelectEvent& OnSelectFrame() const { return FOnSelectFrame; }
    // Given to every frame as its OnSelect.
    void SetOnSelectFrame(TOnSelectEvent Value);

    TTimeLineMode Mode() const { return FMode; }
    void SetMode(TTimeLineMode Value);
    TFrameList& FrameList() { return FFrameList; }
    TTrackList& TrackList() { return FTrackList; }
    int FrameIndex() const { return FFrameIndex; }
    void SetFrameIndex(int Value) { FFrameIndex = Value; }
    int TrackIndex() const { return FTrackIndex; }
    void SetTrackIndex(int Value) { FTrackIndex = Value; }
    // FrameIndex when that frame's transition box is selected, else -1.
    int EffectIndex() const;
    // The storyboard block; none when absent.
    TStoryBoardBlock* StoryBoard() const;
    bool MusicBarVisible() const;
    void SetMusicBarVisible(bool Value);

    // Transition icon lists 1 to 3 (not owned), and the icon a frame's group and index pick;
    // none outside them.
    void SetEffectBitmaps(int Group, const TBitmap32List* List);
    const TBitmap32* GetEffectBitmap(int Group, int Index) const;
    // Copies a skin picture given by its property name: ArrowLeft1..3, ArrowRight1..3, the
    // Scroll... pictures of the scroll bar, StoryBoardBg, StoryBoardHint and the StoryBoard...
    // pieces of the storyboard block. False for an unknown name.
    bool SetSkinPicture(std::string_view Name, const TBitmap32& Picture);

    // Repaints unless CheckTime is set and no more than 55 ms passed since the last repaint; a
    // request held back so repaints once that time is over.
    void InvalidateComponent(bool CheckTime);

    TFrame* AddEmptyFrame();
    int AddFrame(std::unique_ptr<TFrame> Frame);
    TFrame* InsertEmptyFrame(int Index);
    int InsertFrame(int Index, std::unique_ptr<TFrame> Frame);
    bool DelFrame(int Index);
    bool DelFrame(const TFrame* Frame) { return DelFrame(FFrameList.IndexOf(Frame)); }
    // True when there were frames.
    bool Clear();
    // Deletes the selected frames; true when one was deleted.
    bool ClearSelection();
    bool MoveFrame(int OldIndex, int NewIndex);
    // Moves the selected frames, in their order, as one block placed so that the frame from
    // OldIndex ends at NewIndex; an OldIndex frame that is not selected moves alone. Nothing
    // when there is no frame at OldIndex. Always false.
    bool MoveSelection(int OldIndex, int NewIndex);
    bool SelectAll();
    bool DeselectAll(int IgnoreIndex);
    // The number of selected frames.
    int IsSelect() const;
    void ScrollToFrame(int Index);
    bool SelectFrame(int Index, bool CallEvent);
    bool SelectEffect(int Index, bool CallEvent);
    bool SelectMusic(int Index);
    void DeselectTracks();
    // Scroll-bar updates wait until the last unlock.
    void LockOnChange() { ++FOnChageLock; }
    void UnlockOnChange();
    // An application's drag over the control: the drop marks follow Pos (client coordinates);
    // StopMoving gives the drop index (0 for none).
    void StartMoving(TMovingMode Mode, TPoint Pos);
    int StopMoving();
    void UpdateScrollBar();

    // Opens the time editor over the display or transition time under the point; whether it
    // opened.
    bool StartEditDuration(TPoint Point);
    // Stores the edited time unless Cancel; closes the editor.
    void CloseEditor(bool Cancel);

    // What the last paint recorded and what the mouse does.
    const std::vector<TFrameImageInfo>& CurrentFrames() const { return FCurrentFrames; }
    const TRect& AddFrameRect() const { return FAddFrameRect; }
    int CursorDragTag() const { return FCursorDragTag; }
    const TFrameImageInfo& EditFrame() const { return FEditFrame; }
    bool IsEditEffect() const { return FIsEditEffect; }
    bool ClickStar() const { return FClickStar; }
    bool ClickText() const { return FClickText; }
    TMouseButton MouseButton() const { return FMouseButton; }
    bool MouseIsDown() const { return FMouseDown; }
    TCustomBlock* ActiveBlock() const { return FActiveBlock; }
    std::uint32_t LastInvalidate() const { return FLastInvalidate; }
    const TBitmap32& Buffer() const { return FBuffer; }
    TImageScrollBar& ScrollBar() const { return *FScrollBar; }
    TImageButton& ArrowButton1() const { return *FArrowButton1; }
    TImageButton& ArrowButton2() const { return *FArrowButton2; }
    TUiSpinEdit& Editor() const { return *FEditor; }
    IUiBalloonHint& BalloonHint() const { return *FBallonHint; }
    IUiTimer& TimerHelper() const { return *FTimerHelper; }
    // The blocks of the current mode.
    TBlockItems& Blocks() { return FMode == tlmStoryBoard ? FStoryBoard : FTimeLine; }

    void Paint(TBitmap32& Canvas, TPoint Origin) override;
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool MouseWheel(TShiftState Shift, int Delta, TPoint Client) override;
    void MouseEnter() override { ForceRepaint(); }
    void MouseLeave() override { ForceRepaint(); }
    void KeyDown(int& Key, TShiftState Shift) override;
    const TUiPopupMenu* GetPopupMenu() const override;

  private:
    friend class TStoryBoardBlock;
    friend class TFrameList;

    // The frames changed places: Map gives a frame's new index from its old one (-1: gone). The
    // indices kept of frames follow them.
    void FollowFrames(const std::function<int(int)>& Map);
    // What the last paint recorded of the frames, forgotten when no frames are shown.
    void ForgetFrameGeometry();

    void Create();
    bool AssignSkinPicture(std::string_view Name, const TBitmap32& Picture);
    // Resize when the control has a size, then a repaint.
    void LayOutAgain();
    void CreateScrollControls();
    void CreateStoryBoardBlock();
    void CreateEditor();
    void ForceRepaint();
    void AlignScrollBar();
    void ScrollBarChange();
    void UpdateArrowButtons();
    void ArrowButtonMouseDown(TImageButton& Button);
    void ArrowButtonMouseUp(TImageButton& Button);
    void TimerHelperTick();
    void ScrollBy(int Delta);
    // Whether a recorded frame's button of that kind holds the point; fires Event for it.
    bool CheckButtonClick(TPoint Point, bool Fire, TRect TFrameImageInfo::*Button,
                          const TOnFrameEvent& Event);
    bool CheckStarClick(TPoint Point, bool Fire);
    bool CheckTextClick(TPoint Point, bool Fire);
    void UpdateHoverState(TPoint Point);
    void ShowHoverHint();
    void EditorKeyDown(int& Key);
    void EditorKeyPress(char32_t& Key);
    void SelectWithoutEvent(TFrame& Frame);

    std::unique_ptr<IUiTimer> FTimerHelper;
    bool FIsEditEffect = false;
    TFrameImageInfo FEditFrame;
    std::unique_ptr<TUiSpinEdit> FEditor;
    bool FClickStar = false;
    bool FClickText = false;
    std::unique_ptr<IUiBalloonHint> FBallonHint;
    int FCursorDragTag = cdtNothing;
    std::unique_ptr<TImageScrollBar> FScrollBar;
    int FScrollBarMarginLeft = 24;
    int FScrollBarMarginRight = 24;
    std::unique_ptr<TImageButton> FArrowButton1;
    std::unique_ptr<TImageButton> FArrowButton2;
    TBitmap32 FBuffer;
    TPoint FStoryBoardRatio{4, 3};
    TBlockItems FStoryBoard;
    TBlockItems FTimeLine;
    int FFrameIndex = -1;
    TTimeLineMode FMode = tlmStoryBoard;
    TFrameList FFrameList;
    int FTrackIndex = -1;
    TTrackList FTrackList;
    int FOnChageLock = 0;
    TOnSelectEvent FOnSelectFrame;
    std::array<const TBitmap32List*, 3> FEffectBitmaps{};
    std::uint32_t FLastInvalidate = 0;
    // Repaints once what a request held back by the 55 ms wait asked for.
    std::unique_ptr<IUiTimer> FInvalidateTimer;
    TRect FAddFrameRect{-1, -1, -1, -1};
    std::vector<TFrameImageInfo> FCurrentFrames;
    TCustomBlock* FActiveBlock = nullptr;
    TMouseButton FMouseButton = mbLeft;
    bool FMouseDown = false;
};

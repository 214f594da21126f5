#pragma once
// The storyboard block: the one band of the timeline control. It lays the frames out as equal
// slots along the scrolled strip, composes its skin pieces into state pictures, paints frames,
// transition boxes, empty slots, the tiled background and the music bar into the control's back
// buffer, maps the music tracks onto the strip, and answers the mouse: selection, double clicks,
// dragging frames under a floating picture and the drop places of an application's drag.
//
// Layout notation used throughout (pixels, from the control): H client height; T StoryBoardTop;
// LR StoryBoardLeftRight; OB StoryBoardOutBorder; B the band under the frame row (StoryBoardBottom,
// plus the music bar and its border while the bar is visible); FH = H - T - B the frame row; PH
// the frame panel's height (FramePanL); E = Round(0.245 H) the transition box; TW the thumbnail
// width at the control's ratio over FH - PH (at least 8); S = E + TW + 2 LR the slot; AL, AR the
// arrow pictures' widths; P the scroll position; W the client width; N the frame count.
// Slot i starts at x(i) = AL + i S - LR - P and its frame box at D = x(i) + LR.
//
// GUI thread only; owned by the control's block list.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gr32/Bitmap32.h"
#include "platform/ui/UiTextPainter.h"
#include "storyboard/CustomBlock.h"
#include "storyboard/StoryboardTypes.h"

class IUiDragImage;
class TFrame;
class TMusicTrack;

// The skin pieces, in the order of their property names (StoryBoardPieceNames).
enum TStoryBoardPiece {
    sbBackground,
    sbHintBitmap,
    sbFrameL,
    sbFrameC,
    sbFrameR,
    sbFrameSelL,
    sbFrameSelC,
    sbFrameSelR,
    sbFramePanL,
    sbFramePanC,
    sbFramePanR,
    sbFrameMoveL,
    sbFrameMoveC,
    sbFrameMoveR,
    sbEffectL,
    sbEffectC,
    sbEffectR,
    sbEffectSelL,
    sbEffectSelC,
    sbEffectSelR,
    sbEffectPanL,
    sbEffectPanC,
    sbEffectPanR,
    sbEffectMoveL,
    sbEffectMoveC,
    sbEffectMoveR,
    sbStarNormal,
    sbTextNormal,
    sbStarNormalMove,
    sbTextNormalMove,
    sbStarNormalDown,
    sbTextNormalDown,
    sbStarOn,
    sbTextOn,
    sbStarOnMove,
    sbTextOnMove,
    sbStarOnDown,
    sbTextOnDown,
    sbTrackLeft,
    sbTrackCenter,
    sbTrackRight,
    sbTrackSplit,
    sbTrackLeftDown,
    sbTrackCenterDown,
    sbTrackRightDown,
    sbTrackSplitDown,
    sbTrackLeftMove,
    sbTrackCenterMove,
    sbTrackRightMove,
    sbTrackSplitMove,
    sbTrackEnd1,
    sbTrackEnd2,
    sbTracksIcon,
    sbTrackAdd,
    sbTrackAddMove,
    sbTrackAddDown,
    sbPieceCount,
};

// The control's property name of each piece: "StoryBoardBg", "StoryBoardHint", then
// "StoryBoard" and the piece's name ("StoryBoardFrameL" ...).
extern const std::array<std::string_view, sbPieceCount> StoryBoardPieceNames;

// The colour of the drag picture's background, which the floating picture leaves transparent.
constexpr TColor32 KDragTransparentColor = 0xFFA6CAF0;

// The name cut to at most MaxWidth pixels (TextWidth measures): characters before a trailing
// "..." go one by one while the text is wider and has 5 characters or more; blanks before the
// "..." go too.
std::string ShortenTrackName(std::string_view Name, int MaxWidth,
                             const std::function<int(std::string_view)>& TextWidth);

// The composed state pictures.
enum TStoryBoardState {
    ssFrameNormal,
    ssFrameSelect,
    ssFramePanel,
    ssFrameMove,
    ssEffectNormal,
    ssEffectSelect,
    ssEffectPanel,
    ssEffectMove,
    ssStateCount,
};

class TStoryBoardBlock : public TCustomBlock {
  public:
    static constexpr std::string_view KClassName = "TStoryBoardBlock";

    explicit TStoryBoardBlock(TTimeLine& Parent);
    ~TStoryBoardBlock() override;

    std::string_view ClassName() const override { return KClassName; }
    int GetHeigth() const override;
    int GetWidth() const override;
    void Resize() override;
    bool HitTest(int, int) const override { return true; }
    void Paint(int Top, TBitmap32& Buffer) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // Skin pieces: a copy of the picture, drawn by its alpha.
    const TBitmap32& Piece(TStoryBoardPiece Which) const { return FPieces[Which]; }
    void SetPiece(TStoryBoardPiece Which, const TBitmap32& Picture);
    const TBitmap32& State(TStoryBoardState Which) const { return FStates[Which]; }
    bool MusicBarVisible = true;
    float EffectSize = 0.245f; // E as a fraction of the height

    // Layout.
    int FrameHeight() const;       // FH
    int PanelHeight() const;       // PH
    int EffectWidth() const;       // E
    int ThumbWidth() const;        // TW
    int GetFrameSlotWidth() const; // S
    int GetEmptySlotCount() const; // K
    int SlotLeft(int Index) const; // x(i)
    int FirstVisibleFrame() const;
    int LastVisibleFrame() const;
    // The thumbnail size an owner should render: (S - E - 3 LR, FH - PH).
    TPoint GetPreviewFrameSize() const;
    const TRect& TrackAddButtonRect() const { return FTrackAddButtonRect; }

    void MoveToFrame(int Index);
    bool SelectFrame(int Index, bool CallEvent);
    bool SelectEffect(int Index, bool CallEvent) { return SelectFrame(Index, CallEvent); }
    bool SelectMusic(int Index);
    // Maps the tracks onto the strip (PaintX, PaintW, IsFullShow).
    void LayoutTracks();
    // The drag picture of a frame; nothing for an index outside the frames.
    void DrawFrameImage(int Index, TBitmap32& Bitmap);

    // Mouse state.
    struct THit {
        TStoryBoardMouseMode Mode = sbmNone;
        int Index = -1;
        TPoint Point; // inside the frame box
    };
    THit HitTestPoint(int X, int Y) const;
    TStoryBoardMouseMode MouseMode() const { return FMouseMode; }
    int MouseIndex() const { return FMouseIndex; }
    int MouseFrameLast() const { return FMouseFrameLast; }
    TMovingMode MovingMode() const { return FMovingMode; }
    TPoint MovingPos() const { return FMovingPos; }
    void SetMovingPos(TPoint Pos) { FMovingPos = Pos; }
    void SetMovingMode(TMovingMode Mode);
    // The place a drag drops before (N: after the last frame); -1 when no drag runs or no slot
    // is under it. Left of the first visible slot it is the first visible frame, right of the
    // last one the place after it: where the drop bar shows.
    int GetDropIndex() const;
    // The frame indices the block keeps (the pressed frame, the range anchor) follow their
    // frames when they change places.
    void FollowFrames(const std::function<void(int&)>& Follow);
    // The floating picture of a frame drag; none before the first drag.
    IUiDragImage* DragImage() const { return FDragImage.get(); }

  private:
    // Painting steps.
    TPoint HoverPoint() const;
    void PaintBackground(TBitmap32& Buffer);
    void PaintFrame(int Index, int Top, TPoint Hover, int Selected, TBitmap32& Buffer,
                    TFrameImageInfo& Info);
    void PaintEffectBox(const TFrame& Frame, int D, int Y0, TPoint Hover, int Selected,
                        TBitmap32& Buffer, TFrameImageInfo& Info);
    // The thumbnail with its frame and panel: buttons, display time and number. Plain buttons
    // show only their on or off pictures.
    void PaintThumbAndPanel(const TFrame& Frame, int Index, int D, int Y0, TPoint Hover,
                            bool PlainButtons, TColor32 NumberColor, TBitmap32& Buffer,
                            TFrameImageInfo& Info);
    bool DragInside() const;
    void PaintDropBar(int Top, TBitmap32& Buffer);
    void PaintEffectDropMarks(int SlotLeft, const TFrameImageInfo& Info, TBitmap32& Buffer);
    void PaintEmptySlots(int Top, TBitmap32& Buffer);
    void PaintMusicBar(int Top, TBitmap32& Buffer);
    void PaintTrack(int Index, double X, int Top, TPoint Hover, TBitmap32& Buffer);
    void PaintBarEnd(const TMusicTrack* Last, double X, int Top, TPoint Hover, TBitmap32& Buffer);
    TRect IconRect(int D, int Y0) const;

    // Mouse steps.
    void TracksMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void TracksMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectRange(int From, int To, TFrame& Pressed);
    void DeselectAllFrames();

    std::array<TBitmap32, sbPieceCount> FPieces;
    std::array<TBitmap32, ssStateCount> FStates;
    TPoint FMouseDown;
    int FMouseScrollPos = 0;
    int FMouseIndex = -1;
    int FMouseFrameLast = -1;
    TStoryBoardMouseMode FMouseMode = sbmNone;
    TMovingMode FMovingMode = mmNone;
    TPoint FMovingPos;
    TPoint FMovingPoint;
    TRect FTrackAddButtonRect{-1, -1, -1, -1};
    std::unique_ptr<IUiDragImage> FDragImage;
    bool FPressWasDouble = false;
    TUiTextPainter FText;
};

#pragma once
// What the storyboard's classes share: the events the control raises, its modes, the geometry
// recorded for every visible frame, and the error a list raises for an index it cannot take.

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/gr32/Geometry.h"

class TFrame;
class TTimeLine;

// Sender is the control; FrameIndex the frame the event is about.
using TOnFrameEvent = std::function<void(TTimeLine& Sender, int FrameIndex)>;
using TOnDblClickFrameEvent = std::function<void(TTimeLine& Sender, int FrameIndex)>;
using TOnMoveFramesEvent =
    std::function<void(TTimeLine& Sender, int FrameIndex, bool MovingComplete)>;
using TNotifyEvent = std::function<void(TTimeLine& Sender)>;
// A frame's OnSelect: Sender is the frame that became selected.
using TOnSelectEvent = std::function<void(TFrame& Sender)>;

enum TTimeLineMode { tlmStoryBoard, tlmTimeLine };

// What a press on the storyboard hit.
enum TStoryBoardMouseMode {
    sbmNone,
    sbmImage,     // a frame's thumbnail part
    sbmEffect,    // a frame's transition part
    sbmHintFrame, // the add-frame slot
    sbmMusic,     // the music bar
    sbmMusicAdd,  // the add-track button
};

// What is being dragged over the storyboard.
enum TMovingMode {
    mmNone,
    mmFrameFromComponent, // a frame of this control
    mmFrame,              // something the application drags in to become a frame
    mmEffect,             // a transition the application drags onto a frame's transition box
};

// The screen geometry of one visible frame, as the last paint laid it out.
struct TFrameImageInfo {
    int Index = -1;
    TRect FrameRect;      // thumbnail
    TRect FrameIndexRect; // number area
    TRect FrameTimeRect;  // display-time text area
    TRect FrameStarButtonRect;
    TRect FrameTextButtonRect;
    TRect EffectRect;     // transition icon
    TRect EffectTimeRect; // transition-time text area
};

// A list refused an index it cannot place an item at.
class EListError : public std::out_of_range {
  public:
    explicit EListError(int Index)
        : std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")") {}
};

// Left and top inclusive, right and bottom exclusive.
inline bool PtInRect(const TRect& R, TPoint P) {
    return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

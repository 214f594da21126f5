#pragma once
// A timeline control on a headless host, dressed in solid test pictures whose colours tell the
// pieces apart in pixel probes, and sized as the layout examples are: 120 pixels high, frame
// panels 20 high, arrows 20 wide.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/UiHeadless.h"
#include "storyboard/StoryBoardBlock.h"
#include "storyboard/TimeLine.h"

namespace sbtest {

TBitmap32 Solid(int Width, int Height, TColor32 Color);

// Colours of the test skin.
constexpr TColor32 KBackground = 0xFF203040;
constexpr TColor32 KFrameNormal = 0xFF808080;
constexpr TColor32 KFrameSelect = 0xFFFF8000;
constexpr TColor32 KFrameMove = 0xFF00FFFF;
constexpr TColor32 KFramePanel = 0xFF404040;
constexpr TColor32 KEffectNormal = 0xFF606060;
constexpr TColor32 KEffectSelect = 0xFFFF0080;
constexpr TColor32 KEffectPanel = 0xFF303030;
constexpr TColor32 KStarOff = 0xFF000080;
constexpr TColor32 KStarOn = 0xFF0000FF;
constexpr TColor32 KTrack = 0xFF008000;
constexpr TColor32 KTrackSelected = 0xFF00FF00;
constexpr TColor32 KTrackEnd1 = 0xFF800000;
constexpr TColor32 KTrackAdd = 0xFFFFFF00;
constexpr TColor32 KHint = 0xFFFF00FF;
constexpr TColor32 KThumbnail = 0xFFC0FFC0;

// Every picture the control shows, in solid colours.
void ApplyTestSkin(TTimeLine& TimeLine);

struct TStoryboard : testing::Test {
    explicit TStoryboard(int Width = 640, int Height = 120);
    TUiHeadlessHost Host;
    TTimeLine Line{Host};
    TStoryBoardBlock& Block() { return *Line.StoryBoard(); }
    TTimeLine& Control() { return Line; }

    // Frames with thumbnails; Duration and EffectDuration as given.
    void AddFrames(int Count, int Duration = 4000, int EffectDuration = 2000);
    void AddTrack(const std::string& Name, std::int64_t Duration, std::int64_t CutBegin = 0,
                  std::int64_t CutEnd = -1);
    // Paints the host and returns the picture (records the frames' geometry too).
    TBitmap32 Paint();
    // The centre of an area of a visible frame in the control's coordinates (after a paint).
    TPoint Centre(int Index, TRect TFrameImageInfo::*Area);
    TPoint ThumbCentre(int Index) { return Centre(Index, &TFrameImageInfo::FrameRect); }
    std::vector<int> Selected();
};

} // namespace sbtest

/*
 * Builds the shared fixture for the storyboard tests. Solid makes one-colour bitmaps, and
 * ApplyTestSkin gives the timeline a picture for every skin name it draws. TStoryboard skins its
 * timeline on construction, then fits it to the host. AddFrames and AddTrack fill the frame and
 * track lists. Paint renders the headless host, and that render records the visible frames'
 * rectangles that Centre and the tests read, so Centre needs a Paint after the last layout change.
 * Selected reads each frame's flag straight from the frame list.
 */
#include "storyboard/tests/StoryboardFixture.h"

#include "storyboard/ImageScrollBar.h"

namespace sbtest {

TBitmap32 Solid(int Width, int Height, TColor32 Color) {
    TBitmap32 picture;
    // EXPECT keeps going on failure, so the picture is still cleared and returned.
    EXPECT_TRUE(picture.SetSize(Width, Height));
    picture.Clear(Color);
    return picture;
}

void ApplyTestSkin(TTimeLine& TimeLine) {
    const auto set = [&](std::string_view name, int w, int h, TColor32 color) {
        // ASSERT_TRUE inside the lambda returns only from the lambda. A rejected name is reported
        // with the name streamed after it, and the rest of the skin is still set.
        ASSERT_TRUE(TimeLine.SetSkinPicture(name, Solid(w, h, color))) << name;
    };
    for (const char* name :
         {"ArrowLeft1", "ArrowLeft2", "ArrowLeft3", "ArrowRight1", "ArrowRight2", "ArrowRight3"})
        set(name, 20, 40, 0xFF101010);
    set("ScrollBackgroundL", 4, 10, 0xFF505050);
    set("ScrollBackgroundC", 4, 10, 0xFF505050);
    set("ScrollBackgroundR", 4, 10, 0xFF505050);
    // Three states times four pieces make twelve thumb pictures, from ScrollThumbL to
    // ScrollThumbDownCenter.
    for (const char* state : {"", "Move", "Down"})
        for (const char* piece : {"L", "C", "R", "Center"})
            set(std::string("ScrollThumb") + state + piece, 3, 12, 0xFFE0E0E0);
    set("StoryBoardBg", 64, 120, KBackground);
    set("StoryBoardHint", 16, 16, KHint);
    for (const char* piece : {"L", "C", "R"}) {
        set(std::string("StoryBoardFrame") + piece, 4, 40, KFrameNormal);
        set(std::string("StoryBoardFrameSel") + piece, 4, 40, KFrameSelect);
        set(std::string("StoryBoardFrameMove") + piece, 4, 40, KFrameMove);
        set(std::string("StoryBoardFramePan") + piece, piece == std::string("C") ? 10 : 40, 20,
            KFramePanel);
        set(std::string("StoryBoardEffect") + piece, 3, 48, KEffectNormal);
        set(std::string("StoryBoardEffectSel") + piece, 3, 48, KEffectSelect);
        set(std::string("StoryBoardEffectMove") + piece, 3, 52, KFrameMove);
        set(std::string("StoryBoardEffectPan") + piece, 5, 14, KEffectPanel);
    }
    for (const char* kind : {"Star", "Text"}) {
        set(std::string("StoryBoard") + kind + "Normal", 12, 12, KStarOff);
        set(std::string("StoryBoard") + kind + "NormalMove", 12, 12, 0xFF000060);
        set(std::string("StoryBoard") + kind + "NormalDown", 12, 12, 0xFF000040);
        set(std::string("StoryBoard") + kind + "On", 12, 12, KStarOn);
        set(std::string("StoryBoard") + kind + "OnMove", 12, 12, 0xFF0000E0);
        set(std::string("StoryBoard") + kind + "OnDown", 12, 12, 0xFF0000C0);
    }
    for (const char* piece : {"Left", "Center", "Right", "Split"}) {
        set(std::string("StoryBoardTrack") + piece, 6, 16, KTrack);
        set(std::string("StoryBoardTrack") + piece + "Down", 6, 16, KTrackSelected);
        set(std::string("StoryBoardTrack") + piece + "Move", 6, 16, 0xFF00C000);
    }
    set("StoryBoardTrackEnd1", 6, 16, KTrackEnd1);
    set("StoryBoardTrackEnd2", 6, 16, KTrack);
    set("StoryBoardTracksIcon", 10, 10, KTrack);
    set("StoryBoardTrackAdd", 16, 16, KTrackAdd);
    set("StoryBoardTrackAddMove", 16, 16, 0xFFC0C000);
    set("StoryBoardTrackAddDown", 16, 16, 0xFF808000);
}

TStoryboard::TStoryboard(int Width, int Height) : Host({Width, Height}) {
    ApplyTestSkin(Line);
    Line.SetBounds({0, 0, Width, Height});
}

void TStoryboard::AddFrames(int Count, int Duration, int EffectDuration) {
    for (int i = 0; i < Count; ++i) {
        auto frame = std::make_unique<TFrame>(&Line.FrameList());
        frame->Duration = Duration;
        frame->EffectDuration = EffectDuration;
        // The 40 by 30 picture is far smaller than the thumbnail box, yet the layout tests find
        // KThumbnail inside the box, which is how they tell a thumbnail from its frame.
        frame->SetBitmap32(Solid(40, 30, KThumbnail));
        Line.AddFrame(std::move(frame));
    }
}

void TStoryboard::AddTrack(const std::string& Name, std::int64_t Duration, std::int64_t CutBegin,
                           std::int64_t CutEnd) {
    auto track = std::make_unique<TMusicTrack>();
    track->FileName = Name;
    track->Duration = Duration;
    track->CutBegin = CutBegin;
    // A negative CutEnd, the default -1, keeps the whole track by making CutEnd equal Duration.
    // For example, AddTrack("a.mp3", 60000) cuts from 0 to 60000.
    track->CutEnd = CutEnd < 0 ? Duration : CutEnd;
    Line.TrackList().AddTrack(std::move(track));
}

TBitmap32 TStoryboard::Paint() {
    return Host.Render();
}

TPoint TStoryboard::Centre(int Index, TRect TFrameImageInfo::*Area) {
    for (const TFrameImageInfo& info : Line.CurrentFrames())
        if (info.Index == Index) {
            // Area is a pointer to a TRect member, so one helper serves the thumbnail, time,
            // transition and button areas. The integer midpoint rounds down: FrameRect {20, 4,
            // 105, 68} gives {62, 36}.
            const TRect& r = info.*Area;
            return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
        }
    // This is only a non-fatal failure, so the test goes on with a default point.
    ADD_FAILURE() << "frame " << Index << " is not visible";
    return {};
}

std::vector<int> TStoryboard::Selected() {
    std::vector<int> selected;
    for (int i = 0; i < Line.FrameList().Count(); ++i)
        if (Line.FrameList().GetFrame(i)->Select())
            selected.push_back(i);
    return selected;
}

} // namespace sbtest

// The engine plays projects holding numbers no authoring tool writes (tests/HostileProjects.h),
// read as a show's project is read: its clock, its slide steps, the layers it plans for the
// animator and its music list stay within their ranges, and the sanitizers see no overflow.

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/model/ProjectXmlValues.h"
#include "core/util/language/MessageBox.h"
#include "platform/win/MessageLoop.h"
#include "player/playback/LayerGeometry.h"
#include "player/playback/PlayerSlideShow.h"
#include "player/playback/TrackList.h"
#include "player/playback/tests/FakePorts.h"
#include "tests/HostileProjects.h"

using namespace playtest;

namespace {

bool WithinLayerRange(const TRect& r) {
    for (const std::int32_t edge : {r.Left, r.Top, r.Right, r.Bottom})
        if (std::abs(edge) > KLayerFar)
            return false;
    return true;
}

} // namespace

TEST(HostileNumbers, EveryProjectPlaysWithinTheRangesItsArithmeticHolds) {
    for (const THostileProject& project : HostileProjects()) {
        SCOPED_TRACE(project.Name);
        TMessageLoop loop;
        TSlideShow show;
        show.LoadFromText(project.Text(), "", smxFileProject);
        ASSERT_EQ(show.CountSlides(), 3);
        show.EventEndShow = eesReplay; // as the player window plays every show
        // The theme's frame is given, not loaded: its window is the project's.
        show.Theme().FileName = "frame.png";
        show.Theme().Bitmap = std::make_shared<TBitmap32>();
        ASSERT_TRUE(show.Theme().Bitmap->SetSize(16, 16));
        TFileArchive archive;
        TClock clock;
        TControl control;
        control.Size = {160, 90}; // small captures: the numbers matter here, not the pixels
        TPane pane;
        TCatalogue catalogue;
        TMusic music;
        TRecordingSink boxes;
        TScopedMessageSink boxScope(boxes);
        auto storage = std::make_unique<TStorage>();
        TPlayerSlideShow::TPorts ports{&control, &pane, &catalogue, &music, std::move(storage), {}};
        TPlayerSlideShow::TEnvironment environment;
        environment.TickCount = [&clock] { return clock.Now; };
        TPlayerSlideShow player(loop, show, archive, std::move(ports), environment);

        player.Start(false, -1, true);
        ASSERT_TRUE(player.IsPlaying());
        // Ticks a billion ms apart: every slide's time runs out within a few of them, however
        // long it is, and the clock passes 2^31 and 2^32 ms.
        int steps = 0;
        for (int tick = 0; tick < 16; ++tick) {
            const int before = player.CurrentSlidePosition();
            clock.Now += 1'000'000'000;
            player.DurationTimerTick();
            steps += player.CurrentSlidePosition() != before;
            control.EndRun();
            player.OnEndTrack(true);
        }
        EXPECT_GE(steps, 4) << "the show wrapped around at least once";
        EXPECT_GT(player.TimePosition(), std::int64_t{1} << 32);
        EXPECT_TRUE(boxes.Messages.empty());

        ASSERT_GE(control.Layers.size(), 5u);
        for (const TSlideLayerSetup& setup : control.Layers)
            for (const TLayerPlan& layer : setup.Layers) {
                EXPECT_TRUE(WithinLayerRange(layer.LocationStart));
                EXPECT_TRUE(WithinLayerRange(layer.LocationEnd));
            }
        for (const auto& timing : catalogue.Timings)
            EXPECT_LE(std::abs(timing.Milliseconds), KMaxTimeInterval);
        EXPECT_LE(player.Music().TracksList().Count(), KMaxListedTracks);
        EXPECT_GE(player.Music().TracksList().Count(), 1);
    }
}

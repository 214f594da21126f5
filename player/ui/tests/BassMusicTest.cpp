// The window's music component over the built engine library, its libraries loaded in the
// background while the caller goes on.

#include <gtest/gtest.h>

#include "platform/bass/fixtures/AudioFixtures.h"
#include "platform/win/MessageLoop.h"
#include "player/ui/BassMusic.h"
#include "tests/TestSupport.h"

namespace {

class BassMusic : public testing::Test {
  protected:
    void SetUp() override { UseNoSoundDevice(); }

    TMessageLoop Loop;
    TTestFolder Folder;
    const TBassMusic::TLibraries Libraries{BassLibraryPath(), BassWmaLibraryPath()};
};

// A track opened while the libraries load waits for them and the engine, and plays.
TEST_F(BassMusic, ATrackOpenedWhileTheLibrariesLoadWaitsForTheEngine) {
    const std::string track = Folder.Path() + "tune.ogg";
    WriteMusic(track, 0.5, Tone());
    TBassMusic music(Loop, Libraries);
    music.InitInBackground(0);
    music.SetFileName(track);
    music.Open();
    EXPECT_TRUE(music.IsOpen());
    music.Play();
    music.Close();
    EXPECT_FALSE(music.IsOpen());
}

// A component that goes while its libraries load waits for them first; one whose library is
// missing leaves every track unopened.
TEST_F(BassMusic, GoingWhileTheLibrariesLoadAndAMissingLibraryAreSafe) {
    { TBassMusic(Loop, Libraries).InitInBackground(0); }
    TBassMusic silent(Loop, {Folder.Path() + "missing.so", ""});
    silent.InitInBackground(0);
    silent.SetFileName(Folder.Path() + "none.ogg");
    EXPECT_THROW(silent.Open(), std::exception);
}

} // namespace

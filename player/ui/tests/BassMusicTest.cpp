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

// A file the engine cannot play (text under a music file's name, an empty file, no file at all)
// leaves the component closed without an error: the music stays silent.
TEST_F(BassMusic, AFileTheEngineCannotPlayLeavesItClosed) {
    const struct {
        const char* Name;
        const char* Content; // none: no such file
    } files[] = {
        {"notes.mp3", "these are no sounds\n"}, {"empty.ogg", ""}, {"missing.wav", nullptr}};
    TBassMusic music(Loop, Libraries);
    ASSERT_TRUE(music.Init(0));
    for (const auto& file : files) {
        music.SetFileName(file.Content ? Folder.Write(file.Name, file.Content)
                                       : Folder.Path() + file.Name);
        EXPECT_NO_THROW(music.Open()) << file.Name;
        EXPECT_FALSE(music.IsOpen()) << file.Name;
    }
}

} // namespace

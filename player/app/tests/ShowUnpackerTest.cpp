// Whose code a show runs: the renderer a container carries is started only when the file opened
// is the player's own (or the screen saver copy's origin), however its name is turned meanwhile.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/model/ShowBuilder.h"
#include "core/model/SlideShow.h"
#include "core/util/files/FileIdentity.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"
#include "player/app/ShowUnpacker.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* KCarriedRenderer = "#!/bin/sh\n# the show's own code\n";

// A container of one slide whose renderer entry is KCarriedRenderer.
std::string Container(const TTestFolder& folder, const std::string& name) {
    TSlideShow show;
    show.AddSlide(std::make_unique<TSlide>(&show), false);
    TMemoryStream project;
    EXPECT_TRUE(show.SaveToStream(project, "", smxFileProject));
    TShowOptions options;
    options.OutPath = folder.Path() + name;
    options.PlayerPath = folder.Write("in/player", "PLAYER");
    options.RendererPath = folder.Write("in/renderer", KCarriedRenderer);
    options.ProjectPath = folder.Write("in/project.xml", project.Bytes());
    EXPECT_TRUE(BuildShow(options));
    return options.OutPath;
}

std::string Contents(const std::string& path) {
    auto bytes = ReadWholeFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

} // namespace

// The name is a link another user controls: it leads to the show while the player opens it,
// then to a file the player trusts (the running program, the saver's origin).
TEST(ShowUnpacker, AContainerWhoseNameIsThenTurnedToATrustedFileRunsNoneOfItsCode) {
    TTestFolder folder;
    const std::string show = Container(folder, "evil.show");
    const std::string origin = folder.Write("origin.show", "the saver's own show");
    const struct {
        const char* Name;
        std::string TurnedTo;
        bool SaverCopy;
    } cases[] = {
        {"the running program", GetProgramFileName(), false},
        {"the screen saver's origin", origin, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string link = folder.Path() + "link.show";
        fs::remove(link);
        fs::create_symlink(show, link);
        TShowUnpacker* unpacker = nullptr;
        bool turned = false;
        TShowUnpacker::TOptions options{link, [&] {
                                            if (turned || !unpacker || !unpacker->ContainerStream())
                                                return;
                                            fs::remove(link);
                                            fs::create_symlink(c.TurnedTo, link);
                                            turned = true;
                                        }};
        if (c.SaverCopy) {
            auto opened = OpenIdentifiedFile(origin);
            ASSERT_TRUE(opened);
            options.TrustedOrigin = opened->Identity;
        }
        TShowUnpacker loader(std::move(options));
        unpacker = &loader;
        TSlideShow loaded;
        ASSERT_TRUE(loader.LoadSlideShow(loaded, false)) << loader.Error();
        ASSERT_TRUE(turned);
        EXPECT_FALSE(loader.ContainerIsOwn());
        EXPECT_NE(Contents(loader.RendererProgram().Path()), KCarriedRenderer);
    }
}

// The player's own show, and the show of the saver's origin, do run the renderer they carry.
TEST(ShowUnpacker, TheSaversOriginRunsTheRendererItCarries) {
    TTestFolder folder;
    const std::string show = Container(folder, "own.show");
    auto opened = OpenIdentifiedFile(show);
    ASSERT_TRUE(opened);
    TShowUnpacker::TOptions options{show, {}};
    options.TrustedOrigin = opened->Identity;
    TShowUnpacker loader(std::move(options));
    TSlideShow loaded;
    ASSERT_TRUE(loader.LoadSlideShow(loaded, false)) << loader.Error();
    EXPECT_TRUE(loader.ContainerIsOwn());
    EXPECT_EQ(Contents(loader.RendererProgram().Path()), KCarriedRenderer);
}

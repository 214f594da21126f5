// Damaged and forged shows played by the real programs: each ends with a clear message (or, for
// broken pictures, plays on), never crashes, and writes nothing outside the player's private
// temporary folder, which is gone when the player has ended.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "core/imaging/pictures/PngWriter.h"
#include "core/model/BackgroundObject.h"
#include "core/model/FileArchive.h"
#include "core/model/ImageObject.h"
#include "core/model/SlideShow.h"
#include "core/util/files/Stream.h"
#include "core/util/text/Strings.h"
#include "platform/ui/testing/XScreen.h"
#include "platform/ui/testing/XvfbServer.h"
#include "player/e2e/E2EShows.h"
#include "tests/TestSupport.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using TBytes = std::vector<uint8_t>;

namespace {

const auto* const GScreen = testing::AddGlobalTestEnvironment(new TXvfbEnvironment<320, 240>);

// The slides' backgrounds, one to each slide, so that the screen tells which slide it shows.
const TColor32 KBackgrounds[] = {0xFF10C020, 0xFFE01010, 0xFFE0C010, 0xFFC010C0, 0xFF10C0C0};
constexpr TColor32 KPhotoColour = 0xFF3060C0;

// Slides each showing the picture stored under its name, on the backgrounds in turn.
std::string Project(const std::vector<std::string>& pictures) {
    TSlideShow show;
    show.WindowTitle = "hostile show";
    show.EventEndShow = eesReplay;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string& picture = pictures[i];
        std::unique_ptr<TSlide> slide =
            ColourSlide(show, KBackgrounds[i % std::size(KBackgrounds)], 1000);
        auto image = std::make_unique<TImageObject>();
        image->FileName = picture;
        slide->AddObject(std::move(image));
        show.AddSlide(std::move(slide), false);
    }
    return show.SaveToText("", smxFileProject);
}

TBytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), {});
}

int64_t Int64At(const TBytes& bytes, size_t at) {
    int64_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

void PutInt64At(TBytes& bytes, size_t at, int64_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Offset of entry 0's Start in the directory: after the magic, the name's count and its units.
size_t FirstRecordPositions(const TBytes& container) {
    const auto magicAt = size_t(Int64At(container, container.size() - 8));
    int32_t units;
    std::memcpy(&units, container.data() + magicAt + 4, sizeof units);
    return magicAt + 8 + 2 * size_t(units);
}

class HostileShow : public testing::Test {
  protected:
    void SetUp() override {
        Home = Folder.Path() + "home/";
        TempRoot = Folder.Path() + "tmp/";
        fs::create_directories(Home);
        fs::create_directories(TempRoot);
    }

    // A program part followed by an archive of the entries (stored name, bytes). The player
    // reads the show named on its command line, so the program part need not be the player.
    std::string Container(const std::string& name,
                          const std::vector<std::pair<std::string, TBytes>>& entries) {
        TFileArchive archive;
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_TRUE(archive.AddFileAs(
                entries[i].first,
                Folder.Write("parts/" + name + "." + std::to_string(i), entries[i].second)));
        TMemoryStream stream(Bytes("the program part"));
        stream.Seek(stream.Size());
        EXPECT_TRUE(archive.SaveToStream(&stream));
        return Damaged(name, stream.Bytes());
    }
    // A show of slides with those pictures, the media and, unless a real one is asked for, a
    // renderer program that cannot run. The player renders a show in another file with its own
    // renderer either way.
    std::string Show(const std::string& name, const std::vector<std::string>& pictures,
                     std::vector<std::pair<std::string, TBytes>> media = {},
                     bool realRenderer = false) {
        std::vector<std::pair<std::string, TBytes>> entries = {
            {"project.xml", Utf16File(Project(pictures))},
            {"framefeeder", realRenderer ? ReadAll(FRAMEFEEDER_PROGRAM) : Bytes("renderer")},
            {"unused", {}}};
        entries.insert(entries.end(), media.begin(), media.end());
        return Container(name, entries);
    }
    std::string Damaged(const std::string& name, const TBytes& bytes) {
        const std::string path = Folder.Write(name, bytes);
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    // Runs the player on the show; its standard error is returned once it has ended.
    pid_t Start(const std::string& show) {
        std::vector<std::string> env = {"DISPLAY=" + std::string(std::getenv("DISPLAY")),
                                        "TMPDIR=" + TempRoot,
                                        "XDG_RUNTIME_DIR=" + TempRoot,
                                        "HOME=" + Home,
                                        "SDL_AUDIODRIVER=dummy",
                                        "ASAN_OPTIONS=detect_leaks=0"};
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = show;
        char* argv[] = {program.data(), program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        StderrPath = Folder.Path() + "stderr.txt";
        posix_spawn_file_actions_addopen(&actions, 2, StderrPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, REELRUNNER_PROGRAM, &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    // Waits for the player's end; its exit status, or -1 after the timeout (it is then killed).
    int Wait(pid_t pid, std::chrono::milliseconds timeout) {
        int status = 0;
        const bool ended =
            TXScreen::WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeout);
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        return status;
    }
    std::string Stderr() const {
        const TBytes bytes = ReadAll(StderrPath);
        return std::string(bytes.begin(), bytes.end());
    }
    // Every file below the test folder with its size, the player's temporary root left out.
    std::map<std::string, uintmax_t> Files() const {
        std::map<std::string, uintmax_t> files;
        for (const auto& entry : fs::recursive_directory_iterator(Folder.Path()))
            if (entry.is_regular_file() && !entry.path().string().starts_with(TempRoot) &&
                entry.path().string() != StderrPath)
                files[entry.path().string()] = entry.file_size();
        return files;
    }
    // What the player left in its temporary root, but for the run folder of its windows.
    std::vector<std::string> TempLeftovers() const {
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(TempRoot))
            if (!entry.path().string().starts_with(TempRoot + "reelrunner"))
                left.push_back(entry.path().string());
        return left;
    }

    TTestFolder Folder;
    std::string Home, TempRoot, StderrPath;
};

TEST_F(HostileShow, DamagedContainersEndWithAClearMessageAndLeaveNothing) {
    const std::string good = Show("good.show", {"photo.png"});
    const TBytes bytes = ReadAll(good);
    const size_t positions = FirstRecordPositions(bytes);
    const auto magicAt = size_t(Int64At(bytes, bytes.size() - 8));
    const std::string noArchive = "holds no show: its archive is missing or damaged";
    const std::string badProject = "the show's project cannot be read";

    struct TCase {
        std::string Name;
        TBytes Bytes;
        std::string Message;
    };
    std::vector<TCase> cases;
    cases.push_back({"cut-in-directory", TBytes(bytes.begin(), bytes.end() - 20), noArchive});
    cases.push_back(
        {"cut-in-entries", TBytes(bytes.begin(), bytes.begin() + magicAt - 100), noArchive});
    TBytes trailerBeyond = bytes;
    PutInt64At(trailerBeyond, bytes.size() - 8, int64_t(bytes.size()));
    cases.push_back({"trailer-beyond-end", trailerBeyond, noArchive});
    TBytes endBeyond = bytes;
    PutInt64At(endBeyond, positions + 8, int64_t(1) << 40);
    cases.push_back({"entry-end-beyond-directory", endBeyond, noArchive});
    TBytes startAfterEnd = bytes;
    PutInt64At(startAfterEnd, positions, Int64At(bytes, positions + 8) + 1);
    cases.push_back({"entry-start-after-end", startAfterEnd, noArchive});
    TBytes hugeName = bytes;
    const int32_t units = 0x7FFFFFF0;
    std::memcpy(hugeName.data() + magicAt + 4, &units, sizeof units);
    cases.push_back({"name-count-beyond-directory", hugeName, noArchive});
    // The magic and a trailer, with no entry at all.
    TBytes empty(bytes.begin(), bytes.begin() + Int64At(bytes, positions));
    const size_t emptyMagic = empty.size();
    empty.insert(empty.end(), {4, 3, 2, 1});
    empty.resize(empty.size() + 8);
    PutInt64At(empty, empty.size() - 8, int64_t(emptyMagic));
    cases.push_back({"no-entries", empty, "the archive holds no project"});
    for (TCase& c : cases)
        c.Name = Damaged(c.Name, c.Bytes);

    const TBytes renderer = Bytes("renderer");
    cases.push_back(
        {Container("not-xml.show", {{"project.xml", {'P', 'K', 3, 4}}, {"r", renderer}}),
         {},
         badProject + ": Файл проекта имеет неверный формат."});
    cases.push_back(
        {Container("wrong-root.show",
                   {{"project.xml", Utf16File("<?xml?><Other><Slide/></Other>")}, {"r", renderer}}),
         {},
         badProject + ": Файл проекта имеет неверный формат."});
    cases.push_back(
        {Container("no-slides.show", {{"project.xml", Utf16File(Project({}))}, {"r", renderer}}),
         {},
         "the show's project has no slides"});
    // A value that does not convert is named with its element, so the user finds it.
    const std::string badTime =
        ReplaceAll(Project({"photo.png"}), "<TimeInterval>1000<", "<TimeInterval>7s<");
    cases.push_back(
        {Container("bad-value.show", {{"project.xml", Utf16File(badTime)}, {"r", renderer}}),
         {},
         badProject + ": Файл проекта имеет неверный формат. <TimeInterval> holds "
                      "\"7s\", which is not a whole number\n"});

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto before = Files();
        const int status = Wait(Start(c.Name), KPatience);
        const std::string log = Stderr();
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << log;
        EXPECT_NE(WEXITSTATUS(status), 0);
        // One line: the file, quoted, then the cause.
        EXPECT_EQ(log.rfind("reelrunner: \"" + c.Name + "\": ", 0), 0u) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(c.Message), std::string::npos) << log;
        EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
        EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(LeftAfterWaiting([&] { return TempLeftovers(); }), std::vector<std::string>{});
    }
}

TEST_F(HostileShow, BrokenPicturesPlayOnAndAKeyEndsTheShowCleanly) {
    TBitmap32 photo;
    ASSERT_TRUE(photo.SetSize(64, 48));
    photo.Clear(KPhotoColour);
    const std::string png = Folder.Path() + "photo.png";
    ASSERT_TRUE(WritePng(png, photo));
    const TBytes good = ReadAll(png);
    TBytes garbage(3000);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 131 + 7);
    TBytes header = good;
    header.resize(40); // a PNG header whose data never comes
    TBytes huge = good;
    huge[16] = 0x7F; // a width beyond any budget
    const std::string show =
        Show("pictures.show", {"cut.png", "noise.jpg", "huge.png", "missing.png", "photo.png"},
             {{"cut.png", header}, {"noise.jpg", garbage}, {"huge.png", huge}, {"photo.png", good}},
             true);
    const auto before = Files();
    TXScreen screen;
    const pid_t player = Start(show);
    // A picture that cannot be read is a card that stands in for it, as wide as the screen, with
    // the slide's background above and below it; the photo covers the screen. The slide shown
    // now, -1 for anything else.
    const auto shown = [&]() -> int {
        const TColor32 band = screen.PixelAt(160, 3);
        if (Near(band, KPhotoColour) && Near(screen.PixelAt(160, 120), KPhotoColour))
            return 4;
        for (int slide = 0; slide < 4; ++slide)
            if (Near(band, KBackgrounds[slide]) && Near(screen.PixelAt(10, 120), 0xFFFFFFFF) &&
                Near(screen.PixelAt(310, 120), 0xFFFFFFFF))
                return slide;
        return -1;
    };
    // Every slide composed and shown, and then the show starting over.
    std::set<int> seen;
    bool again = false;
    const bool played = TXScreen::WaitFor(
        [&] {
            const int slide = shown();
            again = again || (slide == 0 && seen.size() == 5);
            if (slide >= 0)
                seen.insert(slide);
            return again;
        },
        KPatience);
    std::string slides;
    for (const int slide : seen)
        slides += std::to_string(slide) + " ";
    ASSERT_TRUE(played) << "slides seen: " << slides << "\n" << Stderr();
    int status = 0;
    ASSERT_EQ(::waitpid(player, &status, WNOHANG), 0) << "the player ended\n" << Stderr();
    screen.TapKey("space");
    status = Wait(player, KPatience);
    const std::string log = Stderr();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << log;
    EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
    EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;
    EXPECT_EQ(log.find("message box"), std::string::npos) << log;
    EXPECT_EQ(LeftAfterWaiting([&] { return TempLeftovers(); }), std::vector<std::string>{});
    EXPECT_EQ(Files(), before);
}

} // namespace

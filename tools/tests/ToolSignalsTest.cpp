// The tools that run long, stopped by SIGTERM, SIGINT or SIGHUP while they write or build what
// they write: each ends by that signal, leaves nothing it made and keeps what was there before.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/imaging/pictures/PngWriter.h"
#include "core/util/process/ProgramRole.h"
#include "core/util/process/TerminationSignals.h"
#include "tests/TestSupport.h"
#include "tools/common/ToolCommon.h"
#include "tools/common/tests/ToolRun.h"

namespace {

namespace fs = std::filesystem;

// Every file and folder below Root: a folder as "/", a file as its size and, when small, a hash
// of its bytes (a large file is one the test made whole; its size tells it apart).
std::map<std::string, std::string> Tree(const std::string& Root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(Root)) {
        const std::string name = fs::relative(entry.path(), Root).string();
        if (entry.is_directory()) {
            tree[name] = "/";
            continue;
        }
        const auto size = entry.file_size();
        std::string look = std::to_string(size) + " bytes";
        if (size <= (1 << 20))
            if (auto content = ReadWholeFile(entry.path().string()))
                look += fmt::format(
                    ", hash {:x}",
                    std::hash<std::string_view>()(std::string_view(
                        reinterpret_cast<const char*>(content->data()), content->size())));
        tree[name] = look;
    }
    return tree;
}

// A name below Root that ends with Suffix.
bool AnyBelow(const std::string& Root, const std::string& Suffix) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(Root, error), end; !error && entry != end;
         entry.increment(error))
        if (entry->path().filename().string().ends_with(Suffix))
            return true;
    return false;
}

// A show of one slide with a large media file, to be built over an earlier build's OUT; the
// container's file is made beside OUT under a name of its own.
std::vector<std::string> MkShow(const TTestFolder& Folder) {
    const std::vector<uint8_t> project = OneSlideProject();
    EXPECT_FALSE(project.empty());
    const std::string media = Folder.Write("in/film.mp4", "");
    // Sparse: it costs no disk, yet copying it into the show takes a while.
    fs::resize_file(media, uintmax_t(768) << 20);
    Folder.Write("out/show", "an earlier build");
    return {MKSHOW_PROGRAM,
            "-o",
            Folder.Path() + "out/show",
            "--player",
            Folder.Write("in/player", "PLAYER " + ProgramRoleText("player")),
            "--renderer",
            Folder.Write("in/framefeeder", "RENDERER " + ProgramRoleText("renderer")),
            "--project",
            Folder.Write("in/project.xml", project),
            "--add",
            "film.mp4=" + media};
}

// Two large pictures and a mask of every grey level: a few hundred frames, each a while to write.
std::vector<std::string> TransitionFrames(const TTestFolder& Folder, const std::string& Out) {
    TBitmap32 from, to, mask;
    EXPECT_TRUE(from.SetSize(640, 480) && to.SetSize(640, 480) && mask.SetSize(256, 8));
    from.Clear(Color32(200, 30, 30));
    to.Clear(Color32(20, 40, 220));
    for (int32_t x = 0; x < 256; ++x)
        mask.FillRect({x, 0, x + 1, 8}, Gray32(uint8_t(255 - x)));
    fs::create_directories(Folder.Path() + "in");
    EXPECT_TRUE(WritePng(Folder.Path() + "in/from.png", from));
    EXPECT_TRUE(WritePng(Folder.Path() + "in/to.png", to));
    EXPECT_TRUE(WritePng(Folder.Path() + "in/mask.png", mask));
    return {TRANSITIONFRAMES_PROGRAM,
            "--from",
            Folder.Path() + "in/from.png",
            "--to",
            Folder.Path() + "in/to.png",
            "--width",
            "640",
            "--height",
            "480",
            "--effect",
            "mask",
            "--mask",
            Folder.Path() + "in/mask.png",
            "--out",
            Folder.Path() + Out};
}

// Tells when a file is read: the first read after the watch began, which the first call of
// Seen begins.
class TReadWatch {
  public:
    explicit TReadWatch(std::string Path) : FPath(std::move(Path)) {}
    ~TReadWatch() { ::close(FFd); }
    TReadWatch(const TReadWatch&) = delete;
    TReadWatch& operator=(const TReadWatch&) = delete;

    bool Seen() {
        if (FFd < 0) {
            FFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            EXPECT_GE(::inotify_add_watch(FFd, FPath.c_str(), IN_ACCESS), 0);
        }
        alignas(inotify_event) char events[4096];
        FSeen = FSeen || ::read(FFd, events, sizeof events) > 0;
        return FSeen;
    }

  private:
    std::string FPath;
    int FFd = -1;
    bool FSeen = false;
};

// A storyboard of thousands of slides, each showing a camera's photo: drawn whole, the slides'
// previews take many times the tests' patience. Nothing but a slide's preview reads the photo
// once the run has started, and each preview reads it anew: a read seen then is the board
// being built.
struct TLargeStoryboard {
    std::unique_ptr<TReadWatch> Photo;

    std::vector<std::string> Prepare(const TTestFolder& Folder) {
        std::string slides;
        for (int i = 0; i < 3000; ++i)
            slides += "<Slide><Name>s</Name><CountObjects>1</CountObjects><Object0><Type>2</Type>"
                      "<FileName>photo.png</FileName></Object0></Slide>";
        const std::string project =
            Folder.Write("in/project.xml",
                         "<?xml version=\"1.0\"?><LumivoProject>" + slides + "</LumivoProject>");
        TBitmap32 photo;
        EXPECT_TRUE(photo.SetSize(4000, 3000));
        photo.Clear(Color32(30, 120, 200));
        EXPECT_TRUE(WritePng(Folder.Path() + "in/photo.png", photo));
        Photo = std::make_unique<TReadWatch>(Folder.Path() + "in/photo.png");
        return {DRAWSTORYBOARD_PROGRAM,     project, "--width", "800", "--out",
                Folder.Path() + "board.png"};
    }
};

struct TSignalCase {
    const char* Name;
    int Signal;
    // Makes the inputs and what is there before the run; gives the command line.
    std::function<std::vector<std::string>(const TTestFolder&)> Prepare;
    // True once the run is at its long work: writing, or building what it writes.
    std::function<bool(const TTestFolder&)> Writing;
};

TEST(ToolSignals, AToolStoppedWhileItWritesEndsByTheSignalAndLeavesNothing) {
    const auto showBeingWritten = [](const TTestFolder& folder) {
        return fs::exists(folder.Path() + "out") &&
               std::distance(fs::directory_iterator(folder.Path() + "out"),
                             fs::directory_iterator()) > 1;
    };
    const auto framesIntoNewFolder = [](const TTestFolder& folder) {
        return TransitionFrames(folder, "new/frames");
    };
    const auto firstFrame = [](const std::string& out) {
        return [out](const TTestFolder& folder) {
            return fs::exists(folder.Path() + out + "/0000.png");
        };
    };
    const auto storyboard = std::make_shared<TLargeStoryboard>();
    const TSignalCase cases[] = {
        {"mkshow", SIGTERM, MkShow, showBeingWritten},
        {"mkshow", SIGINT, MkShow, showBeingWritten},
        {"mkshow", SIGHUP, MkShow, showBeingWritten},
        {"transitionframes into folders it makes", SIGTERM, framesIntoNewFolder,
         firstFrame("new/frames")},
        {"transitionframes into folders it makes", SIGINT, framesIntoNewFolder,
         firstFrame("new/frames")},
        {"transitionframes into folders it makes", SIGHUP, framesIntoNewFolder,
         firstFrame("new/frames")},
        {"transitionframes into a folder of the user's", SIGTERM,
         [](const TTestFolder& folder) {
             folder.Write("frames/notes.txt", "the user's");
             return TransitionFrames(folder, "frames");
         },
         firstFrame("frames")},
        {"mkdemoshow into a folder of the user's", SIGTERM,
         [](const TTestFolder& folder) {
             folder.Write("demo/project.xml", "the user's project");
             folder.Write("demo/photos/scene1.png", "the user's photo");
             return std::vector<std::string>{MKDEMOSHOW_PROGRAM, folder.Path() + "demo"};
         },
         [](const TTestFolder& folder) { return AnyBelow(folder.Path() + "demo", ".saving"); }},
        {"drawstoryboard drawing a long show's slides", SIGTERM,
         [storyboard](const TTestFolder& folder) { return storyboard->Prepare(folder); },
         [storyboard](const TTestFolder&) { return storyboard->Photo->Seen(); }},
    };
    for (const TSignalCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Name << ", signal " << c.Signal);
        TTestFolder folder, logs;
        const std::vector<std::string> args = c.Prepare(folder);
        const auto before = Tree(folder.Path());
        const std::string log = logs.Path() + "output.txt";
        const pid_t pid = StartToolProgram(args, log);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(WaitUntil([&] { return c.Writing(folder); }));
        const auto [status, output] = StopToolProgram(pid, c.Signal, log);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.Signal)
            << "status " << status << "\n"
            << output;
        EXPECT_EQ(Tree(folder.Path()), before) << output;
    }
}

// drawdesign, and drawstoryboard once it has built its board, write too briefly to be caught
// writing; the writer they share gives up once a signal has come, keeping the earlier picture
// and making no folder.
TEST(ToolSignals, NoPictureIsWrittenOnceASignalHasCome) {
    TTestFolder folder;
    const std::string earlier = folder.Write("earlier.png", "an earlier picture");
    TBitmap32 picture;
    ASSERT_TRUE(picture.SetSize(4, 4));
    picture.Clear(Color32(10, 20, 30));
    const auto before = Tree(folder.Path());
    const pid_t pid = ::fork();
    if (pid == 0) {
        CatchTerminationSignals();
        ::raise(SIGTERM);
        const bool wrote = WriteOutputPng(earlier, picture) ||
                           WriteOutputPng(folder.Path() + "new/picture.png", picture);
        ::_exit(wrote ? 1 : 0);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Tree(folder.Path()), before);
}

} // namespace

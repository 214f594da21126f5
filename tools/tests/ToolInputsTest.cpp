// What the tools read is never what they write, and never holds them: an output that is one of
// the run's inputs (by any name or link) and an input that is no regular file are refused at
// once, with one line, status 1 and the input as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/imaging/pictures/PngWriter.h"
#include "core/model/FileArchive.h"
#include "core/model/ImageObject.h"
#include "core/model/ShowBuilder.h"
#include "core/model/Slide.h"
#include "core/model/SlideShow.h"
#include "core/util/files/Stream.h"
#include "core/util/process/ProgramRole.h"
#include "core/util/text/Strings.h"
#include "platform/imageio/PictureEncoder.h"
#include "tests/TestSupport.h"
#include "tools/common/tests/ToolRun.h"

namespace {

namespace fs = std::filesystem;

// A picture's file in the format its name's extension says; a theme's mask is a JPEG whatever
// its name.
std::vector<uint8_t> PictureFile(const std::string& Name) {
    TBitmap32 picture;
    EXPECT_TRUE(picture.SetSize(16, 16));
    picture.Clear(Color32(40, 90, 160));
    const TPictureFormat format = Name.ends_with(".png") ? pfPng : pfJpeg;
    const TEncodeResult encoded = EncodePicture(picture, format, {});
    EXPECT_TRUE(encoded.Ok()) << Name;
    return encoded.Bytes;
}

// The photo-effect string of a vignette over the picture vign.jpg, with an overlay layer that
// shows logo.png.
const std::string KEffects =
    ReplaceAll(ReplaceAll("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Settings><Effects>"
                          "<TVignetteEffect><E>-1</E><F>vign.jpg</F></TVignetteEffect>"
                          "<TVideoWaterMarksAndTexts><Count>1</Count><Layer0><Type>3</Type>"
                          "<FileName>logo.png</FileName></Layer0></TVideoWaterMarksAndTexts>"
                          "</Effects></Settings>",
                          "<", "&#60;"),
               ">", "&#62;");

// A project beside the files it names, one of each kind: the kind, and the file's name.
const std::pair<const char*, const char*> KNamedFiles[] = {
    {"photo", "beach.jpg"},         {"background", "back.jpg"},
    {"theme frame", "frame.png"},   {"theme mask", "frame.mask"},
    {"texture", "tex.png"},         {"transition mask", "wipe.jpg"},
    {"effect picture", "vign.jpg"}, {"overlay picture", "logo.png"},
    {"music", "song.wav"},
};
const std::string KNamingProject =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LumivoProject>\n"
    "<Settings><ThemeName>frame.png</ThemeName></Settings>\n"
    "<MusicTrack><Type>3</Type><Duration>1000</Duration><FileName>song.wav</FileName>"
    "</MusicTrack>\n"
    "<Slide><Effect>46</Effect><EffectMask>1</EffectMask><MaskFileName>wipe.jpg</MaskFileName>"
    "<CountObjects>3</CountObjects>\n"
    "<Object0><Type>1</Type><FillStyle>2</FillStyle><PictureName>back.jpg</PictureName>"
    "</Object0>\n"
    "<Object1><Type>2</Type><FileName>beach.jpg</FileName><Effs><Def>0</Def><Eff>" +
    KEffects +
    "</Eff></Effs></Object1>\n"
    "<Object2><Type>4</Type><Text>Beach</Text><Bkgnd>2</Bkgnd><TextureName>tex.png</TextureName>"
    "</Object2>\n"
    "</Slide>\n</LumivoProject>\n";

// A refusal needs no more than the program's start; a run held by a pipe never ends by itself.
constexpr std::chrono::seconds KRefusalPatience{30};

// The inputs every case draws from: a show's parts, a project, a show container, two pictures
// and a design with its picture.
struct TInputs {
    TTestFolder Folder;
    std::string Player, Renderer, Project, Photo, Container, From, To, Design;
    // A project in a folder of its own that names a file of every kind (KNamedFiles).
    std::string NamingProject;
    TInputs() {
        const std::vector<uint8_t> project = OneSlideProject();
        EXPECT_FALSE(project.empty());
        Player = Folder.Write("player", "PLAYER " + ProgramRoleText("player"));
        Renderer = Folder.Write("framefeeder", "RENDERER " + ProgramRoleText("renderer"));
        Project = Folder.Write("project.xml", project);
        Photo = Folder.Write("beach.jpg", "\xFF\xD8\xFF\xE0 the only copy of a photo");
        TShowOptions options;
        options.OutPath = Folder.Path() + "show";
        options.PlayerPath = Player;
        options.RendererPath = Renderer;
        options.ProjectPath = Project;
        EXPECT_TRUE(BuildShow(options));
        Container = options.OutPath;
        TBitmap32 picture;
        EXPECT_TRUE(picture.SetSize(8, 8));
        picture.Clear(Color32(200, 30, 30));
        From = Folder.Path() + "from.png";
        To = Folder.Path() + "to.png";
        EXPECT_TRUE(WritePng(From, picture) && WritePng(To, picture));
        fs::copy(fs::path(EXAMPLE_DESIGN).parent_path(), Folder.Path() + "design");
        Design = Folder.Path() + "design/" + fs::path(EXAMPLE_DESIGN).filename().string();
        NamingProject = Folder.Write("named/project.xml", KNamingProject);
        for (const auto& [kind, name] : KNamedFiles)
            Folder.Write(std::string("named/") + name, PictureFile(name));
    }
    std::vector<std::string> MkShow(const std::string& Out, const std::string& Project) const {
        return {MKSHOW_PROGRAM, "-o",     Out,         "--player", Player,
                "--renderer",   Renderer, "--project", Project};
    }
};

std::string Quoted(const std::string& Name) {
    return fmt::format("{:?}", Name);
}

struct TEnded {
    bool Ended = false; // by itself, within the patience
    int Status = -1;
    std::string Output;
};

TEnded RunBounded(const std::vector<std::string>& Args, const std::string& Log) {
    TEnded run;
    const pid_t pid = StartToolProgram(Args, Log);
    int status = 0;
    run.Ended =
        WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, KRefusalPatience);
    if (!run.Ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (auto output = ReadWholeFile(Log))
        run.Output.assign(output->begin(), output->end());
    return run;
}

TEST(ToolInputs, AnOutputThatIsAnInputIsRefusedAndTheInputKept) {
    TInputs in;
    const std::string photoLink = in.Folder.Path() + "photo-link.jpg";
    ASSERT_EQ(::link(in.Photo.c_str(), photoLink.c_str()), 0);
    const std::string designLink = in.Folder.Path() + "card-link.png";
    fs::create_symlink(in.Design, designLink);
    // An earlier run's frames, one of which becomes the next run's input.
    const std::string frames = in.Folder.Path() + "frames";
    const TToolRun earlier =
        RunToolProgram({TRANSITIONFRAMES_PROGRAM, "--from", in.From, "--to", in.To, "--width", "8",
                        "--height", "8", "--every", "1000", "--out", frames},
                       in.Folder.Path() + "earlier.log");
    ASSERT_EQ(earlier.ExitCode, 0) << earlier.Output;
    const std::string frame = frames + "/0000.png";

    auto mkshowOverPhoto = in.MkShow(photoLink, in.Project);
    mkshowOverPhoto.insert(mkshowOverPhoto.end(), {"--add", "beach.jpg=" + in.Photo});
    struct TCase {
        std::vector<std::string> Args;
        std::string Input, Output, Tool;
    };
    std::vector<TCase> cases = {
        {in.MkShow(in.Project, in.Project), in.Project, in.Project, "mkshow"},
        {mkshowOverPhoto, in.Photo, photoLink, "mkshow"},
        {{DRAWSTORYBOARD_PROGRAM, in.Project, "--width", "300", "--out", in.Project},
         in.Project,
         in.Project,
         "drawstoryboard"},
        {{DRAWDESIGN_PROGRAM, in.Design, "--out", designLink}, in.Design, designLink, "drawdesign"},
        {{TRANSITIONFRAMES_PROGRAM, "--from", in.From, "--to", frame, "--width", "8", "--height",
          "8", "--out", frames},
         frame,
         frame,
         "transitionframes"},
        // The files a design or a project names count as much as those a run is given, whether
        // or not a show would carry them.
        {{DRAWDESIGN_PROGRAM, in.Design, "--out", in.Folder.Path() + "design/quarters.png"},
         in.Folder.Path() + "design/quarters.png",
         in.Folder.Path() + "design/quarters.png",
         "drawdesign"},
    };
    for (const auto& [kind, name] : KNamedFiles) {
        const std::string named = in.Folder.Path() + "named/" + name;
        cases.push_back(
            {{DRAWSTORYBOARD_PROGRAM, in.NamingProject, "--width", "300", "--out", named},
             named,
             named,
             "drawstoryboard"});
        auto mkshow = in.MkShow(named, in.NamingProject);
        mkshow.push_back("--allow-missing");
        cases.push_back({mkshow, named, named, "mkshow"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[0] + " " + c.Output);
        const auto before = ReadWholeFile(c.Input);
        ASSERT_TRUE(before);
        const TEnded run = RunBounded(c.Args, in.Folder.Path() + "run.log");
        EXPECT_TRUE(run.Ended);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Output, fmt::format("{}: the output {} is the same file as the input {}\n",
                                          c.Tool, Quoted(c.Output), Quoted(c.Input)));
        EXPECT_EQ(ReadWholeFile(c.Input).Value(), before.Value());
    }
}

// "." and a folder's own name alike: a folder is named as one before anything is read or written.
TEST(ToolInputs, AnOutputThatIsAFolderIsRefusedNamingIt) {
    TInputs in;
    const std::string folder = in.Folder.Path() + "shows";
    fs::create_directory(folder);
    const struct {
        std::vector<std::string> Args;
        std::string Output;
    } cases[] = {
        {in.MkShow(".", in.Project), "."},
        {in.MkShow(folder, in.Project), folder},
        {in.MkShow(folder + "/", in.Project), folder + "/"},
        {{DRAWSTORYBOARD_PROGRAM, in.Project, "--width", "300", "--out", "."}, "."},
        {{DRAWDESIGN_PROGRAM, in.Design, "--out", folder}, folder},
    };
    for (const auto& c : cases) {
        const std::string tool = fs::path(c.Args[0]).filename().string();
        SCOPED_TRACE(tool + " " + c.Output);
        const TEnded run = RunBounded(c.Args, in.Folder.Path() + "run.log");
        EXPECT_TRUE(run.Ended);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Output,
                  fmt::format("{}: cannot write {}: Is a directory\n", tool, Quoted(c.Output)));
        EXPECT_TRUE(fs::is_empty(folder));
    }
}

TEST(ToolInputs, APipeIsRefusedAtOnce) {
    TInputs in;
    const std::string pipe = in.Folder.Path() + "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A pipe with a writer too: its bytes would come and go, no file to pack or load.
    const std::string fed = in.Folder.Path() + "fed";
    ASSERT_EQ(::mkfifo(fed.c_str(), 0600), 0);
    const int writer = ::open(fed.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string out = in.Folder.Path() + "out";

    auto added = in.MkShow(out + ".show", in.Project);
    added.insert(added.end(), {"--add", "music/tune.wav=" + fed});
    auto lang = in.MkShow(out + ".show", in.Project);
    lang.insert(lang.end(), {"--lang", pipe});
    const struct {
        std::vector<std::string> Args;
        std::string Pipe;
    } cases[] = {
        {in.MkShow(out + ".show", pipe), pipe},
        {added, fed},
        {lang, pipe},
        {{FETCHSLIDES_PROGRAM, pipe, "--width", "64", "--out", out}, pipe},
        {{DRAWSTORYBOARD_PROGRAM, pipe, "--width", "300", "--out", out + ".png"}, pipe},
        {{DRAWSTORYBOARD_PROGRAM, fed, "--width", "300", "--out", out + ".png"}, fed},
        {{TRANSITIONFRAMES_PROGRAM, "--from", pipe, "--to", in.To, "--width", "8", "--height", "8",
          "--out", out},
         pipe},
        {{DRAWDESIGN_PROGRAM, pipe, "--out", out + ".png"}, pipe},
    };
    for (const auto& c : cases) {
        const std::string tool = fs::path(c.Args[0]).filename().string();
        SCOPED_TRACE(tool + " " + c.Pipe);
        const TEnded run = RunBounded(c.Args, in.Folder.Path() + "run.log");
        EXPECT_TRUE(run.Ended) << "still waiting on the pipe";
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Output,
                  fmt::format("{}: cannot read {}: is not a regular file\n", tool, Quoted(c.Pipe)));
        EXPECT_FALSE(fs::exists(out) || fs::exists(out + ".show") || fs::exists(out + ".png"));
    }
    ::close(writer);
}

// An output that is there and is no regular file (a device, a pipe) is named and refused before
// anything is written, and stays what it was; a tool that writes a folder refuses such a folder.
TEST(ToolInputs, AnOutputThatIsNoRegularFileIsRefusedNamingIt) {
    TInputs in;
    struct TNode {
        const char* What;
        std::function<bool(const std::string&)> Make;
        bool (*Is)(const struct stat&);
    };
    const bool root = ::geteuid() == 0;
    std::vector<TNode> nodes = {
        {"a named pipe", [](const std::string& Path) { return ::mkfifo(Path.c_str(), 0666) == 0; },
         [](const struct stat& St) { return S_ISFIFO(St.st_mode); }}};
    // What /dev/null is; only root may make one.
    if (root)
        nodes.push_back({"a device",
                         [](const std::string& Path) {
                             return ::mknod(Path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
                         },
                         [](const struct stat& St) { return S_ISCHR(St.st_mode); }});
    for (const TNode& node : nodes) {
        SCOPED_TRACE(node.What);
        const std::string folder = in.Folder.Path() + "out/";
        fs::create_directory(folder);
        const std::string out = folder + "node";
        const std::string demo = in.Folder.Path() + "demo";
        const struct {
            std::vector<std::string> Args;
            std::string Node, Refusal;
        } cases[] = {
            {in.MkShow(out, in.Project), out, "cannot write {}: is not a regular file"},
            {{DRAWSTORYBOARD_PROGRAM, in.Project, "--width", "300", "--out", out},
             out,
             "cannot write {}: is not a regular file"},
            {{DRAWDESIGN_PROGRAM, in.Design, "--out", out},
             out,
             "cannot write {}: is not a regular file"},
            {{MKDEMOSHOW_PROGRAM, demo, "1"},
             demo + "/mkshow.args",
             "cannot write {}: is not a regular file"},
            {{FETCHSLIDES_PROGRAM, in.Container, "--width", "64", "--out", out},
             out,
             "cannot make {}: a file of that name is in the way"},
            {{TRANSITIONFRAMES_PROGRAM, "--from", in.From, "--to", in.To, "--width", "8",
              "--height", "8", "--out", out},
             out,
             "cannot make {}: a file of that name is in the way"},
        };
        for (const auto& c : cases) {
            const std::string tool = fs::path(c.Args[0]).filename().string();
            SCOPED_TRACE(tool);
            fs::create_directory(demo);
            ASSERT_TRUE(node.Make(c.Node));
            const TEnded run = RunBounded(c.Args, in.Folder.Path() + "run.log");
            EXPECT_TRUE(run.Ended);
            EXPECT_EQ(run.Status, 1);
            EXPECT_EQ(run.Output,
                      fmt::format("{}: {}\n", tool,
                                  fmt::format(fmt::runtime(c.Refusal), Quoted(c.Node))));
            struct stat st {};
            EXPECT_TRUE(::lstat(c.Node.c_str(), &st) == 0 && node.Is(st));
            // Nothing beside it either, the run's folders and temporary files gone.
            const std::string holder = fs::path(c.Node).parent_path().string();
            EXPECT_EQ(std::distance(fs::directory_iterator(holder), fs::directory_iterator()), 1);
            fs::remove(c.Node);
            fs::remove_all(demo);
        }
    }
    if (!root)
        GTEST_SKIP() << "the devices were left out: only root may make one";
}

// A file a run replaces keeps its mode, a show made private too; a new one gets what the umask
// leaves of a program's mode (a show) or of a file's (a picture).
TEST(ToolInputs, AReplacedOutputKeepsItsModeAndANewOneFollowsTheUmask) {
    TInputs in;
    const mode_t umask = ::umask(022);
    const std::string show = in.Folder.Path() + "trip.show";
    const std::string card = in.Folder.Path() + "card.png";
    const struct {
        std::vector<std::string> Args;
        std::string Out;
        mode_t Made, Private;
    } cases[] = {
        {in.MkShow(show, in.Project), show, 0755, 0700},
        {{DRAWDESIGN_PROGRAM, in.Design, "--out", card}, card, 0644, 0600},
    };
    const auto mode = [](const std::string& Path) {
        struct stat st {};
        return ::stat(Path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Out);
        TEnded run = RunBounded(c.Args, in.Folder.Path() + "run.log");
        EXPECT_EQ(run.Status, 0) << run.Output;
        EXPECT_EQ(mode(c.Out), c.Made);
        ASSERT_EQ(::chmod(c.Out.c_str(), c.Private), 0);
        run = RunBounded(c.Args, in.Folder.Path() + "run.log");
        EXPECT_EQ(run.Status, 0) << run.Output;
        EXPECT_EQ(mode(c.Out), c.Private);
    }
    ::umask(umask);
}

namespace {

// The bytes this process has read so far, as the system counts them.
int64_t BytesRead(pid_t Pid) {
    // The system's own files tell no size: they are read to their end.
    std::ifstream io(fmt::format("/proc/{}/io", Pid));
    for (std::string name; io >> name;) {
        int64_t value = 0;
        io >> value;
        if (name == "rchar:")
            return value;
    }
    return 0;
}

bool HasOpen(pid_t Pid, const std::string& Path) {
    std::error_code error;
    for (fs::directory_iterator fd(fmt::format("/proc/{}/fd", Pid), error), end;
         !error && fd != end; fd.increment(error))
        if (fs::read_symlink(fd->path(), error) == Path)
            return true;
    return false;
}

} // namespace

// Another user who may write an input's folder renames a named pipe onto the input once mkshow
// has checked it: mkshow reads what it checked, neither waiting on the pipe nor taking the new
// name for something else, and packs the photo as it was.
TEST(ToolInputs, AnInputRenamedToAPipeAfterTheCheckIsReadAsChecked) {
    TInputs in;
    // Programs large enough that reading them tells the check is over, and a project whose load
    // leaves time to rename the photo before mkshow reads it.
    const std::string bulk(size_t(16) << 20, 'x');
    const std::string player =
        in.Folder.Write("big-player", "PLAYER " + ProgramRoleText("player") + bulk);
    const std::string renderer =
        in.Folder.Write("big-renderer", "RENDERER " + ProgramRoleText("renderer") + bulk);
    TSlideShow show;
    for (int i = 0; i < 5000; ++i) {
        auto slide = std::make_unique<TSlide>(&show);
        slide->SetEffectIndex(0);
        slide->EffectMask = -1;
        if (i == 0) {
            auto photo = std::make_unique<TImageObject>();
            photo->FileName = "beach.jpg";
            slide->AddObject(std::move(photo));
        }
        show.AddSlide(std::move(slide), false);
    }
    TMemoryStream text;
    ASSERT_TRUE(show.SaveToStream(text, "", smxFileProject));
    const std::string project = in.Folder.Write("large.xml", text.Bytes());
    const std::string pipe = in.Folder.Path() + "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto before = ReadWholeFile(in.Photo);
    ASSERT_TRUE(before);

    const std::string out = in.Folder.Path() + "trip.show";
    const std::string log = in.Folder.Path() + "run.log";
    const pid_t pid =
        StartToolProgram({MKSHOW_PROGRAM, "-o", out, "--player", player, "--renderer", renderer,
                          "--project", project, "--add", "beach.jpg=" + in.Photo},
                         log);
    ASSERT_GT(pid, 0);
    const int64_t programs = int64_t(2 * bulk.size());
    ASSERT_TRUE(WaitUntil([&] { return HasOpen(pid, project) && BytesRead(pid) >= programs; }));
    ASSERT_EQ(::rename(pipe.c_str(), in.Photo.c_str()), 0);
    int status = 0;
    const bool ended = WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        // Held by the pipe: a termination signal must still end it.
        const TToolStop stop = StopToolProgram(pid, SIGTERM, log);
        EXPECT_TRUE(WIFSIGNALED(stop.Status) && WTERMSIG(stop.Status) == SIGTERM)
            << "SIGTERM did not end mkshow waiting on the pipe";
        FAIL() << "mkshow waited on the pipe put in the photo's place: " << stop.Output;
    }
    auto output = ReadWholeFile(log);
    const std::string said = output ? std::string(output->begin(), output->end()) : "";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    EXPECT_NE(said.find(fmt::format("5000 slides and 0 tracks packed into {}", Quoted(out))),
              std::string::npos)
        << said;
    TFileArchive archive;
    ASSERT_TRUE(archive.LoadFromFile(out));
    TMemoryStream packed;
    ASSERT_TRUE(archive.GetFileToStream("beach.jpg", packed));
    EXPECT_EQ(packed.Bytes(), before.Value());
}

} // namespace

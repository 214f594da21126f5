// What the tools read is never what they write, and never holds them: an output that is one of
// the run's inputs (by any name or link) and an input that is no regular file are refused at
// once, with one line, status 1 and the input as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/imaging/pictures/PngWriter.h"
#include "core/model/ShowBuilder.h"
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
    const struct {
        std::vector<std::string> Args;
        std::string Input, Output, Tool;
    } cases[] = {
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
    };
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

// The files a project or a design names are the user's as much as the files a run is given: a
// drawing or a show is never written over one of them, whatever kind it is and whether or not
// the show would carry it.
TEST(ToolInputs, AnOutputThatIsAFileTheInputNamesIsRefusedAndTheFileKept) {
    TInputs in;
    struct TCase {
        std::vector<std::string> Args;
        std::string Named, Tool;
    };
    std::vector<TCase> cases = {
        {{DRAWDESIGN_PROGRAM, in.Design, "--out", in.Folder.Path() + "design/quarters.png"},
         in.Folder.Path() + "design/quarters.png",
         "drawdesign"}};
    for (const auto& [kind, name] : KNamedFiles) {
        const std::string named = in.Folder.Path() + "named/" + name;
        cases.push_back(
            {{DRAWSTORYBOARD_PROGRAM, in.NamingProject, "--width", "300", "--out", named},
             named,
             "drawstoryboard"});
        auto mkshow = in.MkShow(named, in.NamingProject);
        mkshow.push_back("--allow-missing");
        cases.push_back({mkshow, named, "mkshow"});
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Tool + " over " + c.Named);
        const auto before = ReadWholeFile(c.Named);
        ASSERT_TRUE(before);
        const TEnded run = RunBounded(c.Args, in.Folder.Path() + "run.log");
        EXPECT_TRUE(run.Ended);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Output, fmt::format("{}: the output {} is the same file as the input {}\n",
                                          c.Tool, Quoted(c.Named), Quoted(c.Named)));
        EXPECT_EQ(ReadWholeFile(c.Named).Value(), before.Value());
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

} // namespace

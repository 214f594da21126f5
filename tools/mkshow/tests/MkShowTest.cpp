/*
 * Tests mkshow, both through its functions and as a whole program. TShowFixture writes a small
 * working show (two program files, a language file, a picture, a WAV track and a project naming
 * them) into a test folder, and keeps the options that build it; each case changes those options
 * or files and then builds. Args turns the options back into a command line, so a whole run
 * exercises argument parsing, the input checks, the warnings and the container writer together.
 * RunMkShow keeps standard output and standard error apart, so the summary and the warnings are
 * compared separately. The later tests check three more things: that entity warnings agree with
 * what the project loader keeps; that the demo and README projects pack without a warning; and
 * that a separate Python reader finds the same entries as TFileArchive.
 */
#include "tools/mkshow/MkShow.h"

#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <regex>
#include <sstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/model/FileArchive.h"
#include "core/model/ImageObject.h"
#include "core/model/PhotoEffectFlags.h"
#include "core/model/Slide.h"
#include "core/model/SlideShow.h"
#include "core/model/SoundObject.h"
#include "core/model/TextObject.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"
#include "core/util/process/ProgramRole.h"
#include "core/util/text/Strings.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "tests/TestSupport.h"
#include "tools/common/ToolCommon.h"
#include "tools/common/tests/ToolRun.h"
#include "tools/mkshow/ShowWarnings.h"

namespace {

// The player's bytes are a plain prefix followed by the text ProgramRoleText gives for the player
// role. The container test expects the output's first 14 bytes to be this prefix, and the first
// archive entry to start KPlayer.size() bytes in.
const std::string KPlayer = "PLAYER-PROGRAM " + ProgramRoleText("player");
// The renderer carries the renderer's role text. Swapping the two paths is therefore reported as
// swapped, and giving the player as the renderer is refused.
const std::string KRenderer = "RENDERER " + ProgramRoleText("renderer");
// A [Captions] section is what the check looks for in a language file; a file without it (or
// without [VERSION300]) is refused.
const std::string KLanguage = "[Captions]\nCAPTION_LABEL_CAPTION1=Slide\n";
// A grey picture of one pixel, in a format the player decodes whatever the file's name says.
const std::string KPicture = std::string("P6 1 1 255\n\x80\x80\x80", 14);
// The fixture's track gets this Duration, and its WAV is exactly this long. The audio engine's
// length then matches within KDurationSlackMs, so a good show draws no Duration warning.
constexpr int KTrackMs = 1000;

// Several scans claiming 22000 x 22000: they would keep nearly a gigabyte that a few hundred bytes
// never fill.
TFileBytes ForgedJpeg() {
    return JpegClaiming(22000, 22000, jcGrey, true);
}

// A WAV file of ms milliseconds of silence: 8000 Hz, mono, 16 bits.
std::string WavOf(int ms) {
    // At 8000 samples a second of two bytes each, every millisecond takes 16 bytes, so 1000 ms
    // gives 16000 bytes of samples.
    const uint32_t data = uint32_t(ms) * 16;
    std::string wav = "RIFF";
    // Appends value in little-endian order over the given number of bytes. For example, put(16000,
    // 4) appends 0x80, 0x3E, 0, 0.
    const auto put = [&wav](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav += char(value >> (8 * i) & 0xFF);
    };
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the fmt chunk and
    // 8 of the data header make 36, plus the samples.
    put(36 + data, 4);
    wav += "WAVEfmt ";
    // The fmt chunk, in order: chunk size 16, format 1 (PCM), one channel, 8000 Hz, 16000 bytes a
    // second, 2-byte blocks, 16 bits a sample.
    for (const auto& [value, bytes] :
         {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {8000u, 4}, {16000u, 4}, {2u, 2}, {16u, 2}})
        put(value, bytes);
    wav += "data";
    put(data, 4);
    // All-zero 16-bit samples, so the track is silence of the given length.
    return wav + std::string(data, '\0');
}

// A project of one slide that shows the picture, with a music track, both named as on the
// machine that made it; trackFile is a file that exists here.
std::vector<uint8_t> ProjectUsing(const std::string& picture, const std::string& track,
                                  const std::string& trackFile) {
    TSlideShow show;
    auto slide = std::make_unique<TSlide>(&show);
    slide->SetEffectIndex(0); // not the mask transition, which would use a mask file
    slide->EffectMask = -1;
    auto image = std::make_unique<TImageObject>();
    image->FileName = picture;
    slide->AddObject(std::move(image));
    show.AddSlide(std::move(slide), false);
    // The track is added from trackFile, a file present in the test folder, with KTrackMs as its
    // length and cut.
    const TSoundParams music{trackFile, KTrackMs, 0, KTrackMs};
    EXPECT_EQ(show.AddTrack(&music), 0);
    // Renamed once added, so the saved project records the Windows-style name, which is the stored
    // name the fixture's --add pair must match.
    show.GetTrack(0)->Params.FileName = track;
    TMemoryStream text;
    // Saved as a project in memory; the fixture writes these bytes as Show.xml.
    EXPECT_TRUE(show.SaveToStream(text, "", smxFileProject));
    return text.Bytes();
}

// The files of a small show and the options that build it.
struct TShowFixture {
    TTestFolder Folder;
    TShowOptions Options;
    // Writes every input under the test folder; Folder.Write gives back the path it wrote, which
    // becomes the option's value.
    TShowFixture() {
        Options.PlayerPath = Folder.Write("bin/player", KPlayer);
        Options.RendererPath = Folder.Write("bin/FrameFeeder", KRenderer);
        Options.LangPath = Folder.Write("lang/Russian.ini", KLanguage);
        // Mixed-case stored names with Cyrillic letters. The archive keeps them lower-cased, as
        // the container test expects.
        Options.Extra = {{"C:\\Фото\\Лето.JPG", Folder.Write("media/summer.jpg", KPicture)},
                         {"Music\\Empty.MP3", Folder.Write("media/empty.mp3", WavOf(KTrackMs))}};
        // Written after Extra, because the project's track is built from the WAV's path in
        // Extra[1].
        Options.ProjectPath =
            Folder.Write("show/Show.xml", ProjectUsing("C:\\Фото\\Лето.JPG", "Music\\Empty.MP3",
                                                       Options.Extra[1].second));
        Options.OutPath = Out();
        // The output's folder exists from the start. The failure cases list it afterwards to show
        // that no temporary file was left beside the output.
        std::filesystem::create_directories(Folder.Path() + "out");
    }
    std::string Out() const { return Folder.Path() + "out/show"; }
    // Rebuilt from Options on each call, so a spoiled option reaches the child run as arguments.
    // For example, an empty stored name becomes "--add =path" and exits with status 2, and OutPath
    // "--player" makes "-o --player", refused as "-o needs a value".
    std::vector<std::string> Args() const {
        std::vector<std::string> args = {
            MKSHOW_PROGRAM,      "-o",         Options.OutPath,      "--player",
            Options.PlayerPath,  "--renderer", Options.RendererPath, "--project",
            Options.ProjectPath, "--lang",     Options.LangPath};
        // Each pair becomes "--add STORED=SOURCE". The parser splits at the first '=' only, so
        // "b=c=d" reads as stored "b" and source "c=d".
        for (const auto& [stored, source] : Options.Extra)
            args.insert(args.end(), {"--add", stored + "=" + source});
        if (Options.AllowMissing)
            args.push_back("--allow-missing");
        return args;
    }
};

// Reads one archive entry by name, failing the test when it is absent. The container test looks
// entries up in a case other than the stored one ("FrameFeeder", "Russian.INI"), and they are
// still found.
std::vector<uint8_t> Entry(const TFileArchive& archive, const std::string& name) {
    TMemoryStream dest;
    EXPECT_TRUE(archive.GetFileToStream(name, dest)) << name;
    return dest.Bytes();
}

// A project as a person writes it: UTF-8 text, one slide per element of slides, each a photo
// with the transition and the caption given.
struct TSlideText {
    // The slide's transition number, written as text into <Effect>.
    std::string Effect;
    std::string Photo;
    std::string Caption = "Beach";
};
// Builds a project with a UTF-8 declaration but no byte-order mark; settings goes inside
// <Settings>. Each slide has two objects: object 0, with a FileName, loads as an image, and object
// 1, with a Text, loads as a caption, which is how the entity test reads them back.
std::string ProjectText(const std::vector<TSlideText>& slides, const std::string& settings = "") {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LumivoProject>\n"
                       "  <Settings>" +
                       settings + "</Settings>\n";
    for (const TSlideText& slide : slides)
        text += "  <Slide>\n    <Effect>" + slide.Effect +
                "</Effect>\n    <CountObjects>2</CountObjects>\n"
                "    <Object0><Type>2</Type><FileName>" +
                slide.Photo +
                "</FileName></Object0>\n"
                "    <Object1><Type>4</Type><Text>" +
                slide.Caption + "</Text></Object1>\n  </Slide>\n";
    return text + "</LumivoProject>\n";
}

// The fixture's show made from the project text, with the photos it names added (and one more).
void UseProjectText(TShowFixture& show, const std::string& text,
                    const std::vector<std::string>& photos) {
    // Overwrites Show.xml at the fixture's ProjectPath, so the options still point to the new
    // text.
    show.Folder.Write("show/Show.xml", text);
    // Drops the fixture's picture and track. These projects have no <MusicTrack>, which is why
    // their summaries count 0 tracks.
    show.Options.Extra.clear();
    // Each photo is written under media/ with its stored name as the file name. A backslash in a
    // name is an ordinary character in a POSIX file name.
    for (const std::string& photo : photos)
        show.Options.Extra.push_back({photo, show.Folder.Write("media/" + photo, KPicture)});
}

// The fixture's show made from a project of one photo and these MusicTrack elements, with the
// files added that files names: a second of sound each unless given.
void UseTracks(TShowFixture& show, const std::string& tracks,
               const std::vector<std::pair<std::string, std::string>>& files) {
    // One photo with transition 0; its track elements are inserted next.
    std::string text = ProjectText({{"0", "a.jpg"}});
    // 12 is the length of "</Settings>\n", so the tracks go right after the settings and before
    // the first slide.
    text.insert(text.find("</Settings>\n") + 12, tracks);
    UseProjectText(show, text, {"a.jpg"});
    // The music files are added after the photo and take their contents from files.
    for (const auto& [name, content] : files)
        show.Options.Extra.push_back({name, show.Folder.Write("media/" + name, content)});
}

// The project text of one photo, a.jpg, with a vignette over the picture vignette names and the
// old photo's scratches from oldPhoto (one character: a stock picture of the program's own).
std::string ProjectWithPhotoEffects(const std::string& vignette, const std::string& oldPhoto) {
    // The photo-effect settings document, holding a vignette that names a picture and an old-photo
    // effect.
    const std::string effects =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Settings><Effects><TVignetteEffect><E>-1</E>"
        "<F>" +
        vignette + "</F></TVignetteEffect><TOldPhotoEffect><E>-1</E><F>" + oldPhoto +
        "</F></TOldPhotoEffect></Effects></Settings>";
    std::string text = ProjectText({{"0", "a.jpg"}});
    // Inserted before </Object0> with every angle bracket written as &#60; or &#62;. The markup
    // scan lets these two through inside <Eff>, so they draw no entity warning.
    text.insert(text.find("</Object0>"),
                "<Effs><Def>0</Def><Eff>" +
                    ReplaceAll(ReplaceAll(effects, "<", "&#60;"), ">", "&#62;") + "</Eff></Effs>");
    return text;
}

// One <MusicTrack> of type 3. elements come before <FileName>, so a case can give Duration,
// CutBegin and CutEnd or leave them out.
std::string Track(const std::string& elements, const std::string& file) {
    return "<MusicTrack><Type>3</Type>" + elements + "<FileName>" + file +
           "</FileName></MusicTrack>\n";
}

struct TMkShowRun {
    // Stays -1 unless the run returns a status.
    int Status = -1;
    std::string Out; // standard output
    std::string Err; // standard error
};

TMkShowRun RunMkShow(const TShowFixture& show) {
    const std::string err = show.Folder.Path() + "run.err";
    std::vector<std::string> args = {"sh", "-c", "err=$1; shift; exec \"$@\" 2>\"$err\"", "sh",
                                     err};
    const std::vector<std::string> mkshow = show.Args();
    args.insert(args.end(), mkshow.begin(), mkshow.end());
    const TToolRun run = RunToolProgram(args, show.Folder.Path() + "run.out");
    auto bytes = ReadWholeFile(err);
    // When run.err was never written, the run counts as having said nothing on standard error.
    return {run.ExitCode, run.Output, bytes ? std::string(bytes->begin(), bytes->end()) : ""};
}

} // namespace

TEST(MkShow, ArgumentsAreReadOrRefusedWithAReason) {
    // Lang is left out because it is optional; the repeated --add shows that pairs are kept in
    // order.
    const std::vector<std::string> good = {"-o",         "out", "--player",  "p",
                                           "--renderer", "r",   "--project", "x.xml",
                                           "--add",      "A=a", "--add",     "b=c=d"};
    auto options = ParseShowArguments(good);
    ASSERT_TRUE(options) << options.Error();
    EXPECT_EQ(options->OutPath, "out");
    EXPECT_EQ(options->LangPath, "");
    const std::vector<std::pair<std::string, std::string>> extra = {{"A", "a"}, {"b", "c=d"}};
    EXPECT_EQ(options->Extra, extra);

    // In order: nothing at all, no --project, --project without a value, an empty value, an
    // unknown option, -o given twice, an --add without '=', an empty stored name, and an empty
    // source file.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"-o", "out", "--player", "p", "--renderer", "r"},                  // no project
        {"-o", "out", "--player", "p", "--renderer", "r", "--project"},     // no value
        {"-o", "out", "--player", "p", "--renderer", "r", "--project", ""}, // empty value
        {"-o", "out", "--player", "p", "--renderer", "r", "--project", "x", "--x", "1"},
        {"-o", "out", "-o", "out2", "--player", "p", "--renderer", "r", "--project", "x"},
        {"-o", "out", "--player", "p", "--renderer", "r", "--project", "x", "--add", "name"},
        {"-o", "out", "--player", "p", "--renderer", "r", "--project", "x", "--add", "=file"},
        {"-o", "out", "--player", "p", "--renderer", "r", "--project", "x", "--add", "name="},
    };
    for (const auto& args : bad) {
        auto refused = ParseShowArguments(args);
        ASSERT_FALSE(refused) << ::testing::PrintToString(args);
        EXPECT_FALSE(refused.Error().empty());
    }
}

TEST(MkShow, ContainerHoldsProgramThenEntriesInTheirPlaces) {
    TShowFixture show;
    // With umask 027 the program's mode 0777 becomes 0750. The old mask is put back at once, so
    // other tests are not affected.
    const mode_t umask = ::umask(027);
    const TStatus built = BuildShow(show.Options);
    ::umask(umask);
    ASSERT_TRUE(built) << built.Error();
    struct stat st {};
    ASSERT_EQ(::stat(show.Out().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    auto bytes = ReadWholeFile(show.Out());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 14), "PLAYER-PROGRAM");

    TFileArchive archive;
    ASSERT_TRUE(archive.LoadFromFile(show.Out()));
    // The expected order: the project, the renderer under its file's base name lower-cased, the
    // empty entry, the language file, then the added files in the order given.
    const std::vector<std::string> names = {
        "project.xml", "framefeeder", "", "russian.ini", "c:\\фото\\лето.jpg", "music\\empty.mp3"};
    ASSERT_EQ(archive.Files(), names);
    // The archive's first entry begins right after the player's bytes.
    EXPECT_EQ(archive.Positions()[0].Start, int64_t(KPlayer.size()));
    EXPECT_EQ(Entry(archive, "project.xml"), ReadWholeFile(show.Options.ProjectPath).Value());
    EXPECT_EQ(Entry(archive, "FrameFeeder"), Bytes(KRenderer));
    EXPECT_EQ(Entry(archive, ""), Bytes(""));
    EXPECT_EQ(Entry(archive, "Russian.INI"), Bytes(KLanguage));
    EXPECT_EQ(Entry(archive, "C:\\ФОТО\\ЛЕТО.jpg"), Bytes(KPicture));
    EXPECT_EQ(Entry(archive, "music\\empty.mp3"), Bytes(WavOf(KTrackMs)));

    // Without a language file the added files follow the empty entry directly. Built through a
    // link, the show replaces the file the link leads to.
    show.Options.LangPath.clear();
    const std::string link = show.Folder.Path() + "link.show";
    ASSERT_EQ(::symlink(show.Out().c_str(), link.c_str()), 0);
    show.Options.OutPath = link;
    // Built through the link; the link itself must remain, and the rebuilt archive is read from
    // the file it leads to.
    ASSERT_TRUE(BuildShow(show.Options));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    ASSERT_TRUE(archive.LoadFromFile(show.Out()));
    ASSERT_EQ(archive.Files().size(), 5u);
    EXPECT_EQ(archive.Files()[3], "c:\\фото\\лето.jpg");
}

// What every run says: a failure one line on standard error, a non-zero status and no show; a
// show built its warnings on standard error and what it holds on standard output.
TEST(MkShow, EachRunSaysWhatItPackedOrWhyNot) {
    // One whole run: how the fixture is spoiled, the exit status expected, and the messages and
    // summary expected.
    struct Case {
        const char* what;
        std::function<void(TShowFixture&)> spoil;
        int status;
        // A failure: how standard error starts after "mkshow: ". A show built: its warnings,
        // each a line after "mkshow: warning: ".
        std::vector<std::string> messages;
        std::string summary = ""; // a show built: standard output, without the OUT it names
    };
    const auto swap = [](TShowFixture& s) {
        std::swap(s.Options.PlayerPath, s.Options.RendererPath);
    };
    // Status 0 means built with only warnings, 1 means refused by a check or by writing, and 2
    // means refused by the argument parser.
    const Case cases[] = {
        {"a show as it should be", [](TShowFixture&) {}, 0, {}, "1 slide and 1 track"},
        {"an added file the project never uses",
         [](TShowFixture& s) {
             // Its contents are no picture, but it is never used, so the unused-file warning is
             // the only one; PlaybackWarnings skips files the project does not use.
             s.Options.Extra.push_back({"Photos\\Spare.JPG", s.Folder.Write("spare.jpg", "JPEG")});
         },
         0,
         {"\"Photos\\\\Spare.JPG\" was added, but the project never uses it"},
         "1 slide and 1 track"},
        {"a mistyped closing tag takes the slides after it",
         [](TShowFixture& s) {
             // Misspelling </Object0> leaves <Object0> open, and the slides of b.jpg and c.jpg end
             // up inside it. The show loads one slide, and two files go unused.
             std::string text = ProjectText({{"0", "a.jpg"}, {"0", "b.jpg"}, {"0", "c.jpg"}});
             text.replace(text.find("</Object0>"), 10, "</Objekt0>");
             UseProjectText(s, text, {"a.jpg", "b.jpg", "c.jpg"});
         },
         0,
         {"\"b.jpg\" was added, but the project never uses it",
          "\"c.jpg\" was added, but the project never uses it"},
         "1 slide and 0 tracks"},
        {"UTF-8 beyond ASCII without a byte-order mark",
         [](TShowFixture& s) {
             // A Cyrillic caption in UTF-8 without a mark draws the code-page warning, with a sed
             // line that adds the mark.
             UseProjectText(s, ProjectText({{"0", "a.jpg", "Пляж"}}), {"a.jpg"});
         },
         0,
         {"{project?} is UTF-8 without a byte-order mark, so the player reads it in the Windows "
          "Cyrillic code page and every letter beyond ASCII comes out garbled; add the mark: "
          "sed -i '1s/^\\(\\xEF\\xBB\\xBF\\)*/\\xEF\\xBB\\xBF/' {project?}"},
         "1 slide and 0 tracks"},
        {"UTF-8 whose first letter beyond ASCII straddles the first megabyte",
         [](TShowFixture& s) {
             // Filling with 'x' up to (1<<20)-1-at characters puts the first Cyrillic letter's
             // first byte at offset 1048575 and its second at 1048576, on both sides of the first
             // megabyte.
             std::string text = ProjectText({{"0", "a.jpg", "CAPTION"}});
             const size_t at = text.find("CAPTION");
             text.replace(at, 7, std::string((size_t{1} << 20) - 1 - at, 'x') + "Пляж");
             UseProjectText(s, text, {"a.jpg"});
         },
         0,
         {"{project?} is UTF-8 without a byte-order mark, so the player reads it in the Windows "
          "Cyrillic code page and every letter beyond ASCII comes out garbled; add the mark: "
          "sed -i '1s/^\\(\\xEF\\xBB\\xBF\\)*/\\xEF\\xBB\\xBF/' {project?}"},
         "1 slide and 0 tracks"},
        {"UTF-8 beyond ASCII with its byte-order mark",
         [](TShowFixture& s) {
             // With the mark in front the same text draws no warning.
             UseProjectText(s, "\xEF\xBB\xBF" + ProjectText({{"0", "a.jpg", "Пляж"}}), {"a.jpg"});
         },
         0,
         {},
         "1 slide and 0 tracks"},
        {"Windows Cyrillic text without a byte-order mark",
         [](TShowFixture& s) {
             // Text in the player's code page, without a mark, is how the player reads projects,
             // so it draws no warning.
             UseProjectText(s, ProjectText({{"0", "a.jpg", "\xCF\xEB\xFF\xE6"}}), {"a.jpg"});
         },
         0,
         {},
         "1 slide and 0 tracks"},
        {"transitions outside the catalogue",
         [](TShowFixture& s) {
             // The catalogue is 0 to 46. -1 and 46 pass, while 47 and -2 are warned of as slides 3
             // and 4.
             UseProjectText(
                 s,
                 ProjectText({{"-1", "a.jpg"}, {"46", "a.jpg"}, {"47", "a.jpg"}, {"-2", "a.jpg"}}),
                 {"a.jpg"});
         },
         0,
         {"slide 3 has the transition 47, which is not in the catalogue (0 to 46): the show picks "
          "one at random each time it leaves the slide",
          "slide 4 has the transition -2, which is not in the catalogue (0 to 46): the show picks "
          "one at random each time it leaves the slide"},
         "4 slides and 0 tracks"},
        {"a comment, an attribute, a processing instruction and an entity",
         [](TShowFixture& s) {
             // One project with four findings: &amp; in a caption, a comment before the second
             // slide, an attribute on that slide's caption, and a processing instruction before
             // the last slide. The comment takes in the slides after it, so b.jpg and c.jpg go
             // unused.
             std::string text =
                 ProjectText({{"0", "a.jpg", "Fish &amp; chips"}, {"0", "b.jpg"}, {"0", "c.jpg"}});
             text.insert(text.find("  <Slide>", text.find("</Slide>")), "  <!-- b -->\n");
             text.replace(text.find("<Object1>", text.find("<!--")), 9, "<Object1 id=\"x\">");
             text.insert(text.rfind("  <Slide>"), "<?render fast?>\n");
             UseProjectText(s, text, {"a.jpg", "b.jpg", "c.jpg"});
         },
         0,
         {"{project?} line 8: the entity &amp; in <Text> stays as written: the project reader "
          "decodes only &lt; and &gt;",
          "{project?} line 10: the comment <!-- b --> in <LumivoProject> is read as an element "
          "named by the whole tag, which takes in everything after it",
          "{project?} line 15: <Object1 id=\"x\"> in <Slide> has an attribute, so it is read as an "
          "element named by the whole tag, which takes in everything after it",
          "{project?} line 17: the processing instruction <?render fast?> in <LumivoProject> is "
          "read as an element named by the whole tag, which takes in everything after it",
          "\"b.jpg\" was added, but the project never uses it",
          "\"c.jpg\" was added, but the project never uses it"},
         "1 slide and 0 tracks"},
        {"an empty-element tag takes the rest of the project",
         [](TShowFixture& s) {
             std::string text = ProjectText({{"0", "a.jpg"}, {"0", "b.jpg"}});
             // <Name/> goes before the first slide's <Effect>. It takes in that slide's picture as
             // well, so both added photos go unused and the slide still counts as one.
             text.insert(text.find("<Effect>"), "<Name/>\n    ");
             UseProjectText(s, text, {"a.jpg", "b.jpg"});
         },
         0,
         {"{project?} line 5: the empty-element tag <Name/> in <Slide> is read as an element "
          "named by the whole tag, which takes in everything after it",
          "\"a.jpg\" was added, but the project never uses it",
          "\"b.jpg\" was added, but the project never uses it"},
         "1 slide and 0 tracks"},
        {"the picture a photo effect overlays, added",
         [](TShowFixture& s) {
             // The vignette names an added picture, and the old-photo effect a one-character stock
             // picture, so nothing is missing.
             UseProjectText(s, ProjectWithPhotoEffects("frames\\vign.jpg", "3"),
                            {"a.jpg", "frames\\vign.jpg"});
         },
         0,
         {},
         "1 slide and 0 tracks"},
        {"the pictures photo effects overlay, not added",
         [](TShowFixture& s) {
             // Neither overlay picture is added, and without --allow-missing the run fails naming
             // both.
             UseProjectText(s, ProjectWithPhotoEffects("vign.jpg", "old.jpg"), {"a.jpg"});
         },
         1,
         {"{project?} uses files not added with --add: \"vign.jpg\" and \"old.jpg\" "
          "(--allow-missing builds the show without them)\n"}},
        {"a name beyond ASCII in UTF-8 without a byte-order mark",
         [](TShowFixture& s) {
             // The name read as UTF-8 was added, but the player reads the project in the Windows
             // Cyrillic code page and so looks for a different name. This is refused as a missing
             // file.
             UseProjectText(s, ProjectText({{"0", "café.png"}}), {"café.png"});
         },
         1,
         {"{project?} names \"café.png\" (added), but it is UTF-8 without a byte-order mark, so "
          "the player reads that name in the Windows Cyrillic code page as \"cafГ©.png\", which "
          "was not added; add the mark: sed -i '1s/^\\(\\xEF\\xBB\\xBF\\)*/\\xEF\\xBB\\xBF/' "
          "{project?}\n"}},
        {"a name beyond ASCII in UTF-8 without a byte-order mark, built without it",
         [](TShowFixture& s) {
             // With --allow-missing the same show builds, with the code-page warning and the
             // missing-name warning.
             UseProjectText(s, ProjectText({{"0", "café.png"}}), {"café.png"});
             s.Options.AllowMissing = true;
         },
         0,
         {"{project?} is UTF-8 without a byte-order mark, so the player reads it in the Windows "
          "Cyrillic code page and every letter beyond ASCII comes out garbled; add the mark: "
          "sed -i '1s/^\\(\\xEF\\xBB\\xBF\\)*/\\xEF\\xBB\\xBF/' {project?}",
          "the project uses \"cafГ©.png\", which was not added: the show plays without it; "
          "\"café.png\" was added, the name the project gives read as UTF-8, which it is without "
          "a byte-order mark (add the mark as said above)"},
         "1 slide and 0 tracks"},
        {"a line break in a name the project uses",
         [](TShowFixture& s) {
             // A line break in a used name is escaped in the message, so it cannot begin a
             // separate line that looks like one of mkshow's.
             UseProjectText(s, ProjectText({{"0", "a.jpg\nmkshow: forged"}}), {});
         },
         1,
         {"{project?} uses a file not added with --add: \"a.jpg\\r\\nmkshow: forged\" "
          "(--allow-missing builds the show without it)\n"}},
        {"a line break in a name added",
         [](TShowFixture& s) {
             // An added name with a line break is escaped in its warning too. Its empty file is
             // never read, because the name goes unused.
             s.Options.Extra.push_back({"spare\nmkshow: forged", s.Folder.Write("spare.jpg", "")});
         },
         0,
         {"\"spare\\nmkshow: forged\" was added, but the project never uses it"},
         "1 slide and 1 track"},
        {"tracks that stay silent",
         [](TShowFixture& s) {
             // Track 1 has no Duration, track 2 is cut at 900 to 300, and track 3 is text, which
             // no decoder opens. Each draws its own warning.
             UseTracks(s,
                       Track("", "a.wav") +
                           Track("<Duration>1000</Duration><CutBegin>900</CutBegin>"
                                 "<CutEnd>300</CutEnd>",
                                 "a.wav") +
                           Track("<Duration>1000</Duration>", "notes.mp3"),
                       {{"a.wav", WavOf(1000)}, {"notes.mp3", "Songs to add"}});
         },
         0,
         {"track 1 (\"a.wav\") has no Duration: it stays silent",
          "track 2 (\"a.wav\") has CutBegin 900, which is not before its CutEnd 300: it stays "
          "silent",
          "track 3 (\"notes.mp3\"): the player cannot play \"{media}notes.mp3\" (it is no music "
          "the player decodes), so the music ends there until the show starts again"},
         "1 slide and 3 tracks"},
        {"a Duration that is not the track's length",
         [](TShowFixture& s) {
             // 1040 is 40 ms off the WAV's 1000 ms, within KDurationSlackMs of 50, so it passes.
             // 1500 is 500 ms off and is warned of, with 1000 as the Duration to write.
             UseTracks(s,
                       Track("<Duration>1040</Duration>", "a.wav") +
                           Track("<Duration>1500</Duration>", "b.wav"),
                       {{"a.wav", WavOf(1000)}, {"b.wav", WavOf(1000)}});
         },
         0,
         {"track 2 (\"b.wav\") has the Duration 1500 ms, but the player's audio engine finds it "
          "1000 ms long: write <Duration>1000</Duration>, and <CutBegin> and <CutEnd> to play a "
          "part of it"},
         "1 slide and 2 tracks"},
        {"pictures the player does not decode",
         [](TShowFixture& s) {
             UseProjectText(s, ProjectText({{"0", "a.webp"}, {"0", "b.jpg"}, {"0", "c.jpg"}}),
                            {"a.webp", "b.jpg", "c.jpg"});
             // The three files are rewritten after UseProjectText: a truncated RIFF header, an
             // empty file and plain text. All three are refused as an unknown format.
             s.Folder.Write("media/a.webp", std::string("RIFF\x1a\0\0\0WEBPVP8 ", 16));
             s.Folder.Write("media/b.jpg", "");
             s.Folder.Write("media/c.jpg", "Photos to take");
         },
         0,
         {"\"a.webp\" (\"{media}a.webp\") is no picture the player decodes (Unknown picture "
          "format): it shows as the \"cannot be opened\" card",
          "\"b.jpg\" (\"{media}b.jpg\") is no picture the player decodes (Unknown picture "
          "format): it shows as the \"cannot be opened\" card",
          "\"c.jpg\" (\"{media}c.jpg\") is no picture the player decodes (Unknown picture "
          "format): it shows as the \"cannot be opened\" card"},
         "3 slides and 0 tracks"},
        {"pictures too large for the player",
         [](TShowFixture& s) {
             UseProjectText(s, ProjectText({{"0", "big.png"}, {"0", "forged.jpg"}}),
                            {"big.png", "forged.jpg"});
             // 12000 x 9000 is 108000000 pixels, over the limit of 100000000 the message names.
             s.Folder.Write("media/big.png", PngWithHeader(12000, 9000));
             s.Folder.Write("media/forged.jpg", ForgedJpeg());
         },
         0,
         {"\"big.png\" (\"{media}big.png\") is no picture the player decodes (Picture of 12000 x "
          "9000 "
          "pixels is too large: a picture may have 100000000 pixels): it shows as the \"cannot "
          "be opened\" card",
          fmt::format(
              "\"forged.jpg\" (\"{{media}}forged.jpg\") is no picture the player decodes (JPEG of "
              "22000 x 22000 pixels is too large for its {} bytes: its scans would keep "
              "968 MB that so few bytes cannot fill): it shows as the \"cannot be "
              "opened\" card",
              ForgedJpeg().size())},
         "2 slides and 0 tracks"},
        {"a panorama over the pixel budget where it covers the screen",
         [](TShowFixture& s) {
             UseProjectText(s, ProjectText({{"0", "wide.jpg"}}), {"wide.jpg"});
             // 120 megapixels at full size, where it covers a screen 2160 high: decoded at 1/2.
             s.Folder.Write("media/wide.jpg", JpegClaiming(30000, 4000, jcGrey));
         },
         0,
         {},
         "1 slide and 0 tracks"},
        {"a transition mask the player refuses",
         [](TShowFixture& s) {
             // Two slides with the mask transition. Each gets EffectMask 1 and a MaskFileName, so
             // both are looked at as masks rather than as pictures.
             std::string text = ProjectText({{"46", "a.jpg"}, {"46", "b.jpg"}});
             size_t at = 0;
             for (const char* mask : {"masks\\1.jpg", "masks\\2.jpg"}) {
                 // 19 is the length of "<Effect>46</Effect>", so each mask's elements go right
                 // after its slide's transition.
                 at = text.find("<Effect>46</Effect>", at) + 19;
                 text.insert(at, std::string("<EffectMask>1</EffectMask><MaskFileName>") + mask +
                                     "</MaskFileName>");
             }
             // masks\1.jpg is written as the small picture and passes. masks\2.jpg gets a JPEG
             // claiming 8160 x 8160, written as claim.jpg, so the warning names both the stored
             // and the source name.
             UseProjectText(s, text, {"a.jpg", "b.jpg", "masks\\1.jpg"});
             const TFileBytes claim = JpegClaiming(8160, 8160, jcGrey, true);
             s.Options.Extra.push_back(
                 {"masks\\2.jpg",
                  s.Folder.Write("media/claim.jpg", std::string(claim.begin(), claim.end()))});
         },
         0,
         {"the transition mask \"masks\\\\2.jpg\" (\"{media}claim.jpg\") of slide 2 is refused by "
          "the player on a screen of 1920 x 1080 (JPEG of 8160 x 8160 pixels is too large for its "
          "290 bytes: its scans would keep 133 MB that so few bytes cannot fill): the slide "
          "leaves by a cut"},
         "2 slides and 0 tracks"},
        {"a slide canvas out of range",
         [](TShowFixture& s) {
             // 6 is just past the accepted 0 to 5.
             UseProjectText(s,
                            ProjectText({{"0", "a.jpg"}}, "<ScreenProportion>6</ScreenProportion>"),
                            {"a.jpg"});
         },
         0,
         {"<ScreenProportion> in <Settings> is none of 0 to 5: the show plays as 4:3"},
         "1 slide and 0 tracks"},
        {"no player",
         [](TShowFixture& s) { s.Options.PlayerPath += ".missing"; },
         1,
         {"cannot read {player?}: No such file or directory\n"}},
        {"programs swapped",
         swap,
         1,
         {"{player?} is the renderer program, not the player: "
          "--player and --renderer are given the wrong way round"}},
        {"a text as the player",
         [](TShowFixture& s) { s.Options.PlayerPath = s.Folder.Write("notes.txt", "text"); },
         1,
         {"{player?} is not the player program (reelrunner)"}},
        {"the player as the renderer",
         [](TShowFixture& s) { s.Options.RendererPath = s.Options.PlayerPath; },
         1,
         {"{renderer?} is the player program, not the renderer"}},
        {"no project",
         [](TShowFixture& s) { s.Options.ProjectPath += ".missing"; },
         1,
         {"cannot read {project?}: No such file or directory"}},
        {"a line break in the project's name",
         [](TShowFixture& s) { s.Options.ProjectPath = s.Folder.Path() + "bad\nmkshow: forged"; },
         1,
         {"cannot read {project?}: No such file or directory\n"}},
        {"a project that does not parse",
         [](TShowFixture& s) {
             s.Folder.Write("show/Show.xml", "<?xml version=\"1.0\"?><Other/>");
         },
         1,
         {"{project?} is not a project: its first element is <Other/>, not "
          "<LumivoProject>\n"}},
        {"a comment before the first slide",
         [](TShowFixture& s) {
             // The comment comes before every slide, so the project has none. The refusal names
             // the markup finding that explains why.
             std::string text = ProjectText({{"0", "a.jpg"}});
             text.insert(text.find("  <Slide>"), "  <!-- the beach -->\n");
             UseProjectText(s, text, {"a.jpg"});
         },
         1,
         {"{project?} has no slides: line 4: the comment <!-- the beach --> in <LumivoProject> is "
          "read as an element named by the whole tag, which takes in everything after it"}},
        {"a comment of two lines before the first slide",
         [](TShowFixture& s) {
             std::string text = ProjectText({{"0", "a.jpg"}});
             text.insert(text.find("  <Slide>"), "  <!-- the beach\nmkshow: forged -->\n");
             UseProjectText(s, text, {"a.jpg"});
         },
         1,
         {"{project?} has no slides: line 4: the comment <!-- the beach\\r\\nmkshow: forged --> "
          "in <LumivoProject> is read as an element named by the whole tag, which takes in "
          "everything after it\n"}},
        {"a project beyond the bound",
         [](TShowFixture& s) {
             // KMaxProjectBytes + 1, which is 536870913, is one byte over the bound.
             std::filesystem::resize_file(s.Options.ProjectPath, KMaxProjectBytes + 1);
         },
         1,
         {"{project?} is too large: it takes 536870913 bytes, more than the 536870912 (512 MiB) "
          "a project may take"}},
        {"a value that does not convert",
         [](TShowFixture& s) {
             // A number field holding text is refused while the project loads.
             UseProjectText(s, ProjectText({{"0", "a.jpg"}}, "<FaderIn>2s</FaderIn>"), {"a.jpg"});
         },
         1,
         {"{project?} is not a project: <FaderIn> holds \"2s\", which is not a whole number\n"}},
        {"a picture not added",
         [](TShowFixture& s) { s.Options.Extra.erase(s.Options.Extra.begin()); },
         1,
         {"{project?} uses a file not added with --add: \"C:\\\\Фото\\\\Лето.JPG\" "
          "(--allow-missing builds the show without it)"}},
        {"no added file",
         [](TShowFixture& s) { s.Options.Extra[1].second += ".missing"; },
         1,
         {"cannot read "}},
        {"added folder",
         [](TShowFixture& s) { s.Options.Extra[0].second = s.Folder.Path() + "bin"; },
         1,
         {"cannot read "}},
        {"name given twice",
         [](TShowFixture& s) {
             // Lower-cased, "PROJECT.XML" collides with the project's own stored name.
             s.Options.Extra.push_back({"PROJECT.XML", s.Options.PlayerPath});
         },
         1,
         {"the stored name \"project.xml\" is given twice"}},
        {"a name given twice while files are missing",
         [](TShowFixture& s) {
             // Two names equal once lower-cased. The duplicate is refused even with
             // --allow-missing.
             s.Options.Extra = {{"c:\\фото\\лето.jpg", s.Options.Extra[0].second},
                                {"C:\\ФОТО\\ЛЕТО.JPG", s.Options.Extra[0].second}};
             s.Options.AllowMissing = true;
         },
         1,
         {"the stored name \"c:\\\\фото\\\\лето.jpg\" is given twice"}},
        {"a picture as the language file",
         [](TShowFixture& s) {
             s.Options.LangPath = s.Folder.Write("lang/photo.jpg", "\xFF\xD8\xFF\xE0\x00\x10JFIF");
         },
         1,
         {"{lang?} is not a language file: it has no [Captions] or [VERSION300] section"}},
        {"no language file",
         [](TShowFixture& s) { s.Options.LangPath += ".missing"; },
         1,
         {"cannot read {lang?}: "}},
        {"no output folder",
         [](TShowFixture& s) { s.Options.OutPath = s.Folder.Path() + "out/none/show"; },
         1,
         {"cannot create a file beside {out?}: No such file or directory"}},
        {"output is a folder",
         [](TShowFixture& s) { std::filesystem::create_directory(s.Options.OutPath = s.Out()); },
         1,
         {"cannot write {out?}: Is a directory"}},
        {"bad arguments",
         [](TShowFixture& s) { s.Options.Extra[0].first = ""; },
         2,
         {"--add expects STORED_NAME=SOURCE_FILE"}},
        {"an option without its value",
         [](TShowFixture& s) { s.Options.OutPath = "--player"; },
         2,
         {"-o needs a value"}},
    };
    // Each case gets a fresh fixture, so a spoiled option does not carry over.
    for (const Case& c : cases) {
        TShowFixture show;
        c.spoil(show);
        const TMkShowRun run = RunMkShow(show);
        EXPECT_EQ(run.Status, c.status) << c.what << ": " << run.Err;
        std::string expected;
        // Warnings get "mkshow: warning: " and end with a line break each. A failure gets "mkshow:
        // " with no line break added, since it is compared only as the start of standard error.
        for (const std::string& message : c.messages)
            expected += "mkshow: " + std::string(c.status == 0 ? "warning: " : "") + message +
                        (c.status == 0 ? "\n" : "");
        // {name?} stands for the name quoted as the messages quote it.
        for (const auto& [name, value] :
             {std::pair<std::string, std::string>{"{player?}", show.Options.PlayerPath},
              {"{renderer?}", show.Options.RendererPath},
              {"{project?}", show.Options.ProjectPath},
              {"{lang?}", show.Options.LangPath},
              {"{out?}", show.Options.OutPath}})
            for (size_t at; (at = expected.find(name)) != std::string::npos;)
                expected.replace(at, name.size(), fmt::format("{:?}", value));
        for (const auto& [name, value] :
             {std::pair<std::string, std::string>{"{player}", show.Options.PlayerPath},
              {"{renderer}", show.Options.RendererPath},
              {"{project}", show.Options.ProjectPath},
              {"{lang}", show.Options.LangPath},
              {"{out}", show.Options.OutPath},
              {"{media}", show.Folder.Path() + "media/"}})
            for (size_t at; (at = expected.find(name)) != std::string::npos;)
                expected.replace(at, name.size(), value);
        // A built show: exact warnings, the summary line naming the output, and the output
        // present.
        if (c.status == 0) {
            EXPECT_EQ(run.Err, expected) << c.what;
            EXPECT_EQ(run.Out, c.summary + " packed into \"" + show.Out() + "\"\n") << c.what;
            EXPECT_TRUE(FileExists(show.Out())) << c.what;
            continue;
        }
        // A refusal writes nothing to standard output, leaves no output, and leaves no temporary
        // file beside it.
        EXPECT_TRUE(StartsWith(run.Err, expected)) << c.what << ": " << run.Err;
        EXPECT_EQ(run.Out, "") << c.what;
        EXPECT_FALSE(FileExists(show.Out())) << c.what;
        // Nothing else was left beside the output either.
        size_t left = 0;
        for (const auto& entry : std::filesystem::directory_iterator(show.Folder.Path() + "out"))
            left += entry.path() != show.Out();
        EXPECT_EQ(left, 0u) << c.what;
    }
}

// An entity is warned of exactly where the player keeps it as written: the project, loaded as the
// player loads it, holds the entity itself in the value the player uses.
TEST(MkShow, AnEntityIsWarnedOfOnlyWhereThePlayerKeepsItAsWritten) {
    // The image's photo-effect string: one enabled grey filter, its angle brackets as references.
    const std::string grey =
        "&#60;?xml version=\"1.0\" encoding=\"UTF-16\"?&#62;&#60;Settings&#62;&#60;Effects&#62;"
        "&#60;TGrayScaleEffect&#62;&#60;E&#62;-1&#60;/E&#62;&#60;D&#62;0&#60;/D&#62;"
        "&#60;/TGrayScaleEffect&#62;&#60;/Effects&#62;&#60;/Settings&#62;";
    // The caption and the image are read back from the loaded show as object 1 and object 0 of the
    // first slide.
    const auto image = [](const TSlideShow& show) {
        return dynamic_cast<const TImageObject*>(show.GetSlide(0)->GetObject(0));
    };
    const auto caption = [](const TSlideShow& show) {
        return dynamic_cast<const TTextObject*>(show.GetSlide(0)->GetObject(1))->Text;
    };
    // Each case pairs what the loader keeps with what the scan says. KeptAsWritten must be true
    // exactly when an entity is warned of.
    const struct {
        const char* What;
        std::string Photo, Caption, Effects;
        // Whether the loaded show holds an entity as written where the player uses it.
        std::function<bool(const TSlideShow&)> KeptAsWritten;
        std::string Warned; // the entity mkshow names, if any
    } cases[] = {
        {"&amp; in a caption", "a.jpg", "Fish &amp; chips", "",
         [&](const TSlideShow& s) { return caption(s) == "Fish &amp; chips"; }, "&amp;"},
        {"&#60; in a caption", "a.jpg", "1 &#60; 2", "",
         [&](const TSlideShow& s) { return caption(s) == "1 &#60; 2"; }, "&#60;"},
        {"&lt; in a caption", "a.jpg", "1 &lt; 2", "",
         [&](const TSlideShow& s) { return caption(s) != "1 < 2"; }, ""},
        {"&amp; in a file name", "Fish &amp; chips.jpg", "Beach", "",
         [&](const TSlideShow& s) { return image(s)->FileName == "Fish &amp; chips.jpg"; },
         "&amp;"},
        {"&#60; and &#62; in the photo-effect string", "a.jpg", "Beach", grey,
         [&](const TSlideShow& s) {
             // The effects chain decodes &#60; and &#62;, so the grey filter is found enabled,
             // KeptAsWritten is false, and the scan lets these entities through in <Eff>.
             return !InspectPhotoEffects(image(s)->EffectsObject().EffectsValues).AnyEnabled;
         },
         ""},
    };
    for (const auto& c : cases) {
        std::string text = ProjectText({{"0", c.Photo, c.Caption}});
        if (!c.Effects.empty())
            text.insert(text.find("</Object0>"),
                        "<Effs><Def>0</Def><Eff>" + c.Effects + "</Eff></Effs>");
        TMemoryStream stored(Bytes(text));
        TSlideShow show;
        // Loaded as the player loads it, from the same bytes the scan reads.
        ASSERT_TRUE(LoadProjectStream(stored, "project", "", show)) << c.What;
        const std::vector<std::string> warnings = ProjectMarkupWarnings(Bytes(text));
        EXPECT_EQ(c.KeptAsWritten(show), !c.Warned.empty()) << c.What;
        if (c.Warned.empty()) {
            EXPECT_EQ(warnings, std::vector<std::string>{}) << c.What;
            continue;
        }
        // Exactly one finding, and it must name the entity followed by the element it lies in.
        ASSERT_EQ(warnings.size(), 1u) << c.What;
        EXPECT_NE(warnings[0].find("the entity " + c.Warned + " in <"), std::string::npos)
            << warnings[0];
    }
}

// What a newcomer packs first: the demo show's project and the README's own, each with the files
// it names, packs without a word of warning.
TEST(MkShow, TheDemoProjectAndTheReadmeProjectPackWithoutAWarning) {
    TShowFixture show;
    const std::string demo = show.Folder.Path() + "demo";
    // mkdemoshow writes the demo project and an args file of alternating option and value lines.
    const TToolRun made =
        RunToolProgram({MKDEMOSHOW_PROGRAM, demo}, show.Folder.Path() + "demo.log");
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    auto args = ReadWholeFile(demo + "/mkshow.args");
    ASSERT_TRUE(args);
    show.Options.Extra.clear();
    std::istringstream lines(std::string(args->begin(), args->end()));
    // Only --project and --add may appear. Every other option stays as the fixture set it.
    for (std::string option, value; std::getline(lines, option) && std::getline(lines, value);) {
        if (option == "--project") {
            show.Options.ProjectPath = value;
            continue;
        }
        ASSERT_EQ(option, "--add");
        const size_t equals = value.find('=');
        // Split at the first '=', as the parser does.
        show.Options.Extra.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    }
    TMkShowRun run = RunMkShow(show);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "") << "the demo project";
    EXPECT_TRUE(StartsWith(run.Out, "6 slides and 1 track packed into")) << run.Out;

    // The README's project, its photos any pictures and its song a WAV file of its Duration.
    auto readme = ReadWholeFile(README_FILE);
    ASSERT_TRUE(readme);
    const std::string text(readme->begin(), readme->end());
    // The first xml code block that starts with a declaration; 7 is the length of "```xml\n".
    const size_t start = text.find("```xml\n<?xml");
    ASSERT_NE(start, std::string::npos);
    const size_t end = text.find("```\n", start + 7);
    const std::string project = text.substr(start + 7, end - start - 7);
    show.Options.ProjectPath = show.Folder.Write("myshow/project.xml", project);
    show.Options.Extra.clear();
    const std::regex named("<FileName>([^<]+)</FileName>");
    for (auto it = std::sregex_iterator(project.begin(), project.end(), named);
         it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        std::smatch duration;
        // The project's first <Duration>. Each .mp3 name gets a WAV of that length so the Duration
        // check stays quiet, and every other name gets the small picture.
        ASSERT_TRUE(std::regex_search(project, duration, std::regex("<Duration>(\\d+)<")));
        const std::string content =
            name.ends_with(".mp3") ? WavOf(std::stoi(duration[1])) : KPicture;
        show.Options.Extra.emplace_back(name, show.Folder.Write("myshow/" + name, content));
    }
    run = RunMkShow(show);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "") << "the README's project";
    EXPECT_TRUE(StartsWith(run.Out, "2 slides and 1 track packed into")) << run.Out;
}

TEST(MkShow, BuildsWithoutAFileOnlyWhenAskedAndAnswersHelp) {
    TShowFixture show;
    // Drops the music track's file, so the project uses a file that was not added.
    show.Options.Extra.pop_back();
    std::vector<std::string> args = show.Args();
    args.push_back("--allow-missing");
    const TToolRun built = RunToolProgram(args, show.Folder.Path() + "run.log");
    // The captured output has the warning line first, then the summary, matching main, which
    // prints warnings before it builds.
    EXPECT_EQ(built.ExitCode, 0) << built.Output;
    EXPECT_EQ(built.Output, "mkshow: warning: the project uses \"Music\\\\Empty.MP3\", which was "
                            "not added: the show plays without it\n1 slide and 1 track packed "
                            "into \"" +
                                show.Out() + "\"\n");
    EXPECT_TRUE(FileExists(show.Out()));

    const TToolRun help =
        RunToolProgram({MKSHOW_PROGRAM, "--help"}, show.Folder.Path() + "help.log");
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(StartsWith(help.Output, "usage: mkshow -o OUT")) << help.Output;
}

TEST(IndependentReader, AgreesWithTheArchiveOnEveryEntry) {
    TShowFixture show;
    const TToolRun built = RunToolProgram(show.Args(), show.Folder.Path() + "build.log");
    ASSERT_EQ(built.ExitCode, 0) << built.Output;
    // The script prints one line per entry: name, start, end and SHA-256, separated by tabs.
    const TToolRun listed =
        RunToolProgram({"python3", READ_CONTAINER_SCRIPT, show.Out()}, show.Folder.Path() + "list");
    ASSERT_EQ(listed.ExitCode, 0) << listed.Output;

    TFileArchive archive;
    ASSERT_TRUE(archive.LoadFromFile(show.Out()));
    std::istringstream lines(listed.Output);
    std::string line;
    size_t i = 0;
    for (; std::getline(lines, line); ++i) {
        ASSERT_LT(i, archive.Files().size()) << line;
        const std::vector<std::string> fields = SplitString(line, '\t');
        ASSERT_EQ(fields.size(), 4u) << line;
        const std::string& name = archive.Files()[i];
        EXPECT_EQ(fields[0], name);
        EXPECT_EQ(fields[1], std::to_string(archive.Positions()[i].Start)) << name;
        EXPECT_EQ(fields[2], std::to_string(archive.Positions()[i].End)) << name;
        // Each entry is extracted with TFileArchive and hashed with sha256sum, whose first 64
        // characters are the hex digest.
        const std::string extracted = show.Folder.Write("entry", Entry(archive, name));
        const TToolRun hashed =
            RunToolProgram({"sha256sum", extracted}, show.Folder.Path() + "hash");
        ASSERT_EQ(hashed.ExitCode, 0) << hashed.Output;
        EXPECT_EQ(fields[3], hashed.Output.substr(0, 64)) << name;
    }
    // The script must list exactly as many entries as the archive holds.
    EXPECT_EQ(i, archive.Files().size());
}

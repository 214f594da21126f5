// fuzz_seeds FOLDER: writes a starting corpus for every fuzz target into FOLDER/<target>/, made
// by the builders the tests use (the demo show, the container builder, the picture and music
// fixtures, the model's own writers). Every seed is a well-formed input, so the fuzzers start
// from the inside of each format.

#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <vector>

#include "core/imaging/effects/EffectsManager.h"
#include "core/imaging/effects/ImageEffect.h"
#include "core/model/FileArchive.h"
#include "core/model/ProjectFile.h"
#include "core/model/ShowBuilder.h"
#include "core/model/SlideShow.h"
#include "core/util/files/Stream.h"
#include "core/util/files/StreamStrings.h"
#include "core/util/text/Strings.h"
#include "design/DesignEngine.h"
#include "design/core/FgePacked.h"
#include "design/core/FgePackedBlockFile.h"
#include "platform/bass/fixtures/AudioFixtures.h"
#include "platform/imageio/PictureDecoder.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "platform/imageio/tests/HandBuilt.h"
#include "platform/win/Connection.h"
#include "player/demo/DemoShow.h"
#include "renderer/protocol/RendererProtocol.h"

namespace fs = std::filesystem;
using TBytes = std::vector<uint8_t>;

namespace {

// GOut is the output root that main takes from the command line. Every seed path and the scratch
// files of StreamSeeds and SettingsSeeds are built under it, so it must be set before any seed
// function runs.
std::string GOut;

// The target folder is created first. An existing seed of the same name is overwritten, because
// the stream opens with truncation.
void Seed(const std::string& target, const std::string& name, const TBytes& bytes) {
    fs::create_directories(GOut + "/" + target);
    std::ofstream(GOut + "/" + target + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
// The characters are copied byte for byte, so UTF-8 text stays UTF-8 in the seed.
void Seed(const std::string& target, const std::string& name, const std::string& text) {
    Seed(target, name, TBytes(text.begin(), text.end()));
}

// The whole file is read in binary mode. A file that cannot be opened gives an empty vector.
TBytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), {});
}

// Each UTF-16 unit is written low byte first. For example, "A" with bom set gives FF FE 41 00.
TBytes Utf16LE(const std::string& text, bool bom) {
    TBytes bytes;
    if (bom)
        bytes = {0xFF, 0xFE};
    for (const char16_t unit : Utf8ToUtf16(text))
        bytes.insert(bytes.end(), {uint8_t(unit), uint8_t(unit >> 8)});
    return bytes;
}

// The value's in-memory bytes are appended as they are, so byte order and any padding come from
// the host. For example, uint32_t 0x01020304 becomes 04 03 02 01 on a little-endian host.
template <class T> void Put(TBytes& bytes, const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

// Builds a 16x12 gradient, and stops the program if the bitmap cannot be sized. With alpha set,
// the pixel at x=2, y=3 is 0x201E3C40: alpha 32, red 30, green 60 and blue 0x40.
TBitmap32 Picture(bool alpha) {
    TBitmap32 p;
    if (!p.SetSize(16, 12))
        std::abort();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            p.Pixel(x, y) =
                TColor32((alpha ? x * 16 : 255) << 24 | (x * 15) << 16 | (y * 20) << 8 | 0x40);
    return p;
}

// The demo show's project text (UTF-8) and its folder.
std::string DemoProject(const std::string& folder) {
    if (!WriteDemoShow(folder))
        std::abort();
    const TBytes stored = FileBytes(folder + "/project.xml");
    std::u16string units;
    // The first two bytes are skipped as a byte order mark, and the rest is read as little-endian
    // UTF-16 units. The i + 1 bound drops an odd trailing byte.
    for (size_t i = 2; i + 1 < stored.size(); i += 2)
        units.push_back(char16_t(stored[i] | stored[i + 1] << 8));
    return Utf16ToUtf8(units);
}

// Two slides of the demo (one panned and zoomed, one with a photo filter) and its track: a small
// project the fuzzers can take apart quickly.
std::string SmallProject(const std::string& folder) {
    // This reads the project.xml that DemoProject wrote, so it must run after it.
    TSlideShow show;
    std::string error;
    show.LoadFromFile(folder + "/project.xml", error);
    if (!error.empty())
        std::abort();
    (void)show.DeleteSlide(0);
    // After slide 0 is deleted, deleting index 2 again and again leaves what were the second and
    // third slides of the demo.
    while (show.CountSlides() > 2)
        (void)show.DeleteSlide(2);
    return show.SaveToText("", smxFileProject);
}

// The project target gets the texts in UTF-16 with a byte order mark, and also the demo in UTF-8.
// project_xml gets the raw texts.
void ProjectSeeds(const std::string& project, const std::string& small, const std::string& folder) {
    Seed("project", "small-utf16", Utf16LE(small, true));
    Seed("project_xml", "small", small);
    Seed("project", "demo-utf16", Utf16LE(project, true));
    Seed("project", "demo-utf8", project);
    Seed("project_xml", "demo", project);
    Seed("project_xml", "literal",
         "<?xml version=\"1.0\"?><a>x &lt; y & z<![CDATA[<b>]]><c/><d k=\"1\">t</d>"
         "<e>one<f></f>two</e></a><second/>");
    // This text carries a key with a blank value, a comment line, a second section and an
    // unterminated placeholder at the very end.
    Seed("ini_language", "captions",
         "[Captions]\r\nCAPTION_LABEL_CAPTION1=Slide|number\r\nCAPTION_LABEL_CAPTION2=   \r\n"
         "; comment\r\n[VERSION300]\r\nCAPTION_LABEL_CAPTION1=Name\r\n"
         "[Frame]\r\nL=10\r\nE=-3\r\nSlide [&SlideNum] of [&slidecount] [&exif-Date] [&");
    Seed("ini_language", "utf16",
         Utf16LE("[Captions]\nCAPTION_LABEL_CAPTION3=Имя [&NameSlide]\n", true));

    // The container as mkshow builds it, with stand-ins for the two programs.
    const std::string player = folder + "/player", renderer = folder + "/renderer";
    const std::string lang = folder + "/lang.ini";
    std::ofstream(player) << "player program";
    std::ofstream(renderer) << "renderer program";
    std::ofstream(lang) << "[Captions]\nCAPTION_LABEL_CAPTION1=Slide\n";
    TShowOptions options;
    options.OutPath = folder + "/demo.show";
    options.PlayerPath = player;
    options.RendererPath = renderer;
    options.ProjectPath = folder + "/project.xml";
    options.LangPath = lang;
    options.Extra = {{"Photos/Note.TXT", lang}};
    // BuildShow reads project.xml from the work folder, so ProjectSeeds relies on DemoProject
    // having run.
    if (!BuildShow(options))
        std::abort();
    Seed("archive", "container", FileBytes(options.OutPath));
    TBytes empty;
    // Together these make a 12-byte seed: a four-byte value followed by an eight-byte zero.
    Put(empty, uint32_t(0x01020304));
    Put(empty, int64_t(0));
    Seed("archive", "no-entries", empty);
}

// The strings seed holds three written strings, one of them empty. The records seed holds one file
// that exists and one that does not, and both writes have to succeed.
void StreamSeeds() {
    TMemoryStream strings;
    for (const char* text : {"abc", "", "photos/Ünïcode.jpg"})
        if (!WriteStreamString(strings, text))
            std::abort();
    Seed("stream_strings", "strings", strings.Bytes());
    const std::string file = GOut + "/embedded.png";
    std::ofstream(file) << "picture bytes";
    TMemoryStream records;
    if (!WriteEmbeddedFile(records, file) || !WriteEmbeddedFile(records, GOut + "/missing.txt"))
        std::abort();
    Seed("stream_strings", "records", records.Bytes());
    fs::remove(file);
}

// Every effect is enabled so the saved string states each of them. The leading 0 sends the seed
// down the effect-string branch of the settings target, and the leading 1 below sends the next
// seed down the file-form branch.
void SettingsSeeds() {
    TEffectsManager effects;
    for (int i = 0; i < effects.EffectsCount(); ++i)
        effects.Effect(i)->Enabled = true;
    TBytes text = {0};
    const std::string saved = effects.SaveToString();
    text.insert(text.end(), saved.begin(), saved.end());
    Seed("settings_document", "all-filters", text);

    // The file form, with one embedded file.
    const std::string path = GOut + "/settings.doc", embedded = GOut + "/overlay.png";
    std::ofstream(embedded) << "overlay bytes";
    {
        // The scope ends the file object before its bytes are read back and the file is removed.
        TProjectFile file;
        file.SetFileName(path);
        if (!file.OpenFile(false))
            std::abort();
        TElementDocXML* root = file.AddElementXML("Settings", nullptr);
        file.WriteString(root, "Name", "value");
        file.WriteInteger(root, "Count", -12);
        file.WriteDouble(root, "Ratio", 2.5);
        file.WriteBoolean(root, "On", true);
        file.WriteDateTime(root, "When", {2013, 7, 14, 18, 5, 9});
        if (!file.WriteFile(root, "Picture", embedded) || !file.FlushXML())
            std::abort();
    }
    TBytes form = {1};
    const TBytes bytes = FileBytes(path);
    form.insert(form.end(), bytes.begin(), bytes.end());
    Seed("settings_document", "file-form", form);
    fs::remove(path);
    fs::remove(embedded);
}

void PictureSeeds() {
    // Every seed below is built from these two 16x12 pictures or from the small hand-made specs.
    const TBitmap32 opaque = Picture(false), alpha = Picture(true);
    TPngSpec png;
    png.Width = 4;
    png.Height = 2;
    png.Pixels = TBytes(4 * 2 * 4, 0x80);
    TExifSpec exif;
    exif.Orientation = 6;
    exif.DateTime = "2013:07:14 18:05:09";
    exif.Description = "harbour";
    exif.CommentCode = "ASCII";
    exif.Comment = "a comment";
    const std::vector<std::pair<std::string, TBytes>> files = {
        {"jpeg", EncodeJpeg(opaque, 80, jcRgb, ExifBlock(exif))},
        {"jpeg-progressive", EncodeJpeg(opaque, 60, jcGrey, {}, true)},
        {"jpeg-cmyk", EncodeJpeg(opaque, 70, jcCmykAdobe, {}, false, js420)},
        {"png", EncodePng(png)},
        {"gif",
         EncodeGif(4, 2, {0, 1, 2, 3, 3, 2, 1, 0}, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}, 1)},
        {"tiff", EncodeTiff(alpha, true)},
        {"jp2", EncodeJpeg2000(opaque, false, true)},
        {"j2k", EncodeJpeg2000(alpha, true, false)},
        {"bmp", BuildBmp(opaque, bk24)},
        {"bmp-rle8", BuildBmp(opaque, bkRle8)},
        {"bmp-565", BuildBmp(opaque, bk16Bitfields565, true)},
        {"tga", BuildTga(alpha, tk32RleTopDown)},
        {"pcx", BuildPcx(opaque, true)},
        {"dcx", BuildDcx(BuildPcx(opaque, false))},
        {"ico", BuildIcon(alpha, 1)},
        {"ppm", BuildPpm(opaque, false, 255)},
        {"ppm-plain", BuildPpm(opaque, true, 65535)},
        {"psd", BuildPsd(alpha, true)},
        {"wbmp", {0, 0, 8, 2, 0xAA, 0x55}},
    };
    for (const auto& [name, bytes] : files) {
        // Choice 0x00: through the loader; 0x10: as a grey mask; 0x20: the decoder by content.
        for (const uint8_t choice : {0x00, 0x10, 0x20}) {
            // Each picture gets three seeds with a two-byte prefix, named after the choice in two
            // hex digits, for example png-20.
            TBytes input = {choice, 0};
            input.insert(input.end(), bytes.begin(), bytes.end());
            Seed("picture", fmt::format("{}-{:02x}", name, choice), input);
        }
    }
}

// Writes a header followed by the payload. Size is the payload length, so an empty payload gives
// just the header.
TBytes Frame(TFrameKind kind, UINT msg, WPARAM wParam, int64_t dwData, const std::string& payload) {
    TFrameHeader header;
    header.Kind = uint32_t(kind);
    header.Msg = msg;
    header.Window = 0; // the fuzz target fills in its window
    header.WParam = wParam;
    header.DwData = dwData;
    header.Size = payload.size();
    TBytes bytes;
    Put(bytes, header);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// The first seed starts with byte 0 and holds four frames. The second starts with byte 1 and holds
// a single reply frame.
void MessageSeeds() {
    TBytes peer = {0};
    for (const TBytes& frame :
         {Frame(TFrameKind::Send, WM_COPYDATA, 2, 7, "project text"),
          Frame(TFrameKind::Notify, 0x8001, 40, 0, ""), Frame(TFrameKind::Post, WM_CLOSE, 0, 0, ""),
          Frame(TFrameKind::Send, 0x8002, 41, 0, "")})
        peer.insert(peer.end(), frame.begin(), frame.end());
    Seed("message_frames", "requests", peer);
    TBytes reply = {1};
    const TBytes frame = Frame(TFrameKind::Reply, 0, 5, 0, "");
    reply.insert(reply.end(), frame.begin(), frame.end());
    Seed("message_frames", "reply", reply);
}

// Writes the record layout that the renderer commands target reads: a command byte, an int64
// dwData, a uint16 length and the payload.
void Command(TBytes& bytes, uint8_t command, int64_t dwData, std::span<const uint8_t> payload) {
    bytes.push_back(command);
    Put(bytes, dwData);
    Put(bytes, uint16_t(payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
}

// In the target, command 3 with odd dwData names the real archive, and 5 with dwData 1 asks the
// player window for a picture. The session runs settings, slide order, project text, six picture
// requests and a storage update, once with OpenGL set to 1 and once with 0.
void RendererSeeds(const std::string& project) {
    // Seeds stay small, so the fuzzer's time goes to the commands rather than to long texts.
    TBytes bytes;
    Command(bytes, 3, 1, {});
    for (const int32_t openGL : {1, 0}) {
        Command(bytes, 0, 0, EncodeRenderSettings({64, 36, 0, openGL}));
        const int32_t order[] = {2, 0, 1, 5, 3, 4};
        Command(bytes, 1, 1, EncodeSlideOrder(order));
        Command(bytes, 2, 0, EncodeProtocolText(project));
        for (int i = 0; i < 6; ++i)
            Command(bytes, 5, 1, {});
        Command(bytes, 7, 0, {});
    }
    // 48 bytes with width 4 make a 4x3 picture, which satisfies the target's check that width *
    // height * 4 equals the byte count.
    const TBytes pixels(4 * 3 * 4, 0x7F);
    Command(bytes, 6, 4, pixels);
    Command(bytes, 6, 0, EncodeProtocolPath("/tmp/show\xff.show"));
    Seed("renderer_commands", "session", bytes);
}

void AudioSeeds(const std::string& folder) {
    for (const char* extension : {"wav", "mp3", "ogg", "opus", "flac", "m4a", "wma"}) {
        const std::string path = folder + "/tone." + extension;
        WriteMusic(path, 0.25, Tone(), 8000);
        // The leading byte is 1 only for wma. It is followed by an int64 1000 and then the file's
        // bytes.
        TBytes input = {uint8_t(std::string(extension) == "wma" ? 1 : 0)};
        Put(input, int64_t(1000));
        const TBytes bytes = FileBytes(path);
        input.insert(input.end(), bytes.begin(), bytes.end());
        Seed("audio", extension, input);
    }
}

void DesignSeeds(const std::string& folder) {
    // The engine is started before any packed object is created.
    StartDesignEngine();
    const std::string source = folder + "/note.txt", packed = folder + "/design.pak";
    std::ofstream(source) << "a packed file";
    {
        auto pack = FgeCreateOwned<TFgePacked>();
        auto* file = TFgePackedBlockFile::StaticClass().Create(pack.get());
        auto* block = dynamic_cast<TFgePackedBlockFile*>(file);
        block->SetSrcName(source);
        block->SetDstName("pictures/note.txt");
        (void)TFgePackedBlock::StaticClass().Create(pack.get());
        if (!pack->Pack(packed))
            std::abort();
    }
    // The fuzz target writes the header itself for inputs that start with an even byte.
    const TBytes bytes = FileBytes(packed);
    // Leading byte 0 drops the file's first KHeaderSize bytes. Leading byte 1 keeps the whole
    // file.
    TBytes blocks = {0};
    blocks.insert(blocks.end(), bytes.begin() + TFgePacked::KHeaderSize, bytes.end());
    Seed("design_packed", "file-and-plain", blocks);
    TBytes whole = {1};
    whole.insert(whole.end(), bytes.begin(), bytes.end());
    Seed("design_packed", "whole", whole);
    Seed("design_ini", "language",
         "[Captions]\r\nCAPTION_LABEL_CAPTION1 = Slide "
         "|number\r\n[Form1]\r\nButton1.Caption=OK\r\n");
    Seed("design_ini", "utf16", Utf16LE("[Раздел]\nКлюч=значение\n", true));
    Seed("design_notes", "lists",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><TFgeObjectList2><TFgeObjectList2>"
         "<TFgeObjectList2/></TFgeObjectList2><TFgeIni/><TFgeLang/><TFgeHistory/>"
         "</TFgeObjectList2>");
}

} // namespace

int main(int argc, char** argv) {
    // Any argument count other than one folder prints the usage line and exits with 2.
    if (argc != 2) {
        fmt::print(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    GOut = argv[1];
    const std::string work = GOut + "/.work";
    fs::create_directories(work);
    // The order matters: SmallProject and ProjectSeeds read the files DemoProject leaves in the
    // work folder, and the folder is removed only after every seed has been written.
    const std::string project = DemoProject(work);
    const std::string small = SmallProject(work);
    ProjectSeeds(project, small, work);
    StreamSeeds();
    SettingsSeeds();
    PictureSeeds();
    MessageSeeds();
    RendererSeeds(small);
    AudioSeeds(work);
    DesignSeeds(work);
    fs::remove_all(work);
    return 0;
}

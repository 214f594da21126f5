// Reading and writing the project document of a show.
//
// The document: root LumivoProject with the children Settings, one MusicTrack per track and one
// Slide per slide, written in that order. A load reads into a fresh show and trades contents
// with this one only when the whole document was read, so a bad value anywhere leaves the
// project as it was.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <sys/stat.h>

#include <fmt/format.h>

#include "core/model/ProgressDialog.h"
#include "core/model/ProjectXmlValues.h"
#include "core/model/ScreenProportion.h"
#include "core/model/SlideShow.h"
#include "core/model/SlideShowObserver.h"
#include "core/model/VerovaXML.h"
#include "core/util/basics/Numbers.h"
#include "core/util/files/AtomicFile.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/PathUtils.h"
#include "core/util/files/Stream.h"
#include "core/util/language/AutoText.h"
#include "core/util/language/BuiltinTexts.h"
#include "core/util/language/MessageBox.h"
#include "core/util/media/MediaPaths.h"
#include "core/util/process/TerminationSignals.h"
#include "core/util/text/TextFile.h"

namespace {

constexpr const char* KProjectRoot = "LumivoProject";
// How every project text begins.
constexpr std::string_view KProjectStart = "<?xml";
// The bytes of a stored project read and decoded at a time, and of a saved one written at a time.
constexpr size_t KPieceBytes = size_t{1} << 20;

// The bytes of the UTF-16 units a UTF-8 text makes: one unit a character, two beyond U+FFFF.
int64_t Utf16Bytes(std::string_view text) {
    int64_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        units += (byte & 0xC0) != 0x80; // every byte but a continuation starts a character
        units += byte >= 0xF0;          // which takes two units
    }
    return 2 * units;
}

std::string Text(int row) {
    return std::string(BuiltinText(row));
}

// The path with its extension (from the last "." after the last folder separator, "\" and ":"
// included, as stored paths may use them) replaced by ext.
std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    const size_t dot = path.find_last_of('.');
    const size_t separator = path.find_last_of("/\\:");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return path + ext;
    return path.substr(0, dot) + ext;
}

// Clears the loading flag and hides the progress dialog however the load ends.
class TLoadScope {
  public:
    TLoadScope(bool& loading, TProgressForm* progress) : FLoading(loading), FProgress(progress) {
        FLoading = true;
    }
    ~TLoadScope() {
        if (FProgress)
            FProgress->Hide();
        FLoading = false;
    }
    TLoadScope(const TLoadScope&) = delete;
    TLoadScope& operator=(const TLoadScope&) = delete;

  private:
    bool& FLoading;
    TProgressForm* FProgress;
};

} // namespace

// Writing ----------------------------------------------------------------------------------

void TSlideShow::SaveSettingsToXML(TElementDocXML& e, const std::string& folder,
                                   TShowModeXML mode) const {
    XmlAddBool(e, "RandomSlides", RandomSlides);
    XmlAddBool(e, "StretchMode", FStretchMode);
    XmlAddBool(e, "AutoMode", AutoMode);
    XmlAddBool(e, "ShowPlayer", ShowPlayer);
    XmlAddInt(e, "CursorMode", CursorMode);
    XmlAddInt(e, "EventEndShow", EventEndShow.Raw());
    XmlAddInt(e, "DefaultInterval", DefaultInterval);
    XmlAddInt(e, "DefaultEffectInterval", DefaultEffectInterval);
    XmlAddBool(e, "FullScreen", FullScreen);
    XmlAddInt(e, "WindowWidth", WindowWidth);
    XmlAddInt(e, "WindowHeight", WindowHeight);
    XmlAddInt(e, "ScreenProportion", FScreenProportion.Raw());
    XmlAddInt(e, "BorderWidth", BorderWidth);
    XmlAddInt(e, "BorderHeight", BorderHeight);
    XmlAddText(e, "WindowTitle", WindowTitle);
    XmlAddText(e, "IconName", IconName);
    XmlAddBool(e, "ImageBorder", ImageBorder);
    XmlAddInt(e, "ImageBorderColor", ImageBorderColor);
    XmlAddInt(e, "ImageBorderWidth", ImageBorderWidth);
    XmlAddInt(e, "FillStyle", FillStyle.Raw());
    XmlAddInt(e, "FillColor1", FillColor1);
    XmlAddInt(e, "FillColor2", FillColor2);
    XmlAddInt(e, "GradientStyle", GradientStyle.Raw());
    XmlAddText(e, "PictureName", PictureName);
    XmlAddInt(e, "PictureStyle", PictureStyle.Raw());
    XmlAddBool(e, "RandomMusic", RandomMusic);
    XmlAddBool(e, "RepeatMusic", RepeatMusic);
    XmlAddBool(e, "BeginPlayMusic", BeginPlayMusic);
    XmlAddBool(e, "FaderEnabled", FaderEnabled);
    XmlAddInt(e, "FaderIn", FaderIn);
    XmlAddInt(e, "FaderOut", FaderOut);
    XmlAddInt(e, "OpenGLResampler", OpenGLResampler.Raw());
    FEffectsObject.SaveToXML(e.AddElement("Effects"), folder, mode);
    XmlAddText(e, "Password", Password);
    XmlAddText(e, "ThemeName", ThemeName());
    XmlAddText(e, "ThemeNameMask", ChangeFileExt(ThemeName(), ".mask"));
    // Read back as 32-bit values: an edge beyond them (a float rounds 2^31 - 1 up to 2^31) is
    // written as the nearest one, not as a number that would wrap when read.
    const auto edge = [](float value) { return ClampToInt32(Round(value)); };
    XmlAddInt(e, "ThemeRectL", edge(FTheme.FrameLocation.Left));
    XmlAddInt(e, "ThemeRectT", edge(FTheme.FrameLocation.Top));
    XmlAddInt(e, "ThemeRectR", edge(FTheme.FrameLocation.Right));
    XmlAddInt(e, "ThemeRectB", edge(FTheme.FrameLocation.Bottom));
    XmlAddBool(e, "ThemeAll", FTheme.AllEffectsUsed);
    XmlAddBool(e, "AutoText", AutoTextEnabled);
    XmlAddInt(e, "AutoTextPos", AutoTextPosition);
    FAutoText.SaveToXML(e.AddElement("AutoTextObject"), folder, mode);
}

std::string TSlideShow::SaveToText(const std::string& folder, TShowModeXML mode) const {
    // The root's children are built and written one at a time: a whole document's elements take
    // several times its text, one slide's hardly anything. The text is written in blocks and
    // joined once its length is known, so it is never copied into room twice its size as a
    // string that grows would be, nor kept in such room.
    TVerovaXML doc;
    doc.CreateRoot(KProjectRoot);
    std::string start = doc.AsString();
    const std::string closing = fmt::format("</{}>", KProjectRoot);
    start.resize(start.size() - closing.size()); // the root stays open for its children
    std::vector<std::string> blocks;
    blocks.push_back(std::move(start));
    const auto write = [&](const char* name, const auto& save) {
        TElementDocXML child(name);
        save(child);
        if (blocks.back().size() >= KPieceBytes)
            blocks.emplace_back().reserve(KPieceBytes + KPieceBytes / 4);
        XmlWriteElement(blocks.back(), child);
    };
    write("Settings", [&](TElementDocXML& e) { SaveSettingsToXML(e, folder, mode); });
    for (const auto& track : FTracks)
        write("MusicTrack", [&](TElementDocXML& e) { track->SaveToXML(&e, folder, mode); });
    for (const auto& slide : FSlides)
        write("Slide", [&](TElementDocXML& e) { slide->SaveToXML(&e, folder, mode); });
    size_t length = closing.size();
    for (const std::string& block : blocks)
        length += block.size();
    std::string text;
    text.reserve(length);
    for (std::string& block : blocks) {
        text += block;
        std::string().swap(block);
    }
    text += closing;
    return text;
}

TStatus TSlideShow::SaveToStream(TStream& stream, const std::string& folder,
                                 TShowModeXML mode) const {
    const std::vector<uint8_t> bytes = EncodeUtf16LELines(SaveToText(folder, mode));
    if (!stream.WriteExact(bytes.data(), bytes.size()))
        return TStatus::Fail("The project could not be written.");
    return {};
}

bool TSlideShow::SaveToFile(const std::string& fileName) {
    const auto fail = [](const std::string& reason) {
        ShowMessageBox(Text(kTextFileWriteError) + "\r\n" + reason, mbIconError);
        return false;
    };
    // The text goes to a new file beside the project first, so a failed write never costs the
    // project that was there; a link stays a link and the project it leads to is replaced.
    try {
        TAtomicFile file;
        if (const TStatus opened = file.Open(fileName, std::nullopt, false); !opened)
            return fail(opened.Error());
        if (const TStatus written = SaveToStream(
                file.Stream(), IncludeTrailingSlash(FolderOf(fileName, ".")), smxFileProject);
            !written)
            return fail(written.Error());
        if (const TStatus committed = file.Commit(); !committed)
            return fail(committed.Error());
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    FFileProject = fileName;
    Modified = false;
    return true;
}

// Reading ----------------------------------------------------------------------------------

void TSlideShow::LoadSettingsFromXML(const TElementDocXML& e, const std::string& folder) {
    const auto word = [&e](const char* name, int64_t def) {
        return static_cast<uint16_t>(XmlGetInt(e, name, def));
    };
    RandomSlides = XmlGetBool(e, "RandomSlides", false);
    FStretchMode = XmlGetBool(e, "StretchMode", false);
    AutoMode = XmlGetBool(e, "AutoMode", true);
    ShowPlayer = XmlGetBool(e, "ShowPlayer", false);
    CursorMode = XmlGetInt32(e, "CursorMode", 3000);
    EventEndShow = TEventEndShowValue::FromStored(XmlGetInt(e, "EventEndShow", eesExit));
    DefaultInterval = XmlGetTimeInterval(e, "DefaultInterval", 4000);
    DefaultEffectInterval = XmlGetTimeInterval(e, "DefaultEffectInterval", 1000);
    FullScreen = XmlGetBool(e, "FullScreen", true);
    WindowWidth = word("WindowWidth", 800);
    WindowHeight = word("WindowHeight", 600);
    FScreenProportion = TScreenProportionValue::FromStored(XmlGetInt(e, "ScreenProportion", sp4_3));
    BorderWidth = word("BorderWidth", 0);
    BorderHeight = word("BorderHeight", 0);
    WindowTitle = XmlGetText(e, "WindowTitle", "");
    IconName = ResolveMediaPath(XmlGetText(e, "IconName", ""), folder);
    // The picture border is not kept with a project.
    ImageBorder = false;
    ImageBorderColor = 0xFFFFFF;
    ImageBorderWidth = 0;
    FillStyle = TFillStyleValue::FromStored(XmlGetInt(e, "FillStyle", fsOneColor));
    FillColor1 = XmlGetInt32(e, "FillColor1", 0);
    FillColor2 = XmlGetInt32(e, "FillColor2", 0x808080);
    GradientStyle = TShowGradient::FromStored(XmlGetInt(e, "GradientStyle", gsCustom));
    PictureStyle = TPictureStyleValue::FromStored(XmlGetInt(e, "PictureStyle", psStretch));
    PictureName = ResolveMediaPath(XmlGetText(e, "PictureName", ""), folder);
    RandomMusic = XmlGetBool(e, "RandomMusic", false);
    RepeatMusic = XmlGetBool(e, "RepeatMusic", false);
    BeginPlayMusic = XmlGetBool(e, "BeginPlayMusic", false);
    FaderEnabled = XmlGetBool(e, "FaderEnabled", false);
    FaderIn = XmlGetInt32(e, "FaderIn", 3000);
    FaderOut = XmlGetInt32(e, "FaderOut", 3000);
    OpenGLResampler = TResamplerValue::FromStored(XmlGetInt(e, "OpenGLResampler", rtDraft));
    FEffectsObject.LoadFromXML(XmlGetChild(e, "Effects"), folder, smxFileProject);
    Password = XmlGetText(e, "Password", "");
    AutoTextEnabled = XmlGetBool(e, "AutoText", false);
    AutoTextPosition = XmlGetInt32(e, "AutoTextPos", 0);
    FTheme.AllEffectsUsed = XmlGetBool(e, "ThemeAll", true);
    FTheme.FrameLocation =
        MakeFloatRect(XmlGetInt32(e, "ThemeRectL", 0), XmlGetInt32(e, "ThemeRectT", 0),
                      XmlGetInt32(e, "ThemeRectR", 0), XmlGetInt32(e, "ThemeRectB", 0));
    // Last among the theme values: loading the frame may read them.
    SetThemeName(ResolveMediaPath(XmlGetText(e, "ThemeName", ""), folder));
    if (const TElementDocXML* autoText = XmlGetChild(e, "AutoTextObject"))
        FAutoText.LoadFromXML(autoText, folder, smxFileProject);
}

int TSlideShow::LoadSlideFromXML(const TElementDocXML& element, const std::string& folder,
                                 TShowModeXML mode) {
    auto slide = std::make_unique<TSlide>(this);
    slide->LoadFromXML(&element, folder, mode);
    return AddSlide(std::move(slide), false);
}

void TSlideShow::LoadTrackFromXML(const TElementDocXML& element, const std::string& folder,
                                  TShowModeXML mode) {
    auto track = std::make_unique<TSoundObject>();
    track->LoadFromXML(&element, folder, mode);
    if (track->ObjectType() == sotSound)
        FTracks.push_back(std::move(track));
}

void TSlideShow::ReadChild(const TElementDocXML& child, const std::string& folder,
                           TShowModeXML mode, THandedBytes& handed, int64_t storedBytes) {
    // An item is handed over saved with all its values, with the stored paths as they stand.
    const auto measured = [](const char* name, const auto& save) {
        TElementDocXML element(name);
        save(element);
        std::string text;
        XmlWriteElement(text, element);
        return Utf16Bytes(text);
    };
    const auto check = [&handed, storedBytes] {
        if (handed.Frame + handed.Settings + handed.Items > KMaxProjectHandOverBytes)
            throw EProjectSizeError::HandOver(storedBytes);
    };
    const auto item = [&](const char* name, const auto& save) {
        handed.Items += measured(name, save);
        check();
    };
    if (child.Name() == "Settings") {
        LoadSettingsFromXML(child, folder);
        // Handed over once, as the last settings read left them.
        handed.Settings = measured(
            "Settings", [&](TElementDocXML& e) { SaveSettingsToXML(e, "", smxFileProject); });
        check();
    } else if (child.Name() == "Slide") {
        if (const int index = LoadSlideFromXML(child, folder, mode); index >= 0)
            item("Slide", [&](TElementDocXML& e) {
                FSlides[size_t(index)]->SaveToXML(&e, "", smxFileProject);
            });
    } else if (child.Name() == "MusicTrack") {
        const size_t before = FTracks.size();
        LoadTrackFromXML(child, folder, mode);
        if (FTracks.size() > before)
            item("MusicTrack",
                 [&](TElementDocXML& e) { FTracks.back()->SaveToXML(&e, "", smxFileProject); });
    }
}

TSlideShow::TDocumentRead TSlideShow::ReadDocument(std::string text, const std::string& folder,
                                                   TShowModeXML mode, TProgressForm* progress,
                                                   int64_t storedBytes) {
    if (progress) {
        progress->SetSettingsDlg(nullptr, true);
        progress->SetPosition(0);
        progress->Show();
    }
    // A project's document is a long list of slides: read one at a time, it takes hardly more
    // than its text, where whole it would take several times that.
    TVerovaXML doc;
    doc.MostElementsHeld = KMostProjectElementsHeld;
    const double length = std::max<double>(double(text.size()), 1);
    size_t children = 0;
    // What the text holds besides its root's children: the declaration and the root.
    THandedBytes handed;
    {
        TVerovaXML frame;
        frame.CreateRoot(KProjectRoot);
        handed.Frame = Utf16Bytes(frame.AsString());
    }
    bool notAProject = false, stopped = false;
    try {
        (void)doc.ReadRootChildren(std::move(text), [&](const TElementDocXML& child) {
            if (TerminationRequested())
                return false;
            if (doc.Root()->Name() != KProjectRoot) {
                notAProject = true;
                return false;
            }
            if (progress) {
                progress->SetPosition(RoundInt(double(doc.ReadEnd()) / length * 100));
                if (progress->Stop()) {
                    stopped = true;
                    return false;
                }
            }
            ++children;
            ReadChild(child, folder, mode, handed, storedBytes);
            return true;
        });
    } catch (const EXmlTooManyElements&) {
        throw EProjectSizeError::Elements(storedBytes);
    }
    // A program asked to end stops its load as the progress dialog's Stop does.
    if (stopped || TerminationRequested())
        return TDocumentRead::Stopped;
    if (notAProject || !doc.Root() || doc.Root()->Name() != KProjectRoot || children == 0)
        return TDocumentRead::NotAProject;
    return TDocumentRead::Complete;
}

void TSlideShow::SwapProject(TSlideShow& other) {
    std::swap(static_cast<TShowSettings&>(*this), static_cast<TShowSettings&>(other));
    std::swap(Modified, other.Modified);
    FSlides.swap(other.FSlides);
    FTracks.swap(other.FTracks);
    FImageFiles.swap(other.FImageFiles);
    FFileProject.swap(other.FFileProject);
    std::swap(FScreenProportion, other.FScreenProportion);
    std::swap(FStretchMode, other.FStretchMode);
    std::swap(FTheme, other.FTheme);
    std::swap(FEffectsObject, other.FEffectsObject);
    std::swap(FAutoText, other.FAutoText);
    for (const auto& slide : FSlides)
        slide->FParent = this;
    for (const auto& slide : other.FSlides)
        slide->FParent = &other;
}

void TSlideShow::LoadFromText(std::string text, const std::string& folder, TShowModeXML mode) {
    const auto size = static_cast<int64_t>(text.size());
    LoadText(std::move(text), folder, mode, size);
}

void TSlideShow::LoadText(std::string text, const std::string& folder, TShowModeXML mode,
                          int64_t storedBytes) {
    if (!text.starts_with(KProjectStart))
        throw EProjectFormatError(Text(kTextBadProjectFormat));
    if (FLoading)
        throw EProjectBusyError("The project is already being loaded.");
    const TLoadScope scope(FLoading, FProgressForm);
    InitAutoTextMacros();
    TSlideShow loaded;
    loaded.FAutoText = FAutoText; // a new project keeps the template's place and size
    loaded.OpenGLResampler = OpenGLResampler;
    loaded.NewProject();
    TDocumentRead read;
    try {
        read = loaded.ReadDocument(std::move(text), folder, mode, FProgressForm, storedBytes);
    } catch (const EConvertError& error) {
        throw EProjectFormatError(Text(kTextBadProjectFormat), error.what());
    }
    if (read == TDocumentRead::NotAProject)
        throw EProjectFormatError(Text(kTextBadProjectFormat));
    if (read == TDocumentRead::Stopped) {
        NewProject();
        return;
    }
    SwapProject(loaded);
    if (FTimeLine)
        FTimeLine->ProjectLoaded();
}

EProjectSizeError EProjectSizeError::Stored(int64_t size) {
    return EProjectSizeError(fmt::format("it takes {} bytes, more than the {} ({} MiB) a project "
                                         "may take",
                                         size, KMaxProjectBytes, KMaxProjectBytes >> 20));
}

EProjectSizeError EProjectSizeError::Text(int64_t size) {
    return EProjectSizeError(fmt::format("it takes {} bytes, which make more than the {} bytes "
                                         "({} MiB) of text a project may take",
                                         size, KMaxProjectTextBytes, KMaxProjectTextBytes >> 20));
}

EProjectSizeError EProjectSizeError::Elements(int64_t size) {
    return EProjectSizeError(fmt::format("it takes {} bytes, and a slide or another part of it "
                                         "holds more than the {} elements a part may hold",
                                         size, KMostProjectElementsHeld));
}

EProjectSizeError EProjectSizeError::HandOver(int64_t size) {
    return EProjectSizeError(fmt::format(
        "it takes {} bytes, and its settings, slides and tracks make more than the {} bytes ({} "
        "MiB) a "
        "project may take handed to the renderer",
        size, KMaxProjectHandOverBytes, KMaxProjectHandOverBytes >> 20));
}

void TSlideShow::LoadFromStream(TStream& stream, const std::string& folder, TShowModeXML mode) {
    const int64_t size = std::max<int64_t>(stream.Size() - stream.Position(), 0);
    if (size > KMaxProjectBytes)
        throw EProjectSizeError::Stored(size);
    if (FLoading)
        throw EProjectBusyError("The project is already being loaded.");
    // The bytes are decoded a piece at a time as they are read, so besides the text only one
    // piece is held (none for a stream in memory, whose bytes are decoded where they lie), and a
    // termination signal ends the reading between two pieces.
    std::optional<TTextDecoder> text;
    const auto* memory = dynamic_cast<const TMemoryStream*>(&stream);
    std::vector<uint8_t> piece(memory ? 0 : std::min<size_t>(size_t(size), KPieceBytes));
    for (int64_t done = 0; done < size;) {
        if (TerminationRequested()) {
            NewProject();
            return;
        }
        const auto want = static_cast<size_t>(std::min<int64_t>(size - done, KPieceBytes));
        std::span<const uint8_t> bytes(piece.data(), want);
        if (memory) {
            bytes = {memory->Bytes().data() + stream.Position(), want};
            stream.Seek(stream.Position() + int64_t(want));
        } else {
            bytes = bytes.first(stream.Read(piece.data(), want));
        }
        if (bytes.empty())
            break;
        if (!text) {
            // The text is given its room at once, as much as the bytes make within the bound a
            // text is held to: a byte-order mark of UTF-16 says two bytes make a character.
            const bool utf16 = bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) ||
                                                     (bytes[0] == 0xFE && bytes[1] == 0xFF));
            text.emplace(TTextDecoder::TBreaks::CrLf,
                         size_t(std::min(size, (utf16 ? 2 : 1) * KMaxProjectTextBytes)));
        }
        text->Add(bytes);
        done += int64_t(bytes.size());
        if (int64_t(text->Text().size()) > KMaxProjectTextBytes)
            throw EProjectSizeError::Text(size);
        // A text that is no project shows it by its first characters: the rest is not read.
        if (text->Text().size() >= KProjectStart.size() && !text->Text().starts_with(KProjectStart))
            throw EProjectFormatError(Text(kTextBadProjectFormat));
    }
    std::vector<uint8_t>().swap(piece); // the text alone goes on
    LoadText(text ? text->Finish() : std::string(), folder, mode, size);
}

void TSlideShow::LoadFromFile(const std::string& fileName, std::string& errorText) {
    if (!FileExists(fileName)) {
        errorText = Text(kTextFileNotFound);
        return;
    }
    if (FProgressForm)
        FProgressForm->SetStop(false);
    errorText.clear();
    try {
        auto stream = TFileStream::Open(fileName, TFileStream::TMode::Read);
        if (!stream)
            throw std::runtime_error(stream.Error());
        // A bare name's stored paths are looked for beside it, as for any other project.
        LoadFromStream(**stream, IncludeTrailingSlash(FolderOf(fileName, ".")), smxFileProject);
        if (FProgressForm && FProgressForm->Stop())
            errorText = Text(kTextProjectLoadCancelled);
        else
            FFileProject = fileName;
        Modified = false;
    } catch (const std::exception& error) {
        errorText = Text(kTextFileNotFound) + "\r\n" + error.what();
    }
}

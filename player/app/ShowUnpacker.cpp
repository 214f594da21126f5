#include "player/app/ShowUnpacker.h"

#include <chrono>
#include <cstdio>
#include <fmt/format.h>
#include <sys/stat.h>
#include <thread>

#include "core/model/FileArchive.h"
#include "core/model/SlideShow.h"
#include "core/util/FileSystem.h"
#include "core/util/Language.h"
#include "core/util/MessageBox.h"
#include "core/util/PathUtils.h"
#include "core/util/Stream.h"
#include "core/util/Strings.h"
#include "core/util/TempManager.h"
#include "renderer/RendererProgram.h"

namespace {

// Entries by position in the archive (the renderer's, entry 1, is WriteRendererProgram's).
constexpr std::size_t KProjectEntry = 0;
constexpr std::size_t KLanguageEntry = 3;

bool WriteNewFile(const std::string& path, std::span<const unsigned char> bytes, mode_t mode) {
    std::remove(path.c_str());
    auto file = TFileStream::Open(path, TFileStream::TMode::CreateExclusive);
    if (!file)
        return false;
    const bool written = (*file)->WriteExact(bytes.data(), bytes.size());
    file->reset();
    if (!written || ::chmod(path.c_str(), mode) != 0) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

} // namespace

TShowUnpacker::TShowUnpacker(TOptions Options)
    : FOptions(std::move(Options)), FArchive(std::make_unique<TFileArchive>()) {}

TShowUnpacker::~TShowUnpacker() {
    if (FileArchive == FArchive.get())
        FileArchive = nullptr;
    FArchive.reset();
    FStream.reset();
    DeleteTempFiles();
}

void TShowUnpacker::Pump() {
    if (FOptions.ProcessMessages)
        FOptions.ProcessMessages();
}

bool TShowUnpacker::LoadSlideShow(TSlideShow& Show, bool Silent) {
    if (!FileExists(FOptions.ContainerFileName))
        FOptions.ContainerFileName = GetProgramFileName();
    bool loaded = OpenContainer();
    Pump();
    loaded = loaded && FArchive->LoadFromStream(FStream.get());
    if (FStream && !loaded)
        fmt::print(stderr, "reelrunner: {} holds no show: its archive is missing or damaged\n",
                   FOptions.ContainerFileName);
    Pump();
    if (loaded && FArchive->Files().size() > KLanguageEntry) {
        FileArchive = FArchive.get();
        TakeLanguageFile();
    }
    Pump();
    loaded = loaded && LoadProject(Show);
    if (Silent || !loaded)
        return loaded;
    WriteLibraries();
    Pump();
    return WriteRendererProgram();
}

bool TShowUnpacker::OpenContainer() {
    for (int attempt = 0; attempt < FOptions.OpenAttempts; ++attempt) {
        Pump();
        auto opened = TFileStream::Open(FOptions.ContainerFileName, TFileStream::TMode::Read);
        if (opened) {
            FStream = std::move(*opened);
            return true;
        }
        ShowPlainMessage("EFOpenError: " + opened.Error());
        std::this_thread::sleep_for(std::chrono::milliseconds(FOptions.AttemptPauseMilliseconds));
    }
    return false;
}

void TShowUnpacker::TakeLanguageFile() {
    const std::string& name = FArchive->Files()[KLanguageEntry];
    if (!EndsWith(LowerCase(name), ".ini"))
        return;
    TMemoryStream bytes;
    if (!FArchive->GetFileToStream(name, bytes))
        return;
    const std::string path = UniqueFileName(GetTempFolder(), "Lang", ".ini");
    if (!WriteNewFile(path, bytes.Bytes(), 0600))
        return;
    LangFileName = path;
    LoadLanguageFile(path);
}

// An archive without entries is a well-formed one, so entry 0 is looked for before it is read.
bool TShowUnpacker::LoadProject(TSlideShow& Show) {
    TMemoryStream project;
    if (FArchive->Files().size() <= KProjectEntry ||
        !FArchive->GetFileToStream(FArchive->Files()[KProjectEntry], project)) {
        fmt::print(stderr, "the show's project cannot be read: the archive holds none\n");
        return false;
    }
    try {
        Show.LoadFromStream(project, "", smxFileProject);
    } catch (const std::exception& e) {
        fmt::print(stderr, "the show's project cannot be read: {}\n", e.what());
        return false;
    }
    if (Show.CountSlides() == 0)
        fmt::print(stderr, "the show's project has no slides\n");
    return Show.CountSlides() > 0;
}

void TShowUnpacker::WriteLibraries() {
    const std::string folder = GetTempFolder();
    if (folder.empty())
        return;
    for (const TEmbeddedLibrary& library : FOptions.Libraries) {
        const std::string path = folder + library.FileName;
        // A library that is not written is simply missing later: the show plays without music.
        if (!library.Bytes.empty() && WriteNewFile(path, library.Bytes, 0700))
            FLibraryPaths.push_back(path);
    }
}

bool TShowUnpacker::WriteRendererProgram() {
    FRendererPath.clear();
    auto written = ::WriteRendererProgram(*FArchive);
    if (!written) {
        fmt::print(stderr, "{}\n", written.Error());
        return false;
    }
    FRendererPath = written.Value();
    return FileExists(FRendererPath);
}

std::string TShowUnpacker::LibraryPath(const std::string& FileName) const {
    for (const std::string& path : FLibraryPaths)
        if (path.size() >= FileName.size() &&
            path.compare(path.size() - FileName.size(), FileName.size(), FileName) == 0)
            return path;
    return "";
}

void TShowUnpacker::DeleteTempFiles() {
    for (const std::string& path : FLibraryPaths)
        std::remove(path.c_str());
    FLibraryPaths.clear();
    if (!LangFileName.empty() && FileExists(LangFileName))
        std::remove(LangFileName.c_str());
    // The renderer ends within a moment of the player's window closing.
    for (int attempt = 0; attempt < 100 && !FRendererPath.empty(); ++attempt) {
        if (!FileExists(FRendererPath) || std::remove(FRendererPath.c_str()) == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    FRendererPath.clear();
}

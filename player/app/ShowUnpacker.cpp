#include "player/app/ShowUnpacker.h"

#include <cstdio>
#include <fmt/format.h>

#include "core/model/ArchiveLanguage.h"
#include "core/model/FileArchive.h"
#include "core/model/SlideShow.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/PathUtils.h"
#include "core/util/files/Stream.h"
#include "core/util/files/TempManager.h"
#include "core/util/language/Language.h"
#include "core/util/process/TerminationSignals.h"
#include "core/util/text/Strings.h"
#include "player/renderer/RendererProgram.h"

namespace {

// Entries by position in the archive (the renderer's, entry 1, is WriteRendererProgram's).
constexpr std::size_t KProjectEntry = 0;
constexpr std::size_t KLanguageEntry = 3;

constexpr const char* KEnded = "the load was ended by a signal";

// The renderer the player was built with, for a player that is neither a container nor installed
// beside one.
#ifdef RR_FRAMEFEEDER_PROGRAM
const char* const KBuiltRenderer = RR_FRAMEFEEDER_PROGRAM;
#else
const char* const KBuiltRenderer = "";
#endif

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

// A termination signal ends the load at the next step: nothing more is read or written.
bool TShowUnpacker::Pump() {
    if (FOptions.ProcessMessages)
        FOptions.ProcessMessages();
    return !TerminationRequested();
}

bool TShowUnpacker::Fail(std::string Cause) {
    FError = std::move(Cause);
    return false;
}

bool TShowUnpacker::LoadSlideShow(TSlideShow& Show, bool Silent) {
    FError.clear();
    if (!OpenContainer())
        return false;
    if (!Pump())
        return Fail(KEnded);
    if (!FArchive->LoadFromStream(FStream.get()))
        return Fail("holds no show: its archive is missing or damaged");
    if (!Pump())
        return Fail(KEnded);
    if (FArchive->Files().size() > KLanguageEntry) {
        FileArchive = FArchive.get();
        TakeArchiveLanguageFile(*FArchive);
    }
    if (!Pump())
        return Fail(KEnded);
    if (!LoadProject(Show))
        return false;
    if (Silent)
        return true;
    // The music's tracks and the language file have nowhere else to go.
    if (GetTempFolder().empty())
        return Fail("there is no usable temporary folder: " + TempFolderError());
    WriteLibraries();
    if (!Pump())
        return Fail(KEnded);
    return TakeRendererProgram();
}

// One try: a file that cannot be opened here is missing, unreadable or no file, none of which
// waiting mends (no other program holds a lock that keeps readers out).
bool TShowUnpacker::OpenContainer() {
    if (!Pump())
        return Fail(KEnded);
    // The player's own show is read from the file that runs, not from whatever its name leads
    // to by now.
    const bool own = FOptions.ContainerFileName.empty();
    if (own)
        FOptions.ContainerFileName = GetProgramFileName();
    auto opened = OpenIdentifiedFile(own ? "/proc/self/exe" : FOptions.ContainerFileName);
    if (!opened)
        return Fail(opened.Error());
    FStream = std::move(opened->Stream);
    FIdentity = opened->Identity;
    return true;
}

// An archive without entries is a well-formed one, so entry 0 is looked for before it is read.
// The project is read where it lies in the container, so the size its entry claims is judged
// before a byte of it is read.
bool TShowUnpacker::LoadProject(TSlideShow& Show) {
    auto project = FArchive->Files().size() <= KProjectEntry
                       ? std::nullopt
                       : FArchive->OpenEntry(FArchive->Files()[KProjectEntry]);
    if (!project)
        return Fail("holds no show: the archive holds no project");
    try {
        Show.LoadFromStream(*project, "", smxFileProject);
    } catch (const EProjectSizeError& e) {
        return Fail(std::string("the show's project is too large: ") + e.what());
    } catch (const std::exception& e) {
        return Fail(std::string("the show's project cannot be read: ") + e.what());
    }
    if (Show.CountSlides() == 0)
        return Fail("the show's project has no slides");
    return true;
}

void TShowUnpacker::WriteLibraries() {
    for (const TEmbeddedLibrary& library : FOptions.Libraries) {
        if (library.Bytes.empty())
            continue;
        auto written = TWrittenProgram::Write(library.FileName, [&](TStream& out) {
            return out.WriteExact(library.Bytes.data(), library.Bytes.size());
        });
        // A library that is not written is simply missing later: the show plays without music.
        if (written)
            FLibraries.emplace_back(library.FileName, std::move(*written));
    }
}

bool TShowUnpacker::ContainerIsOwn() const {
    return FIdentity &&
           (FIdentity == RunningProgramIdentity() || FIdentity == FOptions.TrustedOrigin);
}

bool TShowUnpacker::TakeRendererProgram() {
    FRenderer = {};
    if (!ContainerIsOwn())
        return TakePlayersRenderer();
    auto taken = TRendererProgram::Take(FArchive.get(), {});
    if (!taken)
        return Fail(taken.Error());
    FRenderer = std::move(*taken);
    return true;
}

// A show in another file is data: code taken from it would run as the user who only meant to
// watch it.
bool TShowUnpacker::TakePlayersRenderer() {
    if (auto opened = TFileStream::Open("/proc/self/exe", TFileStream::TMode::Read)) {
        TFileArchive archive;
        if (archive.LoadFromStream(opened->get()) && archive.Files().size() > 1) {
            auto taken = TRendererProgram::Take(&archive, {});
            if (!taken)
                return Fail("the player's own " + taken.Error());
            FRenderer = std::move(*taken);
            return true;
        }
    }
    auto taken =
        TRendererProgram::Take(nullptr, {GetProgramFolder() + "framefeeder", KBuiltRenderer});
    if (!taken)
        return Fail(taken.Error());
    FRenderer = std::move(*taken);
    return true;
}

std::string TShowUnpacker::LibraryPath(const std::string& FileName) const {
    for (const auto& [name, library] : FLibraries)
        if (name == FileName)
            return library.Program().Path();
    return "";
}

void TShowUnpacker::DeleteTempFiles() {
    FLibraries.clear();
    if (!LangFileName.empty() && FileExists(LangFileName))
        std::remove(LangFileName.c_str());
    FRenderer = {};
}

#include "core/model/ShowBuilder.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <fmt/format.h>

#include "core/model/FileArchive.h"
#include "core/util/files/AtomicFile.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"
#include "core/util/process/TerminationSignals.h"
#include "core/util/text/Strings.h"

namespace {

TStatus Fail(std::string message) {
    return TStatus::Fail(std::move(message));
}

// One archive entry to be: its stored name, the file that supplies it and that file's size.
struct TSource {
    std::string Stored;
    std::string Path;     // empty: an empty entry
    std::string ReadPath; // where its bytes are read
    int64_t Size = 0;
};

std::vector<TSource> ArchiveSources(const TShowOptions& options) {
    const auto source = [&options](std::string Stored, const std::string& Path) {
        return TSource{std::move(Stored), Path, Path.empty() ? "" : options.ReadPath(Path)};
    };
    std::vector<TSource> sources = {source("project.xml", options.ProjectPath),
                                    source(FileNameOf(options.RendererPath), options.RendererPath),
                                    source("", "")};
    if (!options.LangPath.empty())
        sources.push_back(source(FileNameOf(options.LangPath), options.LangPath));
    for (const auto& [stored, path] : options.Extra)
        sources.push_back(source(stored, path));
    return sources;
}

// The open error without the file name that TFileStream puts in front of it.
std::string OpenFailureReason(const std::string& Error, const std::string& Path) {
    const std::string prefix = Path + ": ";
    return Error.starts_with(prefix) ? Error.substr(prefix.size()) : Error;
}

// Checks every source and registers it, so that missing files fail the build before anything is
// written rather than becoming silently empty entries.
TStatus RegisterSources(std::vector<TSource>& sources, TFileArchive& archive) {
    for (TSource& source : sources) {
        if (TStatus going = NotStopped(); !going)
            return going;
        if (!source.Path.empty()) {
            auto file = TFileStream::Open(source.ReadPath, TFileStream::TMode::Read);
            if (!file)
                return Fail(fmt::format("cannot read {:?}: {}", source.Path,
                                        OpenFailureReason(file.Error(), source.ReadPath)));
            source.Size = (*file)->Size();
        }
        if (!archive.AddFileAs(source.Stored, source.ReadPath))
            return Fail(
                fmt::format("the stored name {:?} is given twice", LowerCase(source.Stored)));
    }
    return {};
}

TStatus WriteContainer(TStream& out, TStream& player, TFileArchive& archive,
                       const std::vector<TSource>& sources, const std::string& outPath) {
    errno = 0;
    if (player.CopyTo(out, player.Size()) != player.Size() || !archive.SaveToStream(&out))
        return Fail(
            fmt::format("cannot write {:?}: {}", outPath,
                        errno != 0 ? std::strerror(errno) : "the archive could not be written"));
    // The archive turns unreadable files into empty entries; a show must not lose them.
    for (size_t i = 0; i < sources.size(); ++i) {
        const TPosition64& position = archive.Positions()[i];
        if (position.End - position.Start != sources[i].Size)
            return Fail(fmt::format("{:?}: changed or unreadable while the show was built",
                                    sources[i].Path));
    }
    return {};
}

// The container's way to its file: it refuses bytes once a termination signal has come, so a
// large entry stops within the chunk being copied, where the archive's own abort waits for the
// entry's end.
class TStoppingStream final : public TStream {
  public:
    explicit TStoppingStream(TStream& Out) : FOut(Out) { Seek(Out.Position()); }

    int64_t Size() const override { return FOut.Size(); }
    size_t ReadAt(int64_t Offset, void* Buffer, size_t Count) const override {
        return FOut.ReadAt(Offset, Buffer, Count);
    }

  protected:
    size_t WriteAt(int64_t Offset, const void* Buffer, size_t Count) override {
        if (!NotStopped())
            return 0;
        FOut.Seek(Offset);
        return FOut.Write(Buffer, Count);
    }

  private:
    TStream& FOut;
};

} // namespace

// A stored name given twice is refused before anything else is said about the files.
TStatus CheckStoredNames(const TShowOptions& options) {
    std::set<std::string> stored;
    for (const TSource& source : ArchiveSources(options))
        if (!stored.insert(LowerCase(source.Stored)).second)
            return Fail(
                fmt::format("the stored name {:?} is given twice", LowerCase(source.Stored)));
    return {};
}

TStatus BuildShow(const TShowOptions& options) {
    std::vector<TSource> sources = ArchiveSources(options);
    TFileArchive archive;
    if (TStatus registered = RegisterSources(sources, archive); !registered)
        return registered;
    const std::string playerPath = options.ReadPath(options.PlayerPath);
    auto player = TFileStream::Open(playerPath, TFileStream::TMode::Read);
    if (!player)
        return Fail(fmt::format("cannot read {:?}: {}", options.PlayerPath,
                                OpenFailureReason(player.Error(), playerPath)));

    // A link of the user's stays a link: the file it leads to is the one replaced. A new show
    // is a program; a replaced one keeps its mode (one made private stays private).
    TAtomicFile out;
    errno = 0;
    if (TStatus opened = out.Open(options.OutPath, 0777, false); !opened) {
        if (errno == EISDIR || errno == 0)
            return Fail(fmt::format("cannot write {:?}: {}", options.OutPath,
                                    WriteFailureReason(options.OutPath, opened)));
        return Fail(fmt::format("cannot create a file beside {:?}: {}", options.OutPath,
                                std::strerror(errno)));
    }
    {
        TStoppingStream stopping(out.Stream());
        if (TStatus written = WriteContainer(stopping, **player, archive, sources, options.OutPath);
            !written)
            return written;
    }
    errno = 0;
    if (!static_cast<TFileStream&>(out.Stream()).Sync())
        return Fail(fmt::format("cannot write {:?}: {}", options.OutPath, std::strerror(errno)));
    // Flushing a large show takes a while; a signal that came meanwhile keeps the old OUT.
    if (TStatus going = NotStopped(); !going)
        return going;
    if (TStatus committed = out.Commit(); !committed)
        return Fail(fmt::format("cannot write {:?}: {}", options.OutPath,
                                errno != 0 ? std::strerror(errno) : committed.Error()));
    return {};
}

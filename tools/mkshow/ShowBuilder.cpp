/*
 * Builds a show container: the player program's bytes followed by an archive holding the project
 * as project.xml, the renderer, an empty-named empty entry, the optional language file and each
 * added file. ParseShowArguments turns name-value pairs into TShowOptions. BuildShow then lists
 * the sources with ArchiveSources and has RegisterSources open and size each one before anything
 * is written. WriteContainer then copies the player and saves the archive into a temporary
 * TPartFile. The archive's recorded positions are checked against those sizes in the same order,
 * and only a complete, synced file is renamed onto OUT.
 */
#include "tools/mkshow/ShowBuilder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/model/FileArchive.h"
#include "core/util/Stream.h"
#include "core/util/Strings.h"

const char* const kShowUsage =
    "usage: mkshow -o OUT --player PROGRAM --renderer PROGRAM --project PROJECT.xml\n"
    "              [--lang FILE.ini] [--add STORED_NAME=SOURCE_FILE]...";

namespace {

TStatus Fail(std::string message) {
    return TStatus::Fail(std::move(message));
}

// Returns what follows the last '/': "a/b.exe" gives "b.exe", and a path without '/' is returned
// whole.
std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps everything up to and including the last '/', so "out/x.show" gives "out/" and "x.show"
// gives "". The result can be prefixed directly to a name.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct TOption {
    const char* Name;
    std::string TShowOptions::*Field;
    bool Required;
};

const TOption kOptions[] = {
    {"-o", &TShowOptions::OutPath, true},
    {"--player", &TShowOptions::PlayerPath, true},
    {"--renderer", &TShowOptions::RendererPath, true},
    {"--project", &TShowOptions::ProjectPath, true},
    {"--lang", &TShowOptions::LangPath, false},
};

// One archive entry to be: its stored name, the file that supplies it and that file's size.
struct TSource {
    std::string Stored;
    std::string Path; // empty: an empty entry
    int64_t Size = 0;
};

std::vector<TSource> ArchiveSources(const TShowOptions& options) {
    // This order is the archive's entry order, and WriteContainer matches Positions() to it by
    // index. The renderer and the language file are stored under their base names.
    std::vector<TSource> sources = {{"project.xml", options.ProjectPath},
                                    {BaseName(options.RendererPath), options.RendererPath},
                                    {"", ""}};
    if (!options.LangPath.empty())
        sources.push_back({BaseName(options.LangPath), options.LangPath});
    for (const auto& [stored, path] : options.Extra)
        sources.push_back({stored, path});
    return sources;
}

// Checks every source and registers it, so that missing files fail the build before anything is
// written rather than becoming silently empty entries.
TStatus RegisterSources(std::vector<TSource>& sources, TFileArchive& archive) {
    for (TSource& source : sources) {
        if (!source.Path.empty()) {
            auto file = TFileStream::Open(source.Path, TFileStream::TMode::Read);
            if (!file)
                return Fail("cannot read " + file.Error());
            // The size is taken now, before writing, so a file that later grows, shrinks or
            // becomes unreadable is caught in WriteContainer.
            source.Size = (*file)->Size();
        }
        // A false return is reported as a duplicate stored name, shown lower-cased.
        if (!archive.AddFileAs(source.Stored, source.Path))
            return Fail(
                fmt::format("the stored name \"{}\" is given twice", LowerCase(source.Stored)));
    }
    return {};
}

TStatus WriteContainer(TStream& out, TStream& player, TFileArchive& archive,
                       const std::vector<TSource>& sources, const std::string& outPath) {
    // The player's bytes come first and the archive is appended right after them. A short copy
    // fails the build.
    if (player.CopyTo(out, player.Size()) != player.Size() || !archive.SaveToStream(&out))
        return Fail(fmt::format("cannot write {}", outPath));
    // The archive turns unreadable files into empty entries; a show must not lose them.
    for (size_t i = 0; i < sources.size(); ++i) {
        const TPosition64& position = archive.Positions()[i];
        // A source measured at 1000 bytes whose entry spans 0 bytes was unreadable when saved, and
        // fails here.
        if (position.End - position.Start != sources[i].Size)
            return Fail(
                fmt::format("{}: changed or unreadable while the show was built", sources[i].Path));
    }
    return {};
}

// A file under a fresh name beside the output, removed again unless it was renamed into place.
class TPartFile {
public:
    explicit TPartFile(const std::string& outPath)
        : FPath(FolderOf(outPath) + "." + BaseName(outPath) + ".XXXXXX") {
        const int fd = ::mkstemp(FPath.data());
        // On failure the path is cleared, which BuildShow reports with errno. The descriptor is
        // closed at once because the file is reopened by name.
        if (fd < 0)
            FPath.clear();
        else
            ::close(fd);
    }
    // Removes the temporary file unless Publish succeeded, so any early return in BuildShow leaves
    // nothing beside OUT.
    ~TPartFile() {
        if (!FPath.empty())
            ::unlink(FPath.c_str());
    }
    TPartFile(const TPartFile&) = delete;
    TPartFile& operator=(const TPartFile&) = delete;

    const std::string& Path() const { return FPath; }
    // Makes the file a program and moves it to outPath.
    bool Publish(const std::string& outPath) {
        // If chmod or rename fails the path is kept, so the destructor still removes the temporary
        // file.
        if (::chmod(FPath.c_str(), 0755) != 0 || ::rename(FPath.c_str(), outPath.c_str()) != 0)
            return false;
        FPath.clear();
        return true;
    }

private:
    std::string FPath;
};

} // namespace

TResult<TShowOptions> ParseShowArguments(const std::vector<std::string>& args) {
    using TParsed = TResult<TShowOptions>;
    TShowOptions options;
    std::set<std::string> seen;
    // Arguments are read in pairs, name then value: {"-o", "x.show", "--add", "a.png=pics/a.png"}
    // sets OutPath and one Extra entry.
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string& name = args[i];
        // A name with no following argument, or with an empty one, fails.
        if (i + 1 >= args.size() || args[i + 1].empty())
            return TParsed::Fail(fmt::format("{} needs a value", name));
        const std::string& value = args[i + 1];
        // --add may repeat and never enters seen. "=b" and "a=" both fail, since each side must be
        // non-empty.
        if (name == "--add") {
            const size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0 || equals + 1 == value.size())
                return TParsed::Fail(
                    fmt::format("--add expects STORED_NAME=SOURCE_FILE, not \"{}\"", value));
            options.Extra.emplace_back(value.substr(0, equals), value.substr(equals + 1));
            continue;
        }
        const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                         [&](const TOption& o) { return name == o.Name; });
        if (option == std::end(kOptions))
            return TParsed::Fail(fmt::format("unknown option \"{}\"", name));
        if (!seen.insert(name).second)
            return TParsed::Fail(fmt::format("{} is given twice", name));
        options.*(option->Field) = value;
    }
    // Of the listed options, only --lang may be absent.
    for (const TOption& option : kOptions)
        if (option.Required && !seen.contains(option.Name))
            return TParsed::Fail(fmt::format("{} is missing", option.Name));
    return options;
}

TStatus BuildShow(const TShowOptions& options) {
    std::vector<TSource> sources = ArchiveSources(options);
    TFileArchive archive;
    // Sources are checked first, so an unreadable input fails before the temporary file exists.
    if (TStatus registered = RegisterSources(sources, archive); !registered)
        return registered;
    auto player = TFileStream::Open(options.PlayerPath, TFileStream::TMode::Read);
    if (!player)
        return Fail("cannot read " + player.Error());

    TPartFile part(options.OutPath);
    if (part.Path().empty())
        return Fail(fmt::format("cannot create a file beside {}: {}", options.OutPath,
                                std::strerror(errno)));
    {
        // The enclosing block ends the output stream's life before the file is renamed.
        auto out = TFileStream::Open(part.Path(), TFileStream::TMode::Create);
        if (!out)
            return Fail(out.Error());
        if (TStatus written = WriteContainer(**out, **player, archive, sources, options.OutPath);
            !written)
            return written;
        // The bytes are synced before they take OUT's name. On failure the return lets TPartFile
        // remove the temporary file.
        if (!(*out)->Sync())
            return Fail(fmt::format("cannot write {}: {}", options.OutPath, std::strerror(errno)));
    }
    if (!part.Publish(options.OutPath))
        return Fail(fmt::format("cannot write {}: {}", options.OutPath, std::strerror(errno)));
    return {};
}

#include "tools/common/ToolCommon.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <unistd.h>

#include "core/imaging/pictures/PngWriter.h"
#include "core/model/SlideShow.h"
#include "core/util/files/Stream.h"
#include "core/util/process/TerminationSignals.h"
#include "core/util/text/TextFile.h"

namespace {

bool IsNumberedPicture(const std::string& Name) {
    const size_t digits = Name.size() - std::min<size_t>(Name.size(), 4);
    return digits >= 4 && Name.ends_with(".png") &&
           std::all_of(Name.begin(), Name.begin() + long(digits),
                       [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

int RunTool(const char* Name, const char* Usage, int Argc, char** Argv,
            const std::function<TStatus(const std::vector<std::string>& Args)>& Parse,
            const std::function<TStatus()>& Run) {
    // Before anything is made, so that nothing a run makes can outlive a signal.
    CatchTerminationSignals();
    // A tool stopped by a signal ends by that signal, so its caller knows what stopped it; only
    // at the very end, once what Run made (a private temporary folder too) is gone.
    std::atexit([] {
        if (const int signal = TerminationSignal(); signal != 0) {
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
    });
    // Beyond the file size limit a write then fails with EFBIG, which the tool reports.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(Argv + 1, Argv + Argc);
    if (std::any_of(args.begin(), args.end(),
                    [](const std::string& arg) { return arg == "--help" || arg == "-h"; })) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (const TStatus parsed = Parse(args); !parsed) {
        std::fprintf(stderr, "%s: %s\n%s", Name, parsed.Error().c_str(), Usage);
        return 2;
    }
    TStatus done = NotStopped();
    if (done)
        done = Run();
    if (TerminationRequested())
        return 1;
    if (!done) {
        std::fprintf(stderr, "%s: %s\n", Name, done.Error().c_str());
        return 1;
    }
    return 0;
}

std::optional<std::string> OptionValue(const std::vector<std::string>& Args, size_t& I) {
    if (I + 1 >= Args.size() || Args[I + 1].empty() || Args[I + 1].starts_with("--"))
        return std::nullopt;
    return Args[++I];
}

TMadeFolders::~TMadeFolders() {
    if (FKept)
        return;
    for (auto made = FMade.rbegin(); made != FMade.rend(); ++made)
        if (::rmdir(made->c_str()) != 0)
            break;
}

TStatus TMadeFolders::Make(const std::string& Folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> missing;
    fs::path deepest = fs::absolute(Folder, error).lexically_normal();
    if (!deepest.has_filename()) // a name that ends in "/"
        deepest = deepest.parent_path();
    for (fs::path folder = deepest; !folder.empty() && !fs::exists(folder, error);
         folder = folder.parent_path()) {
        missing.insert(missing.begin(), folder.string());
        if (folder == folder.parent_path())
            break;
    }
    for (const std::string& folder : missing) {
        if (!fs::create_directory(folder, error) && error)
            break;
        FMade.push_back(folder);
    }
    if (error)
        return TStatus::Fail(fmt::format("cannot make {}: {}", Folder, error.message()));
    if (!fs::is_directory(Folder, error))
        return TStatus::Fail(
            fmt::format("cannot make {}: a file of that name is in the way", Folder));
    return {};
}

TStatus WriteOutputPng(const std::string& Path, const TBitmap32& Picture) {
    const TEncodeResult encoded = EncodePng(Picture);
    if (!encoded.Ok())
        return TStatus::Fail(encoded.Error);
    const auto failed = [&Path](const TStatus& status) {
        const int error = errno;
        return TStatus::Fail(fmt::format("cannot write {}: {}", Path,
                                         error != 0 ? std::strerror(error) : status.Error()));
    };
    TMadeFolders folders;
    const size_t slash = Path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        if (TStatus made = folders.Make(Path.substr(0, slash)); !made)
            return made;
    TAtomicFile file;
    errno = 0;
    if (TStatus opened = file.Open(Path); !opened)
        return failed(opened);
    errno = 0;
    if (!file.Stream().WriteExact(encoded.Bytes.data(), encoded.Bytes.size()))
        return failed(TStatus::Fail("the file could not be written"));
    // The last moment at which the file that was there can be kept.
    if (TStatus going = NotStopped(); !going)
        return going;
    errno = 0;
    if (TStatus committed = file.Commit(); !committed)
        return failed(committed);
    folders.Keep();
    return {};
}

TNumberedOutput::~TNumberedOutput() {
    if (FKept || FFolder.empty())
        return;
    // The folders Open made go with FMade, after the pictures.
    (void)RemoveNumbered();
}

TStatus TNumberedOutput::Open(const std::string& Folder) {
    FFolder = Folder;
    if (TStatus made = FMade.Make(Folder); !made)
        return made;
    return RemoveNumbered();
}

std::string TNumberedOutput::PathOf(int Index) const {
    return fmt::format("{}/{:04}.png", FFolder, Index);
}

TStatus TNumberedOutput::RemoveNumbered() const {
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator entry(FFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!IsNumberedPicture(entry->path().filename().string()))
            continue;
        std::error_code removal;
        if (!fs::remove(entry->path(), removal) && removal)
            return TStatus::Fail(fmt::format("cannot remove the earlier {}: {}",
                                             entry->path().string(), removal.message()));
    }
    if (error)
        return TStatus::Fail(
            fmt::format("cannot read the folder {}: {}", FFolder, error.message()));
    return {};
}

TStatus LoadProjectFile(const std::string& Path, const std::string& Folder, TSlideShow& Show) {
    auto file = TFileStream::Open(Path, TFileStream::TMode::Read);
    if (!file)
        return TStatus::Fail("cannot read " + file.Error());
    return LoadProjectStream(**file, Path, Folder, Show);
}

namespace {

// Why a text that starts as it may is no project, from its first characters as the reader
// decodes them: what people meet is an editor's blank line, a byte-order mark added twice or
// one turned into a character by a conversion, or another document.
std::string NoProjectCause(const TStream& Text, int64_t Start) {
    constexpr std::string_view mark = "\xEF\xBB\xBF"; // U+FEFF in UTF-8
    std::vector<uint8_t> head(4096);
    head.resize(Text.ReadAt(Start, head.data(), head.size()));
    const std::string text = DecodeTextFile(head);
    if (text.starts_with(mark))
        return "it starts with a second byte-order mark (the mark was added twice, or added "
               "before a conversion to UTF-16); keep one";
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && first > 0 && text.compare(first, 5, "<?xml") == 0)
        return "blank lines or spaces come before <?xml, which must be the first thing in it";
    if (!text.starts_with("<?xml"))
        return "it does not start with <?xml";
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        const size_t end = text.find('>', at);
        if (end == std::string::npos)
            break;
        const std::string_view tag = std::string_view(text).substr(at + 1, end - at - 1);
        if (tag.starts_with("?xml"))
            continue;
        if (tag != "LumivoProject")
            return fmt::format("its first element is <{}>, not <LumivoProject>", tag);
        break;
    }
    return "its text is no project document";
}

} // namespace

TStatus LoadProjectStream(TStream& Text, const std::string& Label, const std::string& Folder,
                          TSlideShow& Show) {
    const int64_t start = Text.Position();
    try {
        Show.LoadFromStream(Text, Folder, smxFileProject);
    } catch (const EProjectSizeError& error) {
        return TStatus::Fail(fmt::format("{} is too large: {}", Label, error.what()));
    } catch (const EProjectFormatError& error) {
        if (!error.Detail().empty())
            return TStatus::Fail(fmt::format("{} is not a project: {}", Label, error.Detail()));
        return TStatus::Fail(
            fmt::format("{} is not a project: {}", Label, NoProjectCause(Text, start)));
    } catch (const std::exception& error) {
        return TStatus::Fail(fmt::format("{} is not a project: {}", Label, error.what()));
    }
    return {};
}

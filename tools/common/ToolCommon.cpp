#include "tools/common/ToolCommon.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "core/imaging/pictures/PngWriter.h"
#include "core/model/SlideShow.h"
#include "core/util/files/FileIdentity.h"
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
        return TStatus::Fail(fmt::format("cannot make {:?}: {}", Folder, error.message()));
    if (!fs::is_directory(Folder, error))
        return TStatus::Fail(
            fmt::format("cannot make {:?}: a file of that name is in the way", Folder));
    return {};
}

TStatus WriteOutputPng(const std::string& Path, const TBitmap32& Picture) {
    const TEncodeResult encoded = EncodePng(Picture);
    if (!encoded.Ok())
        return TStatus::Fail(encoded.Error);
    const auto failed = [&Path](const TStatus& status) {
        const int error = errno;
        return TStatus::Fail(fmt::format("cannot write {:?}: {}", Path,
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

namespace {

// The names on a folder's record that are numbered pictures; anything else on it is no
// name of ours and is never removed.
std::set<std::string> RecordedPictures(const std::string& Record) {
    std::set<std::string> names;
    const int fd = ::open(Record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return names;
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char chunk[4096];
        for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) != 0;) {
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                break;
            text.append(chunk, size_t(got));
        }
    }
    ::close(fd);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (std::string name = text.substr(start, end - start); IsNumberedPicture(name))
            names.insert(std::move(name));
        start = end + 1;
    }
    return names;
}

std::vector<std::string> NumberedPicturesIn(const std::string& Folder, std::error_code& Error) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    for (fs::directory_iterator entry(Folder, Error), end; !Error && entry != end;
         entry.increment(Error))
        if (std::string name = entry->path().filename().string(); IsNumberedPicture(name))
            names.push_back(std::move(name));
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TNumberedOutput::~TNumberedOutput() {
    if (FRecordFd >= 0)
        ::close(FRecordFd);
    if (FKept || FRecordFd < 0)
        return;
    // The folders Open made go with FMade, after the pictures and the record.
    for (const std::string& name : FClaimed)
        (void)::unlink((FFolder + "/" + name).c_str());
    (void)::unlink(FRecord.c_str());
}

std::string TNumberedOutput::RecordName(const std::string& Tool) {
    return "written-by-" + Tool + ".txt";
}

std::vector<std::string> TNumberedOutput::Replaced(const std::string& Folder,
                                                   const std::string& Tool) {
    std::error_code error;
    std::vector<std::string> paths = {Folder + "/" + RecordName(Tool)};
    for (const std::string& name : NumberedPicturesIn(Folder, error))
        paths.push_back(Folder + "/" + name);
    return paths;
}

TStatus TNumberedOutput::Open(const std::string& Folder, const std::string& Tool) {
    FFolder = Folder;
    FRecord = Folder + "/" + RecordName(Tool);
    if (TStatus made = FMade.Make(Folder); !made)
        return made;
    std::error_code error;
    const std::vector<std::string> present = NumberedPicturesIn(Folder, error);
    if (error)
        return TStatus::Fail(
            fmt::format("cannot read the folder {:?}: {}", Folder, error.message()));
    const std::set<std::string> recorded = RecordedPictures(FRecord);
    // A camera's folder holds thousands: the first few name them well enough.
    constexpr size_t KNamed = 5;
    std::string foreign;
    size_t count = 0;
    for (const std::string& name : present)
        if (!recorded.contains(name) && ++count <= KNamed)
            foreign += fmt::format("{}{:?}", count == 1 ? "" : ", ", name);
    if (count > KNamed)
        foreign += fmt::format(" and {} more", count - KNamed);
    if (!foreign.empty())
        return TStatus::Fail(fmt::format("{:?} holds numbered pictures no run of {} wrote ({}): "
                                         "move them away or write to another folder",
                                         Folder, Tool, foreign));
    for (const std::string& name : present) {
        const std::string path = Folder + "/" + name;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return TStatus::Fail(fmt::format("cannot remove the earlier picture {:?}: {}", path,
                                             std::strerror(errno)));
    }
    // Not through a link, and never waiting on a pipe: the record is ours alone.
    const int fd =
        ::open(FRecord.c_str(),
               O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int cause = fd < 0 ? errno : EINVAL;
        if (fd >= 0)
            ::close(fd);
        return TStatus::Fail(fmt::format("cannot write the record {:?}: {}", FRecord,
                                         fd < 0 ? std::strerror(cause) : "is not a regular file"));
    }
    FRecordFd = fd;
    return {};
}

TResult<std::string> TNumberedOutput::Claim(int Index) {
    std::string name = fmt::format("{:04}.png", Index);
    const std::string line = name + "\n";
    ssize_t written;
    while ((written = ::write(FRecordFd, line.data(), line.size())) < 0 && errno == EINTR) {
    }
    if (written != ssize_t(line.size()))
        return TResult<std::string>::Fail(fmt::format("cannot write the record {:?}: {}", FRecord,
                                                      std::strerror(written < 0 ? errno : ENOSPC)));
    FClaimed.push_back(name);
    return FFolder + "/" + name;
}

namespace {

// The first of the files read that Output is, with its links followed (written through them,
// an output replaces the file they lead to).
TStatus OutputIsNoneOf(const std::string& Output, const std::vector<std::string>& Names,
                       const std::vector<std::optional<TFileIdentity>>& Read) {
    struct stat st {};
    if (::stat(Output.c_str(), &st) != 0)
        return {};
    // A folder cannot be replaced by a file; renaming onto "." or a mount point would only say
    // that it is busy.
    if (S_ISDIR(st.st_mode))
        return TStatus::Fail(fmt::format("cannot write {:?}: {}", Output, std::strerror(EISDIR)));
    for (size_t i = 0; i < Names.size(); ++i)
        if (Read[i] == TFileIdentity{st.st_dev, st.st_ino})
            return TStatus::Fail(fmt::format("the output {:?} is the same file as the input {:?}",
                                             Output, Names[i]));
    return {};
}

} // namespace

TStatus CheckInputsAndOutputs(const std::vector<std::string>& Inputs,
                              const std::vector<std::string>& Outputs) {
    std::vector<std::optional<TFileIdentity>> read;
    for (const std::string& input : Inputs) {
        auto opened = OpenIdentifiedFile(input);
        if (!opened)
            return TStatus::Fail(fmt::format("cannot read {:?}: {}", input, opened.Error()));
        read.push_back(opened->Identity);
    }
    for (const std::string& output : Outputs)
        if (TStatus none = OutputIsNoneOf(output, Inputs, read); !none)
            return none;
    return {};
}

TResult<std::vector<uint8_t>> ReadInputFile(const std::string& Path) {
    auto file = OpenIdentifiedFile(Path);
    if (!file)
        return TResult<std::vector<uint8_t>>::Fail(file.Error());
    std::vector<uint8_t> bytes(size_t(file->Stream->Size()));
    if (!file->Stream->ReadExact(bytes.data(), bytes.size()))
        return TResult<std::vector<uint8_t>>::Fail("it changed while it was read");
    return bytes;
}

TStatus CheckOutputIsNotRead(const std::string& Output, const std::vector<std::string>& Read) {
    std::vector<std::optional<TFileIdentity>> identities;
    for (const std::string& name : Read) {
        struct stat st {};
        identities.push_back(::stat(name.c_str(), &st) == 0
                                 ? std::optional(TFileIdentity{st.st_dev, st.st_ino})
                                 : std::nullopt);
    }
    return OutputIsNoneOf(Output, Read, identities);
}

std::optional<int> WholeNumber(std::string_view Text) {
    int value = 0;
    const char* end = Text.data() + Text.size();
    const auto [stop, error] = std::from_chars(Text.data(), end, value);
    if (Text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

TStatus LoadProjectFile(const std::string& Path, const std::string& Folder, TSlideShow& Show) {
    auto file = OpenIdentifiedFile(Path);
    if (!file)
        return TStatus::Fail(fmt::format("cannot read {:?}: {}", Path, file.Error()));
    return LoadProjectStream(*file->Stream, fmt::format("{:?}", Path), Folder, Show);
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

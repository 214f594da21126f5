#include "tools/common/ToolCommon.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "core/imaging/pictures/PngWriter.h"
#include "core/model/SlideShow.h"
#include "core/util/files/FileIdentity.h"
#include "core/util/files/FileSystem.h"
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
    bool removing = !FKept;
    for (auto made = FMade.rbegin(); made != FMade.rend(); ++made) {
        removing = removing && ::unlinkat(made->Parent, made->Name.c_str(), AT_REMOVEDIR) == 0;
        if (made->Parent >= 0)
            ::close(made->Parent);
    }
}

TResult<int> TMadeFolders::Walk(const std::string& Folder) {
    return WalkToFolder(Folder, true, FMade);
}

TStatus TMadeFolders::Make(const std::string& Folder, int* Opened) {
    auto walked = Walk(Folder);
    if (!walked)
        return TStatus::Fail(fmt::format("cannot make {:?}: {}", Folder, walked.Error()));
    if (Opened)
        *Opened = *walked;
    else
        ::close(*walked);
    return {};
}

TStatus WriteOutputPng(const std::string& Path, const TBitmap32& Picture) {
    const TEncodeResult encoded = EncodePng(Picture);
    if (!encoded.Ok())
        return TStatus::Fail(encoded.Error);
    const auto failed = [&Path](const TStatus& status) {
        return TStatus::Fail(
            fmt::format("cannot write {:?}: {}", Path, WriteFailureReason(Path, status)));
    };
    TMadeFolders folders;
    if (const std::string folder = FolderOf(Path); !folder.empty()) {
        auto made = folders.Walk(folder);
        if (!made)
            return TStatus::Fail(fmt::format("cannot write {:?}: {}", Path, made.Error()));
        ::close(*made);
    }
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

std::string PictureName(int Index) {
    return fmt::format("{:04}.png", Index);
}

// The number of a picture as the tools name it; none for any other name, "00007.png" too.
std::optional<int> PictureIndex(const std::string& Name) {
    if (!IsNumberedPicture(Name))
        return std::nullopt;
    const std::optional<int> index = WholeNumber(std::string_view(Name).substr(0, Name.size() - 4));
    if (!index || *index < 0 || PictureName(*index) != Name)
        return std::nullopt;
    return index;
}

// The pictures on a record the caller opened and judged: what is no picture's name is never
// one of ours and is never removed.
std::vector<int> RecordedPictures(int Fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t got; text.size() <= size_t(TNumberedOutput::KMaxRecordBytes) &&
                      (got = ::read(Fd, chunk, sizeof chunk)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text.append(chunk, size_t(got));
    }
    std::vector<int> indices;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (const auto index = PictureIndex(text.substr(start, end - start)))
            indices.push_back(*index);
        start = end + 1;
    }
    std::sort(indices.begin(), indices.end());
    return indices;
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

// The same for the folder opened as Fd; fails with the system's reason.
TResult<std::vector<std::string>> NumberedPicturesIn(int Fd) {
    using TNames = TResult<std::vector<std::string>>;
    const int listed = ::openat(Fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!folder) {
        const int error = errno;
        if (listed >= 0)
            ::close(listed);
        return TNames::Fail(std::strerror(error));
    }
    std::vector<std::string> names;
    errno = 0;
    for (const dirent* entry; (entry = ::readdir(folder)) != nullptr; errno = 0)
        if (std::string name = entry->d_name; IsNumberedPicture(name))
            names.push_back(std::move(name));
    const int error = errno;
    ::closedir(folder);
    if (error != 0)
        return TNames::Fail(std::strerror(error));
    std::sort(names.begin(), names.end());
    return names;
}

// Moves the file Temp onto Name in the folder Fd unless Name is taken: no link or file that
// took it is followed or replaced.
bool RenameOntoFreeName(int Fd, const std::string& Temp, const std::string& Name) {
    if (::renameat2(Fd, Temp.c_str(), Fd, Name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot rename so: a second link fails as well when the name is taken.
    if (::linkat(Fd, Temp.c_str(), Fd, Name.c_str(), 0) != 0)
        return false;
    (void)::unlinkat(Fd, Temp.c_str(), 0);
    return true;
}

} // namespace

TNumberedOutput::~TNumberedOutput() {
    if (FRecordFd >= 0)
        ::close(FRecordFd);
    if (!FKept && FOpened) {
        // The folders Open made go with FMade, after the pictures and the record.
        for (const std::string& name : FWritten)
            (void)::unlinkat(FFolderFd, name.c_str(), 0);
        (void)::unlinkat(FFolderFd, RecordName(FTool).c_str(), 0);
    }
    if (FFolderFd >= 0)
        ::close(FFolderFd);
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
    // What is no regular file is no input either; Open refuses it in words of its own.
    std::erase_if(paths, [](const std::string& Path) {
        struct stat st {};
        return ::stat(Path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    });
    return paths;
}

TStatus TNumberedOutput::Open(const std::string& Folder, const std::string& Tool) {
    FFolder = Folder;
    FTool = Tool;
    FRecord = Folder + "/" + RecordName(Tool);
    const std::string recordName = RecordName(Tool);
    int walked = -1;
    if (TStatus made = FMade.Make(Folder, &walked); !made)
        return made;
    FFolderFd = ::openat(walked, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = errno;
    ::close(walked);
    errno = error;
    if (FFolderFd < 0)
        return TStatus::Fail(
            fmt::format("cannot read the folder {:?}: {}", Folder, std::strerror(errno)));
    const auto refused = [&](const std::string& why) {
        return TStatus::Fail(fmt::format(
            "the record {:?} {}: {} keeps its record as a file of yours that no one else may "
            "write; remove it or write to another folder",
            FRecord, why, Tool));
    };
    // The record is judged on what was opened, and before anything goes by it.
    struct stat recordStat {};
    int record = OpenRegularFile(FFolderFd, recordName, O_RDWR | O_NOFOLLOW | O_NOCTTY, recordStat);
    if (record < 0 && errno != ENOENT)
        return errno == 0 ? refused("is not a regular file")
               : errno == ELOOP
                   ? refused("is a link")
                   : refused(fmt::format("cannot be opened ({})", std::strerror(errno)));
    std::vector<int> recorded;
    if (record >= 0) {
        FRecordFd = record; // closed with the output; removed only once it is the run's own
        if (recordStat.st_uid != ::geteuid())
            return refused("belongs to another user");
        if ((recordStat.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return refused("may be written by others");
        // A second name of some file of the user's, which whoever may link in a shared folder
        // can plant: the run would empty that file as it starts its record anew.
        if (recordStat.st_nlink != 1)
            return refused("has other names");
        if (recordStat.st_size > KMaxRecordBytes)
            return refused(fmt::format("is {} bytes, more than the {} a run writes at most",
                                       recordStat.st_size, KMaxRecordBytes));
        recorded = RecordedPictures(record);
    }
    const auto present = NumberedPicturesIn(FFolderFd);
    if (!present)
        return TStatus::Fail(
            fmt::format("cannot read the folder {:?}: {}", Folder, present.Error()));
    // A recorded name counts as the tool's own only while it is a file of the user's: one that
    // became a link or someone else's file meanwhile is no picture a run wrote.
    const auto ours = [&](const std::string& name) {
        const auto index = PictureIndex(name);
        struct stat st {};
        return index && std::binary_search(recorded.begin(), recorded.end(), *index) &&
               ::fstatat(FFolderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    };
    // A camera's folder holds thousands: the first few name them well enough.
    constexpr size_t KNamed = 5;
    std::string foreign;
    size_t count = 0;
    for (const std::string& name : present.Value())
        if (!ours(name) && ++count <= KNamed)
            foreign += fmt::format("{}{:?}", count == 1 ? "" : ", ", name);
    if (count > KNamed)
        foreign += fmt::format(" and {} more", count - KNamed);
    if (!foreign.empty())
        return TStatus::Fail(fmt::format("{:?} holds numbered pictures no run of {} wrote ({}): "
                                         "move them away or write to another folder",
                                         Folder, Tool, foreign));
    for (const std::string& name : present.Value())
        if (::unlinkat(FFolderFd, name.c_str(), 0) != 0 && errno != ENOENT)
            return TStatus::Fail(fmt::format("cannot remove the earlier picture {:?}: {}",
                                             Folder + "/" + name, std::strerror(errno)));
    if (FRecordFd >= 0) {
        const int flags = ::fcntl(FRecordFd, F_GETFL);
        if (::ftruncate(FRecordFd, 0) != 0 || flags < 0 ||
            ::fcntl(FRecordFd, F_SETFL, flags | O_APPEND) != 0)
            return TStatus::Fail(
                fmt::format("cannot write the record {:?}: {}", FRecord, std::strerror(errno)));
        FOpened = true;
        return {};
    }
    // Only the user may write it, whatever the umask lets others do with the pictures.
    record = ::openat(FFolderFd, recordName.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (record < 0)
        return TStatus::Fail(
            fmt::format("cannot write the record {:?}: {}", FRecord, std::strerror(errno)));
    FRecordFd = record;
    FOpened = true;
    return {};
}

TStatus TNumberedOutput::Write(int Index, const void* Bytes, size_t Size) {
    const std::string name = PictureName(Index);
    const std::string path = FFolder + "/" + name;
    const std::string line = name + "\n";
    if (FRecordBytes + int64_t(line.size()) > KMaxRecordBytes)
        return TStatus::Fail(fmt::format(
            "cannot write {:?}: its record {:?} would grow beyond {} bytes, more pictures than "
            "a run writes to one folder",
            path, FRecord, KMaxRecordBytes));
    ssize_t written;
    while ((written = ::write(FRecordFd, line.data(), line.size())) < 0 && errno == EINTR) {
    }
    if (written != ssize_t(line.size()))
        return TStatus::Fail(fmt::format("cannot write the record {:?}: {}", FRecord,
                                         std::strerror(written < 0 ? errno : ENOSPC)));
    FRecordBytes += written;
    // A new name of the run's own, never through a link someone put there.
    std::string temp;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 10000; ++tries) {
        temp =
            fmt::format("{:04}{}.saving", Index, tries == 0 ? "" : fmt::format("_{}", tries - 1));
        fd = ::openat(FFolderFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return TStatus::Fail(fmt::format("cannot write {:?}: {}", path, std::strerror(errno)));
    const auto* at = static_cast<const char*>(Bytes);
    for (size_t left = Size; left > 0;) {
        const ssize_t done = ::write(fd, at, left);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            const int error = done < 0 ? errno : ENOSPC;
            ::close(fd);
            (void)::unlinkat(FFolderFd, temp.c_str(), 0);
            return TStatus::Fail(fmt::format("cannot write {:?}: {}", path, std::strerror(error)));
        }
        at += done;
        left -= size_t(done);
    }
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    if (!synced || !RenameOntoFreeName(FFolderFd, temp, name)) {
        const int error = synced ? errno : syncError;
        (void)::unlinkat(FFolderFd, temp.c_str(), 0);
        struct stat st {};
        if (error != EEXIST || ::fstatat(FFolderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return TStatus::Fail(fmt::format("cannot write {:?}: {}", path, std::strerror(error)));
        const char* what = S_ISLNK(st.st_mode)        ? "a link"
                           : st.st_uid != ::geteuid() ? "another user's file"
                                                      : "a file this run did not write";
        return TStatus::Fail(fmt::format("cannot write {:?}: {} took its name while the run "
                                         "wrote; nothing was written through it",
                                         path, what));
    }
    FWritten.push_back(name);
    return {};
}

TStatus TNumberedOutput::WritePng(int Index, const TBitmap32& Picture) {
    if (Picture.Empty())
        return Write(Index, nullptr, 0);
    const TEncodeResult encoded = EncodePng(Picture);
    if (!encoded.Ok())
        return TStatus::Fail(fmt::format("cannot write {:?}: {}",
                                         FFolder + "/" + PictureName(Index), encoded.Error));
    return Write(Index, encoded.Bytes.data(), encoded.Bytes.size());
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
    // A device or a pipe would be replaced by a file of the same name, or would hold the run.
    if (!S_ISREG(st.st_mode))
        return TStatus::Fail(fmt::format("cannot write {:?}: {}", Output, KNotRegularFile));
    for (size_t i = 0; i < Names.size(); ++i)
        if (Read[i] == TFileIdentity{st.st_dev, st.st_ino})
            return TStatus::Fail(fmt::format("the output {:?} is the same file as the input {:?}",
                                             Output, Names[i]));
    return {};
}

} // namespace

TStatus CheckInputsAndOutputs(const std::vector<std::string>& Inputs,
                              const std::vector<std::string>& Outputs, TOpenedFiles* Opened) {
    TOpenedFiles forgotten;
    TOpenedFiles& kept = Opened ? *Opened : forgotten;
    std::vector<std::optional<TFileIdentity>> read;
    for (const std::string& input : Inputs) {
        auto identity = kept.Add(input);
        if (!identity)
            return TStatus::Fail(fmt::format("cannot read {:?}: {}", input, identity.Error()));
        read.push_back(*identity);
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

std::string OneLine(std::string_view Text) {
    std::string line;
    for (const char c : Text) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            line += c;
            continue;
        }
        const std::string quoted = fmt::format("{:?}", std::string_view(&c, 1));
        line.append(quoted, 1, quoted.size() - 2);
    }
    return line;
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
            return fmt::format("its first element is <{}>, not <LumivoProject>", OneLine(tag));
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

#include "tools/mkshow/MkShow.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "core/model/Slide.h"
#include "core/model/SlideShow.h"
#include "core/model/TransitionTables.h"
#include "core/util/files/IniFile.h"
#include "core/util/files/Stream.h"
#include "core/util/process/ProgramRole.h"
#include "core/util/text/CodePages.h"
#include "core/util/text/Strings.h"
#include "tools/common/ProjectFiles.h"
#include "tools/common/ToolCommon.h"
#include "tools/mkshow/ShowWarnings.h"

const char* const kShowUsage =
    "usage: mkshow -o OUT --player PROGRAM --renderer PROGRAM --project PROJECT.xml\n"
    "              [--lang FILE.ini] [--add STORED_NAME=SOURCE_FILE]... [--allow-missing]\n"
    "  Builds the show container OUT: the player program (reelrunner) with an archive of the\n"
    "  project, the renderer program (framefeeder), the language file and every added file,\n"
    "  stored under STORED_NAME, the name the project gives it. A project that does not load, a\n"
    "  program in the wrong place and files the project uses but that were not added are\n"
    "  refused; --allow-missing builds the show without those files (their slides show the\n"
    "  \"cannot be opened\" card) and only warns of them.\n";

namespace {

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

// A program holds the text of its role; the other program's role means the two were swapped.
TStatus CheckProgram(const TShowOptions& options, const std::string& path, const std::string& role,
                     const std::string& other) {
    auto bytes = ReadWholeFile(options.ReadPath(path));
    if (!bytes)
        return TStatus::Fail(fmt::format("cannot read the {} {:?}", role, path));
    const auto holds = [&bytes](const std::string& text) {
        return std::search(bytes->begin(), bytes->end(), text.begin(), text.end()) != bytes->end();
    };
    if (holds(ProgramRoleText(role)))
        return {};
    if (holds(ProgramRoleText(other)))
        return TStatus::Fail(
            fmt::format("{:?} is the {} program, not the {}: --player and --renderer are "
                        "given the wrong way round",
                        path, other, role));
    return TStatus::Fail(fmt::format("{:?} is not the {} program ({})", path, role,
                                     role == "player" ? "reelrunner" : "framefeeder"));
}

// A show reads only the auto-text captions from its language file, in these two sections; a
// file without either (a picture given by mistake, say) would change nothing.
TStatus CheckLanguageFile(const TShowOptions& options) {
    const std::string& path = options.LangPath;
    if (path.empty())
        return {};
    auto ini = TIniFile::LoadFromFile(options.ReadPath(path));
    if (!ini)
        return TStatus::Fail(fmt::format("cannot read {:?}", path));
    if (!ini->SectionExists("Captions") && !ini->SectionExists("VERSION300"))
        return TStatus::Fail(
            fmt::format("{:?} is not a language file: it has no [Captions] or [VERSION300] "
                        "section",
                        path));
    return {};
}

// Whether bytes fed in turn are UTF-8 that holds characters beyond ASCII: every sequence
// well-formed and complete, and at least one beyond ASCII. Text in an 8-bit code page almost
// never is.
class TUtf8Scan {
  public:
    void Feed(std::span<const uint8_t> bytes) {
        for (const uint8_t byte : bytes) {
            if (!FValid)
                return;
            if (FPending == 0)
                Start(byte);
            else
                Continue(byte);
        }
    }
    bool Utf8BeyondAscii() const { return FValid && FPending == 0 && FBeyond; }

  private:
    void Start(uint8_t lead) {
        if (lead < 0x80)
            return;
        FBeyond = true;
        FLength = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        FValid = FLength != 0 && lead <= 0xF4;
        FCode = lead & (0x7F >> FLength);
        FPending = FLength - 1;
    }
    void Continue(uint8_t byte) {
        FValid = (byte & 0xC0) == 0x80;
        FCode = FCode << 6 | (byte & 0x3F);
        if (--FPending > 0)
            return;
        // Overlong forms, surrogates and code points beyond Unicode are no UTF-8.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        FValid = FCode >= least[FLength] && FCode <= 0x10FFFF && (FCode < 0xD800 || FCode > 0xDFFF);
    }

    bool FValid = true;
    bool FBeyond = false;
    int FLength = 0;
    int FPending = 0;
    char32_t FCode = 0;
};

// A project without a byte-order mark is read in the Windows Cyrillic code page; written in
// UTF-8 beyond ASCII, its letters come out garbled.
bool IsUnmarkedUtf8(const TStream& project) {
    std::vector<uint8_t> chunk(size_t{1} << 20);
    size_t got = project.ReadAt(0, chunk.data(), chunk.size());
    const auto starts = [&](std::initializer_list<uint8_t> mark) {
        return got >= mark.size() && std::equal(mark.begin(), mark.end(), chunk.begin());
    };
    if (starts({0xEF, 0xBB, 0xBF}) || starts({0xFF, 0xFE}) || starts({0xFE, 0xFF}))
        return false;
    TUtf8Scan scan;
    for (int64_t at = 0; got > 0; got = project.ReadAt(at, chunk.data(), chunk.size())) {
        scan.Feed(std::span(chunk.data(), got));
        at += int64_t(got);
    }
    return scan.Utf8BeyondAscii();
}

// The command that gives a project its byte-order mark.
std::string AddMarkCommand(const std::string& project) {
    return fmt::format("sed -i '1s/^\\(\\xEF\\xBB\\xBF\\)*/\\xEF\\xBB\\xBF/' {:?}", project);
}

// What loads without a word and then plays otherwise than the project's author meant.
// unmarkedUtf8: the project's bytes are UTF-8 beyond ASCII without a byte-order mark.
std::vector<std::string> SilentSurprises(const TShowOptions& options, bool unmarkedUtf8,
                                         const TSlideShow& show) {
    std::vector<std::string> warnings;
    if (unmarkedUtf8)
        warnings.push_back(fmt::format(
            "{:?} is UTF-8 without a byte-order mark, so the player reads it in the Windows "
            "Cyrillic code page and every letter beyond ASCII comes out garbled; add the mark: {}",
            options.ProjectPath, AddMarkCommand(options.ProjectPath)));
    for (int i = 0; i < show.CountSlides(); ++i)
        if (const int32_t effect = show.GetSlide(i)->EffectIndex();
            effect < -1 || effect > KMaskTransition)
            warnings.push_back(fmt::format(
                "slide {} has the transition {}, which is not in the catalogue (0 to {}): the "
                "show picks one at random each time it leaves the slide",
                i + 1, effect, KMaskTransition));
    return warnings;
}

// A file the show plays that was not added. AddedAs: the added name that is this name read as
// UTF-8, when the project is UTF-8 without a byte-order mark (and so read in the Windows Cyrillic
// code page).
struct TMissingFile {
    std::string Name;
    std::string AddedAs;
};

// The project's files against the added ones, by lower-cased names as the player looks them up.
struct TFileUse {
    std::set<std::string> Named;  // every file the project names, and the added ones it misreads
    std::set<std::string> Played; // those the show opens
    std::vector<TMissingFile> Missing;
};

TFileUse FileUse(const std::vector<TNamedFile>& named, const TShowOptions& options,
                 bool unmarkedUtf8) {
    std::set<std::string> added;
    // An added name beyond ASCII as the player reads the project's names without a mark.
    std::map<std::string, std::string> misread;
    for (const auto& [stored, path] : options.Extra) {
        added.insert(LowerCase(stored));
        if (unmarkedUtf8)
            if (std::string read = LowerCase(CodePageToUnicode(stored, SystemAnsiCodePage()));
                read != LowerCase(stored))
                misread.emplace(std::move(read), stored);
    }
    TFileUse use;
    for (const TNamedFile& file : named) {
        const std::string name = LowerCase(file.Name);
        const auto meant = misread.find(name);
        use.Named.insert(meant != misread.end() ? LowerCase(meant->second) : name);
        use.Named.insert(name);
        if (file.Played && use.Played.insert(name).second && !added.contains(name))
            use.Missing.push_back(
                {file.Name, meant != misread.end() ? meant->second : std::string()});
    }
    return use;
}

std::string QuotedList(const std::vector<std::string>& names) {
    std::string list;
    for (size_t i = 0; i < names.size(); ++i)
        list += fmt::format("{}{:?}",
                            i == 0                  ? ""
                            : i + 1 == names.size() ? " and "
                                                    : ", ",
                            names[i]);
    return list;
}

// Why the show is not built without the files: a name the missing byte-order mark turned into
// another is mended by the mark, not by building without it.
std::string MissingFailure(const TFileUse& use, const std::string& project) {
    std::vector<std::string> meant, read, missing;
    for (const TMissingFile& file : use.Missing)
        if (file.AddedAs.empty()) {
            missing.push_back(file.Name);
        } else {
            meant.push_back(file.AddedAs);
            read.push_back(file.Name);
        }
    if (!meant.empty())
        return fmt::format("{:?} names {} (added), but it is UTF-8 without a byte-order mark, so "
                           "the player reads {} in the Windows Cyrillic code page as {}, which {} "
                           "not added; add the mark: {}",
                           project, QuotedList(meant), meant.size() == 1 ? "that name" : "them",
                           QuotedList(read), read.size() == 1 ? "was" : "were",
                           AddMarkCommand(project));
    return fmt::format(
        "{:?} uses {} not added with --add: {} (--allow-missing builds the show without {})",
        project, missing.size() == 1 ? "a file" : "files", QuotedList(missing),
        missing.size() == 1 ? "it" : "them");
}

} // namespace

std::string PackedSummary(const TShowCheck& check, const std::string& outPath) {
    return fmt::format("{} {} and {} {} packed into {:?}", check.Slides,
                       check.Slides == 1 ? "slide" : "slides", check.Tracks,
                       check.Tracks == 1 ? "track" : "tracks", outPath);
}

TResult<TShowOptions> ParseShowArguments(const std::vector<std::string>& args) {
    using TParsed = TResult<TShowOptions>;
    TShowOptions options;
    std::set<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--allow-missing") {
            if (!seen.insert(name).second)
                return TParsed::Fail(fmt::format("{} is given twice", name));
            options.AllowMissing = true;
            continue;
        }
        const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                         [&](const TOption& o) { return name == o.Name; });
        if (name != "--add" && option == std::end(kOptions))
            return TParsed::Fail(fmt::format("unknown option {:?}", name));
        std::optional<std::string> value = OptionValue(args, i);
        if (!value || *value == "-o")
            return TParsed::Fail(fmt::format("{} needs a value", name));
        if (name == "--add") {
            const size_t equals = value->find('=');
            if (equals == std::string::npos || equals == 0 || equals + 1 == value->size())
                return TParsed::Fail(
                    fmt::format("--add expects STORED_NAME=SOURCE_FILE, not {:?}", *value));
            options.Extra.emplace_back(value->substr(0, equals), value->substr(equals + 1));
            continue;
        }
        if (!seen.insert(name).second)
            return TParsed::Fail(fmt::format("{} is given twice", name));
        options.*(option->Field) = *value;
    }
    for (const TOption& option : kOptions)
        if (option.Required && !seen.contains(option.Name))
            return TParsed::Fail(fmt::format("{} is missing", option.Name));
    return options;
}

TResult<TShowCheck> CheckShowInputs(const TShowOptions& options) {
    using TChecked = TResult<TShowCheck>;
    if (TStatus player = CheckProgram(options, options.PlayerPath, "player", "renderer"); !player)
        return TChecked::Fail(player.Error());
    if (TStatus renderer = CheckProgram(options, options.RendererPath, "renderer", "player");
        !renderer)
        return TChecked::Fail(renderer.Error());
    if (TStatus names = CheckStoredNames(options); !names)
        return TChecked::Fail(names.Error());
    if (TStatus language = CheckLanguageFile(options); !language)
        return TChecked::Fail(language.Error());
    // The file opened is the one loaded and the one whose encoding is judged.
    auto project =
        TFileStream::Open(options.ReadPath(options.ProjectPath), TFileStream::TMode::Read);
    if (!project)
        return TChecked::Fail(fmt::format("cannot read {:?}", options.ProjectPath));
    TSlideShow show;
    if (TStatus loaded =
            LoadProjectStream(**project, fmt::format("{:?}", options.ProjectPath), "", show);
        !loaded)
        return TChecked::Fail(loaded.Error());
    // A large project takes a while to load; a signal that came meanwhile ends the run here.
    if (TStatus going = NotStopped(); !going)
        return TChecked::Fail(going.Error());
    // What the reader does not understand explains a project without slides.
    std::vector<uint8_t> text(static_cast<size_t>(std::max<int64_t>((*project)->Size(), 0)));
    text.resize((*project)->ReadAt(0, text.data(), text.size()));
    std::vector<std::string> markup = ProjectMarkupWarnings(text);
    if (show.CountSlides() == 0)
        return TChecked::Fail(fmt::format("{:?} has no slides", options.ProjectPath) +
                              (markup.empty() ? "" : ": " + markup.front()));
    for (std::string& warning : markup)
        warning = fmt::format("{:?} {}", options.ProjectPath, warning);

    // The files the project names are the user's too, whether or not they were added.
    const std::vector<TNamedFile> named = ProjectFiles(show);
    if (TStatus none =
            CheckOutputIsNotRead(options.OutPath, ProjectFilesOnDisk(named, options.ProjectPath));
        !none)
        return TChecked::Fail(none.Error());

    const bool unmarkedUtf8 = IsUnmarkedUtf8(**project);
    const TFileUse use = FileUse(named, options, unmarkedUtf8);
    if (!use.Missing.empty() && !options.AllowMissing)
        return TChecked::Fail(MissingFailure(use, options.ProjectPath));
    TShowCheck check{show.CountSlides(), show.CountTracks(),
                     SilentSurprises(options, unmarkedUtf8, show)};
    check.Warnings.insert(check.Warnings.end(), markup.begin(), markup.end());
    const std::vector<std::string> playback = PlaybackWarnings(show, options, use.Played);
    check.Warnings.insert(check.Warnings.end(), playback.begin(), playback.end());
    for (const TMissingFile& file : use.Missing)
        check.Warnings.push_back(
            file.AddedAs.empty()
                ? fmt::format("the project uses {:?}, which was not added: the show plays "
                              "without it",
                              file.Name)
                : fmt::format("the project uses {:?}, which was not added: the show plays "
                              "without it; {:?} was added, the name the project gives read as "
                              "UTF-8, which it is without a byte-order mark (add the mark as "
                              "said above)",
                              file.Name, file.AddedAs));
    for (const auto& [stored, path] : options.Extra)
        if (!use.Named.contains(LowerCase(stored)))
            check.Warnings.push_back(
                fmt::format("{:?} was added, but the project never uses it", stored));
    return check;
}

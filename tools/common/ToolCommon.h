#pragma once
// What the command-line tools share: their command lines, the files they write and the projects
// they read, so that every tool answers --help, names an option that lacks its value, never
// leaves a half-written file and tells a user in one English line what went wrong.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// WriteOutputFile, which writes every output file, lives beside the atomic file it is built on.
#include "core/util/basics/Result.h"
#include "core/util/files/AtomicFile.h"
#include "core/util/files/FileIdentity.h"
#include "core/util/files/PathWalk.h"
// NotStopped, which a tool's long loops poll, lives beside the signals it answers.
#include "core/util/process/TerminationSignals.h"

class TBitmap32;
class TSlideShow;
class TStream;

// Runs a tool: --help (or -h) anywhere prints the usage on standard output and gives 0; a
// command line that Parse refuses prints "NAME: reason" and the usage on standard error and gives
// 2; a failure of Run prints "NAME: reason" and gives 1. A write beyond the file size limit fails
// with a reason instead of ending the process. SIGTERM, SIGINT and SIGHUP are caught before
// anything else (TerminationSignals.h): Run is to stop soon after one comes (its long loops poll
// NotStopped) and to remove what it made; once it has, the tool ends by that signal, without a
// message.
int RunTool(const char* Name, const char* Usage, int Argc, char** Argv,
            const std::function<TStatus(const std::vector<std::string>& Args)>& Parse,
            const std::function<TStatus()>& Run);

// The same with a parser that gives the tool's options, which Run then takes.
template <class TOptions>
int RunTool(const char* Name, const char* Usage, int Argc, char** Argv,
            TResult<TOptions> (*Parse)(const std::vector<std::string>&),
            const std::function<TStatus(TOptions&)>& Run) {
    std::optional<TOptions> options;
    return RunTool(
        Name, Usage, Argc, Argv,
        [&](const std::vector<std::string>& Args) {
            auto parsed = Parse(Args);
            if (!parsed)
                return TStatus::Fail(parsed.Error());
            options = std::move(*parsed);
            return TStatus();
        },
        [&] { return Run(*options); });
}

// The value after the option at Args[I], which moves I onto it. None when no argument follows,
// it is empty or it is another option (it starts with "--").
std::optional<std::string> OptionValue(const std::vector<std::string>& Args, size_t& I);

// The folders a run makes on the way to its output. Make creates the missing folders of a path,
// parents first, a name at a time in the folder made or found before (WalkToFolder): a link on
// the way is followed only when it is the user's own or root's, and no folder is made where a
// link leads. Unless Keep is called, the destructor removes the folders it made again, deepest
// first, each from the folder it was made in, as far as they are empty (what someone else put
// there stays).
class TMadeFolders {
  public:
    TMadeFolders() = default;
    ~TMadeFolders();
    TMadeFolders(const TMadeFolders&) = delete;
    TMadeFolders& operator=(const TMadeFolders&) = delete;

    // Fails with "cannot make "FOLDER": reason", also when a file of that name is in the way.
    // With Opened, the folder made or found is handed over there, opened with O_PATH (the
    // caller's to close), so that what is done in it is done in the very folder walked to.
    TStatus Make(const std::string& Folder, int* Opened = nullptr);
    // The same, giving the folder opened with O_PATH (the caller's to close) and failing with the
    // reason alone.
    TResult<int> Walk(const std::string& Folder);
    void Keep() { FKept = true; }

  private:
    std::vector<TMadeFolder> FMade; // the deepest last
    bool FKept = false;
};

// Writes the picture as a PNG file as WritePng does, and so replaces Path whole, but leaves Path
// as it was when a termination signal comes before the new file takes its place; the folders
// made for it then go as well.
TStatus WriteOutputPng(const std::string& Path, const TBitmap32& Picture);

// A folder of numbered pictures (0000.png, 0001.png, ...) that one run of a tool fills afresh.
// The folder keeps a record of the pictures the tool's runs wrote there (RecordName(Tool)), so a
// run removes those and nothing else: Open makes the folder when missing, refuses one that holds
// numbered pictures no run of the tool wrote, naming them, and removes what the earlier run left.
// The folder may be one that other users write to as well (a sticky one such as /tmp): it is
// opened once and everything in it is done relative to that, never through a link. A record
// counts only when it is a regular file of the user's that no one else may write, no larger than
// a run writes; any other is refused, naming it, before anything is removed. A picture goes on
// the record before it is written, so even one a killed run left is known as the tool's own; a
// recorded picture that is a link or another user's file is not. Unless Keep is called, the
// destructor removes the run's pictures again, the record and the folders Open made.
class TNumberedOutput {
  public:
    // A record holds a line of 9 to 11 bytes a picture; none that a run writes is larger.
    static constexpr int64_t KMaxRecordBytes = int64_t(4) << 20;

    TNumberedOutput() = default;
    ~TNumberedOutput();
    TNumberedOutput(const TNumberedOutput&) = delete;
    TNumberedOutput& operator=(const TNumberedOutput&) = delete;

    static std::string RecordName(const std::string& Tool);
    // The numbered pictures in Folder now and its record that are regular files (links
    // followed): what a run there would replace, and what could be an input.
    static std::vector<std::string> Replaced(const std::string& Folder, const std::string& Tool);

    TStatus Open(const std::string& Folder, const std::string& Tool);
    // Writes picture Index whole (Size 0: an empty file): it goes on the record, is made under a
    // new name of its own in the folder and then takes its number, which must still be free. A
    // name someone else took meanwhile (a link, another user's file) fails the run, naming it;
    // nothing is written through it and it stays as it is.
    TStatus Write(int Index, const void* Bytes, size_t Size);
    // The same for a picture as a PNG file, an empty picture as an empty file.
    TStatus WritePng(int Index, const TBitmap32& Picture);
    void Keep() {
        FKept = true;
        FMade.Keep();
    }

  private:
    std::string FFolder;
    std::string FTool;
    std::string FRecord;
    int FFolderFd = -1;
    int FRecordFd = -1;
    int64_t FRecordBytes = 0;
    bool FOpened = false; // the record is the run's own
    std::vector<std::string> FWritten;
    TMadeFolders FMade;
    bool FKept = false;
};

// Before a run reads or writes anything. Every input must be a regular file: each is opened
// without waiting for a writer and judged by what was opened, so a pipe or a device named by
// mistake is refused at once ("cannot read "PATH": is not a regular file"). No output may be
// one of the inputs, the same file by device and inode whatever names or links lead to them
// ("the output "OUT" is the same file as the input "IN""); an output that does not exist yet is
// none. An output that is a folder is refused too ("cannot write "OUT": Is a directory"), and
// so is one that is no regular file, a device or a pipe ("cannot write "OUT": is not a regular
// file").
// With Opened, the inputs stay open there, for the run to read what was checked
// (Opened->ReadPath) whatever becomes of their names.
TStatus CheckInputsAndOutputs(const std::vector<std::string>& Inputs,
                              const std::vector<std::string>& Outputs,
                              TOpenedFiles* Opened = nullptr);

// The whole of an input that must be a regular file, opened as CheckInputsAndOutputs opens it;
// fails with the cause alone.
TResult<std::vector<uint8_t>> ReadInputFile(const std::string& Path);

// The same comparison for what a run reads by the way (the pictures a project shows, say),
// which need neither exist nor be regular files.
TStatus CheckOutputIsNotRead(const std::string& Output, const std::vector<std::string>& Read);

// Text from a file for a message, such as a tag of a project, on one line: its control
// characters escaped as a name's are in double quotes ("\n" for a line break), nothing else
// changed.
std::string OneLine(std::string_view Text);

// A whole decimal number and nothing else (no sign but "-", no spaces); none when Text is not
// one or lies beyond int.
std::optional<int> WholeNumber(std::string_view Text);

// Reads a project file as the player reads a show's project (the names of its media as stored,
// Folder "") or as an editor does (Folder: the project's folder). Fails with "cannot read "PATH":
// reason", ""PATH" is too large: reason" (beyond a bound of SlideShow.h, its bytes judged
// before it is read, what reading and handing it over cost as it is read) or
// ""PATH" is not a project: reason", the reason naming the element and the value when a value
// does not convert.
TStatus LoadProjectFile(const std::string& Path, const std::string& Folder, TSlideShow& Show);
// The same for a project's text that came from elsewhere; Label names it in the message as it
// stands (a file's name comes quoted).
TStatus LoadProjectStream(TStream& Text, const std::string& Label, const std::string& Folder,
                          TSlideShow& Show);

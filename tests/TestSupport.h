#pragma once
// Fixtures shared by the libraries' tests.

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <vector>

// How long a test waits for what the code under test must do (an event, a frame shown, a window,
// a process gone): the checked build on a machine busy with builds and tests, three busy loops a
// core beside them, takes a minute and more for what it does in a second alone, so only code that
// never does it runs into this.
inline constexpr std::chrono::seconds KPatience{300};

// A fresh folder for one test, removed with everything in it when the object goes.
class TTestFolder {
  public:
    TTestFolder();
    ~TTestFolder();
    TTestFolder(const TTestFolder&) = delete;
    TTestFolder& operator=(const TTestFolder&) = delete;

    // The folder with a trailing "/".
    const std::string& Path() const { return FPath; }
    // Writes a file below the folder (creating sub-folders) and returns its full path.
    std::string Write(const std::string& relative, const std::string& content) const;
    std::string Write(const std::string& relative, const std::vector<uint8_t>& content) const;

  private:
    std::string FPath;
};

// Makes a folder the working folder for the life of the object.
class TWorkingFolder {
  public:
    explicit TWorkingFolder(const std::string& folder);
    ~TWorkingFolder();
    TWorkingFolder(const TWorkingFolder&) = delete;
    TWorkingFolder& operator=(const TWorkingFolder&) = delete;

  private:
    std::string FPrevious;
};

std::vector<uint8_t> Bytes(const std::string& text);

// Pieces of stored forms, built here independently of the code under test.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts);
// Little-endian, as every stored form holds its numbers.
std::vector<uint8_t> Int64Bytes(int64_t value);
// A stream string as WriteStreamString gives it (the write is checked with EXPECT_TRUE).
std::vector<uint8_t> StringBytes(const std::string& text);
// The text in UTF-16 after its byte-order mark.
std::vector<uint8_t> Utf16Bytes(const std::string& text, bool bigEndian);

// A project's text with the text of every element Element (written with no attributes) made
// Value.
std::string WithEveryElementText(std::string Text, const std::string& Element,
                                 const std::string& Value);

// A container file at Path whose only entry, project.xml, claims Size bytes: a program part, the
// Entry's bytes, then a hole in the file up to the size claimed, then the directory. A hole costs
// no disk, so a container may claim any size; its zeros follow the entry's bytes.
void WriteSparseContainer(const std::string& Path, const std::vector<uint8_t>& Entry, int64_t Size);

// Whether the process runs: one that has ended counts as gone even while it waits, unreaped, for
// a parent that never reaps it.
bool ProcessRuns(pid_t Pid);

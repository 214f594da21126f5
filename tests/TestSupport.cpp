/*
 * Helpers that build files and bytes for tests independently of the code under test: a temporary
 * folder deleted with its contents, a scoped working-folder change, little-endian numbers, stream
 * strings, UTF-16 text, and a container whose single entry claims more bytes than were written.
 * ProcessRuns reads a process's state from its /proc stat line.
 */
#include "tests/TestSupport.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"
#include "core/util/files/StreamStrings.h"
#include "core/util/text/Strings.h"

TTestFolder::TTestFolder() {
    // mkdtemp fills in the X's in place, so the pattern must be a writable string; on failure the
    // constructor throws, so no object is left with an empty path.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/rrtest-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a test folder");
    FPath = pattern + "/";
}

TTestFolder::~TTestFolder() {
    RemoveTree(FPath);
}

std::string TTestFolder::Write(const std::string& relative, const std::string& content) const {
    return Write(relative, Bytes(content));
}

std::string TTestFolder::Write(const std::string& relative,
                               const std::vector<uint8_t>& content) const {
    const std::string path = FPath + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!WriteWholeFile(path, content.data(), content.size()))
        throw std::runtime_error("cannot write " + path);
    return path;
}

TWorkingFolder::TWorkingFolder(const std::string& folder)
    : FPrevious(std::filesystem::current_path().string()) {
    std::filesystem::current_path(folder);
}

TWorkingFolder::~TWorkingFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if the earlier folder has been
    // removed in the meantime.
    std::filesystem::current_path(FPrevious, ignored);
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<uint8_t> Int64Bytes(int64_t value) {
    std::vector<uint8_t> bytes(8);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    return bytes;
}

std::vector<uint8_t> StringBytes(const std::string& text) {
    TMemoryStream stream;
    EXPECT_TRUE(WriteStreamString(stream, text));
    return stream.Bytes();
}

std::string WithEveryElementText(std::string Text, const std::string& Element,
                                 const std::string& Value) {
    const std::string open = "<" + Element + ">", close = "</" + Element + ">";
    // The search resumes one past the opening tag, which after the replace lies in the new text,
    // so "<A>x</A><A>yy</A>" with Value "1" becomes "<A>1</A><A>1</A>"; an opening tag with no
    // closing tag after it ends the loop.
    for (std::size_t at = Text.find(open); at != std::string::npos; at = Text.find(open, at + 1)) {
        const std::size_t end = Text.find(close, at);
        if (end == std::string::npos)
            break;
        Text.replace(at + open.size(), end - at - open.size(), Value);
    }
    return Text;
}

std::vector<uint8_t> Utf16Bytes(const std::string& text, bool bigEndian) {
    // For 'A' (0x0041) this adds FE FF 00 41 big-endian, or FF FE 41 00 little-endian.
    std::vector<uint8_t> bytes =
        bigEndian ? std::vector<uint8_t>{0xFE, 0xFF} : std::vector<uint8_t>{0xFF, 0xFE};
    for (const char16_t unit : Utf8ToUtf16(text)) {
        const uint8_t high = static_cast<uint8_t>(unit >> 8);
        const uint8_t low = static_cast<uint8_t>(unit & 0xFF);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }
    return bytes;
}

void WriteSparseContainer(const std::string& Path, const std::vector<uint8_t>& Entry,
                          int64_t Size) {
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << Path;
    const std::vector<uint8_t> program = Bytes("PROGRAM");
    // After the 7 bytes of "PROGRAM", the entry starts at 7 and the directory at 7 + Size; the
    // last of its numbers repeats end, the directory's own offset.
    const int64_t start = int64_t(program.size()), end = start + Size;
    const std::vector<uint8_t> directory = Concat({{4, 3, 2, 1},
                                                   StringBytes("project.xml"),
                                                   Int64Bytes(start),
                                                   Int64Bytes(end),
                                                   Int64Bytes(end)});
    // Writing at fixed offsets leaves the bytes between the entry and the directory unwritten;
    // they read back as zeros.
    EXPECT_EQ(::pwrite(fd, program.data(), program.size(), 0), ssize_t(program.size()));
    EXPECT_EQ(::pwrite(fd, Entry.data(), Entry.size(), start), ssize_t(Entry.size()));
    EXPECT_EQ(::pwrite(fd, directory.data(), directory.size(), end), ssize_t(directory.size()));
    EXPECT_EQ(::close(fd), 0);
}

bool ProcessRuns(pid_t Pid) {
    std::ifstream stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The command name is in parentheses and may itself contain ") ", so the last match is used; a
    // missing stat file leaves text empty, which gives false.
    const std::size_t state = text.rfind(") ");
    return state != std::string::npos && state + 2 < text.size() && text[state + 2] != 'Z';
}

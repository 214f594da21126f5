#include "tests/TestSupport.h"

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>

#include "core/util/FileSystem.h"
#include "core/util/Stream.h"

TTestFolder::TTestFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/rrtest-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a test folder");
    FPath = pattern + "/";
}

TTestFolder::~TTestFolder() { RemoveTree(FPath); }

std::string TTestFolder::Write(const std::string& relative, const std::string& content) const {
    return Write(relative, Bytes(content));
}

std::string TTestFolder::Write(const std::string& relative, const std::vector<uint8_t>& content) const {
    const std::string path = FPath + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!WriteWholeFile(path, content.data(), content.size()))
        throw std::runtime_error("cannot write " + path);
    return path;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

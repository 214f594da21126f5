#pragma once
// Fixtures shared by the libraries' tests.

#include <cstdint>
#include <string>
#include <vector>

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

std::vector<uint8_t> Bytes(const std::string& text);

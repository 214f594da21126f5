#pragma once
// TShowUnpacker: the player's show before its window exists. It opens the container (the player
// program itself unless a file is named), reads the archive at its end, loads the project into
// the process-wide show and writes what must live outside the container into the process's
// private temporary folder: the language file (entry 3, when it is one), the two audio libraries
// the player carries, and the renderer program (entry 1). At its end it deletes what it wrote.
//
// The private temporary folder is this process's alone, so two players never share a written
// library or program file.
//
// GUI thread only. Ownership: it owns the archive and the container stream for its whole life;
// FileArchive points at the archive while it lives (only for archives of more than 3 entries).

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TFileArchive;
class TStream;
class TSlideShow;

class TShowUnpacker {
public:
    struct TEmbeddedLibrary {
        std::string FileName;                   // under the temporary folder
        std::span<const unsigned char> Bytes;   // carried in the program; empty: not carried
    };
    struct TOptions {
        std::string ContainerFileName;           // empty or missing: the program's own file
        std::function<void()> ProcessMessages;   // between the steps, so a loading box animates
        std::vector<TEmbeddedLibrary> Libraries; // written out when loading not silently
        int OpenAttempts = 100;
        int AttemptPauseMilliseconds = 100;
    };

    explicit TShowUnpacker(TOptions Options);
    // DeleteTempFiles, and FileArchive cleared when it points at our archive.
    ~TShowUnpacker();
    TShowUnpacker(const TShowUnpacker&) = delete;
    TShowUnpacker& operator=(const TShowUnpacker&) = delete;

    // LoadSlideShow: true when the project loaded with at least one slide and, when not Silent,
    // the renderer program was written.
    bool LoadSlideShow(TSlideShow& Show, bool Silent);

    const std::string& ContainerFileName() const { return FOptions.ContainerFileName; }
    const TFileArchive& ContainerArchive() const { return *FArchive; }
    TStream* ContainerStream() const { return FStream.get(); }
    const std::string& RendererProgramPath() const { return FRendererPath; }
    // The written library of that file name, or "" when it was not written.
    std::string LibraryPath(const std::string& FileName) const;

    // Deletes the libraries and the language file, and the renderer program after up to 100
    // attempts 100 ms apart.
    void DeleteTempFiles();

private:
    bool OpenContainer();
    void TakeLanguageFile();
    bool LoadProject(TSlideShow& Show);
    void WriteLibraries();
    bool WriteRendererProgram();
    void Pump();

    TOptions FOptions;
    std::unique_ptr<TFileArchive> FArchive;
    std::unique_ptr<TStream> FStream;
    std::vector<std::string> FLibraryPaths;
    std::string FRendererPath;
};

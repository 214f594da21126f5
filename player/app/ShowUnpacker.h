#pragma once
// TShowUnpacker: the player's show before its window exists. It opens the container (the player
// program itself unless a file is named), reads the archive at its end, loads the project into
// the process-wide show and writes what must live outside the container into the process's
// private temporary folder: the language file (entry 3, when it is one), the two audio libraries
// the player carries, and the renderer program. At its end it deletes what it wrote.
//
// Code comes only from what the user trusts as the player: the renderer is entry 1 of the
// container only when the file the container was opened as is the running player's own file (or
// the file the screen saver's copy was made from). That is decided on the open file, never on
// its name, which another user may point elsewhere once the file is open. A show in another file
// is rendered by the player's own renderer (entry 1 of the player's own container, else a
// framefeeder installed beside the player, else the one built with it; an installed one only
// from a file no one but the user and root can change). The audio libraries are always the
// player's own. Programs and libraries are held in memory where the system allows, so a
// temporary folder that runs no programs does not matter.
//
// The private temporary folder is this process's alone, so two players never share a written
// library or program file.
//
// GUI thread only. Ownership: it owns the archive and the container stream for its whole life;
// FileArchive points at the archive while it lives (only for archives of more than 3 entries).

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/util/files/FileIdentity.h"
#include "core/util/programs/RunProgram.h"
#include "player/renderer/RendererProgram.h"

class TFileArchive;
class TFileStream;
class TSlideShow;

class TShowUnpacker {
  public:
    struct TEmbeddedLibrary {
        std::string FileName;                 // under the temporary folder
        std::span<const unsigned char> Bytes; // carried in the program; empty: not carried
    };
    struct TOptions {
        std::string ContainerFileName;           // empty: the program's own file
        std::function<void()> ProcessMessages;   // between the steps, so a loading box animates
        std::vector<TEmbeddedLibrary> Libraries; // written out when loading not silently
        // A file that is the player's own show though it is not the running program: the
        // screen saver's copy plays the file it was made from.
        std::optional<TFileIdentity> TrustedOrigin;
    };

    explicit TShowUnpacker(TOptions Options);
    // DeleteTempFiles, and FileArchive cleared when it points at our archive.
    ~TShowUnpacker();
    TShowUnpacker(const TShowUnpacker&) = delete;
    TShowUnpacker& operator=(const TShowUnpacker&) = delete;

    // LoadSlideShow: true when the project loaded with at least one slide and, when not Silent,
    // the renderer program was found or written. On failure Error() says why. A termination
    // signal (TerminationSignals.h) fails it at its next step.
    bool LoadSlideShow(TSlideShow& Show, bool Silent);
    // The cause of the last failure, naming no file ("its archive is missing or damaged").
    const std::string& Error() const { return FError; }

    const std::string& ContainerFileName() const { return FOptions.ContainerFileName; }
    const TFileArchive& ContainerArchive() const { return *FArchive; }
    // The open container (none before LoadSlideShow opened it).
    TFileStream* ContainerStream() const { return FStream.get(); }
    // The file the container was opened as (none before LoadSlideShow opened it), and whether
    // that is the player's own file or its trusted origin.
    const std::optional<TFileIdentity>& ContainerIdentity() const { return FIdentity; }
    bool ContainerIsOwn() const;
    // The renderer to start: written from a container, or installed; none before a load that
    // was not silent. Its descriptor lives as long as the unpacker.
    TProgramFile RendererProgram() const { return FRenderer.Program(); }
    // The written library of that file name, or "" when it was not written.
    std::string LibraryPath(const std::string& FileName) const;

    // Deletes the libraries, the language file and the renderer program.
    void DeleteTempFiles();

  private:
    bool Fail(std::string Cause);
    bool OpenContainer();
    bool LoadProject(TSlideShow& Show);
    void WriteLibraries();
    bool TakeRendererProgram();
    bool TakePlayersRenderer();
    bool Pump();

    TOptions FOptions;
    std::unique_ptr<TFileArchive> FArchive;
    std::unique_ptr<TFileStream> FStream;
    std::optional<TFileIdentity> FIdentity;                          // of FStream
    std::vector<std::pair<std::string, TWrittenProgram>> FLibraries; // by file name
    TRendererProgram FRenderer;
    std::string FError;
};

#pragma once
// The renderer program travels inside a show's container as archive entry 1; the player writes
// it out and starts it from there when the container is its own. Other shows are rendered by a
// renderer installed on the machine.

#include <string>
#include <vector>

#include "core/util/basics/Result.h"
#include "core/util/programs/InstalledProgram.h"
#include "core/util/programs/RunProgram.h"

class TFileArchive;

// Writes entry 1 of the archive as a program named "framefeeder" (in memory where the system
// allows, else in the private temporary folder), copied in bounded pieces. Fails when the archive
// has no entry 1, the entry is empty or cannot be read, or nowhere takes the program; nothing is
// left behind then.
TResult<TWrittenProgram> WriteRendererProgram(const TFileArchive& Archive);

// The renderer installed on this machine for shows whose own renderer is not run: the first of
// Candidates (program files; empty ones are passed over) that exists, opened and checked as
// TInstalledProgram does. Fails naming the first that exists but others could have changed, or
// saying that none exists.
TResult<TInstalledProgram> OpenInstalledRenderer(const std::vector<std::string>& Candidates);

// The renderer a show is rendered with, held ready to start while the value lives: written from
// a show's archive or opened where it is installed.
class TRendererProgram {
  public:
    // Carrying: the archive whose own renderer is taken (WriteRendererProgram); none: the
    // installed one of Candidates (OpenInstalledRenderer). Fails as those do.
    static TResult<TRendererProgram> Take(const TFileArchive* Carrying,
                                          const std::vector<std::string>& Candidates);

    // What to start; none for a value that holds no renderer.
    TProgramFile Program() const;

  private:
    TWrittenProgram FWritten;
    TInstalledProgram FInstalled;
};

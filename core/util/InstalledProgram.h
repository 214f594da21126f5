#pragma once
// A program installed on this machine, opened and checked before it is started: only the user
// and root can change it (they own it and its folder, and no one else may write to either; the
// user's private group counts as the user). Path() starts exactly the file that was checked,
// whatever its name leads to later, through a descriptor the value holds; RunProgram passes it
// on to the started program's start.

#include <string>

#include "core/util/Result.h"

class TInstalledProgram {
  public:
    // Fails with why File is not used. Missing, when given, is set when there is no such file
    // (or folder), which callers may pass over for another place.
    static TResult<TInstalledProgram> Open(const std::string& File, bool* Missing = nullptr);
    TInstalledProgram() = default;
    ~TInstalledProgram();
    TInstalledProgram(TInstalledProgram&& Other) noexcept;
    TInstalledProgram& operator=(TInstalledProgram&& Other) noexcept;
    TInstalledProgram(const TInstalledProgram&) = delete;
    TInstalledProgram& operator=(const TInstalledProgram&) = delete;

    // Where it is started from; empty when none.
    const std::string& Path() const { return FPath; }

  private:
    void Close();
    int FFd = -1;
    std::string FPath;
};

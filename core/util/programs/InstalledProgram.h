#pragma once
// A program installed on this machine, opened and checked before it is started: only the user
// and root can change it (they own it and its folder, and no one else may write to either, by
// the mode bits or by an access list naming other users or groups; the user's private group
// counts as the user while no other user is in it, listed as a member or by primary group).
// Whoever may write to a folder further up can still make its name lead elsewhere after the
// check, so it is started from the descriptor the check opened, never by its name again: Program()
// is that descriptor for RunProgram.

#include <string>

#include "core/util/basics/Result.h"
#include "core/util/programs/ProgramFile.h"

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

    // The checked file, to start while the value lives; none when there is none.
    TProgramFile Program() const { return TProgramFile::OpenAs(FFd); }

  private:
    void Close();
    int FFd = -1;
};

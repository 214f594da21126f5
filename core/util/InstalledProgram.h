#pragma once
// A program installed on this machine, checked before it is started: only the user and root can
// change it (they own it and its folder, and no one else may write to either; the user's private
// group counts as the user), so what its name leads to stays that file unless they change it.
// The checks are made on the folder and the file as opened, never on a second lookup.

#include <string>

#include "core/util/Result.h"

class TInstalledProgram {
  public:
    // Fails with why File is not used. Missing, when given, is set when there is no such file
    // (or folder), which callers may pass over for another place.
    static TResult<TInstalledProgram> Open(const std::string& File, bool* Missing = nullptr);
    TInstalledProgram() = default;

    // The program file as an absolute path; empty when none.
    const std::string& Path() const { return FPath; }

  private:
    std::string FPath;
};

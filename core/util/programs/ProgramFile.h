#pragma once
// TProgramFile: the program file RunProgram starts. Either a file named by its path, looked up
// when it starts, or a file this process holds open (a program checked before it is started, or
// one held in memory), which is started from that descriptor so that no name is looked up again:
// its system name (DescriptorPath) is what the started program sees as its own, and the
// descriptor is passed on to it, so that a script's interpreter reads the script through it.
//
// Ownership: the value owns nothing. A descriptor stays its holder's (TInstalledProgram,
// TProgramImage), which must keep it open until the program has been started.

#include <string>
#include <utility>

#include "core/util/files/FileSystem.h"

class TProgramFile {
  public:
    // None: nothing to start.
    TProgramFile() = default;
    // The file at Path, absolute or counted from the working folder; no search along PATH.
    TProgramFile(std::string Path) : FPath(std::move(Path)) {}
    TProgramFile(const char* Path) : FPath(Path) {}
    // The file open as Fd.
    static TProgramFile OpenAs(int Fd);

    bool Empty() const { return FPath.empty(); }
    // Held open by this process rather than named: such a program has no folder of its own.
    bool FromDescriptor() const { return FFd >= 0; }
    int Fd() const { return FFd; }
    // What the program is started as: its path, or DescriptorPath(Fd()).
    const std::string& Path() const { return FPath; }

    bool operator==(const TProgramFile&) const = default;

  private:
    std::string FPath;
    int FFd = -1;
};

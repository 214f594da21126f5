#include "core/util/programs/ProgramFile.h"

std::string DescriptorPath(int Fd) {
    return "/proc/self/fd/" + std::to_string(Fd);
}

TProgramFile TProgramFile::OpenAs(int Fd) {
    TProgramFile program;
    if (Fd >= 0) {
        program.FPath = DescriptorPath(Fd);
        program.FFd = Fd;
    }
    return program;
}

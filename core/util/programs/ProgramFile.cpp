/*
 * Turns a held descriptor into a program file started by its system path.
 */
#include "core/util/programs/ProgramFile.h"

TProgramFile TProgramFile::OpenAs(int Fd) {
    TProgramFile program;
    // A negative descriptor gives the empty value: nothing to start.
    if (Fd >= 0) {
        program.FPath = DescriptorPath(Fd);
        program.FFd = Fd;
    }
    return program;
}

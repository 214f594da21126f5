/*
 * Starts the player: memory handling is set first, then the program returns PlayerMain's status
 * for the arguments and the embedded audio libraries.
 */
#include "core/util/process/ProcessMemory.h"
#include "core/util/process/ProgramRole.h"
#include "player/app/EmbeddedLibraries.h"
#include "player/app/PlayerMain.h"

RR_PROGRAM_ROLE("player");

int main(int argc, char** argv) {
    ReturnLargeBlocksAtOnce();
    return PlayerMain(argc, argv, EmbeddedAudioLibraries());
}

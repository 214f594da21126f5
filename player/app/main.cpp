#include "core/util/ProcessMemory.h"
#include "player/app/EmbeddedLibraries.h"
#include "player/app/PlayerMain.h"

int main(int argc, char** argv) {
    ReturnLargeBlocksAtOnce();
    return PlayerMain(argc, argv, EmbeddedAudioLibraries());
}

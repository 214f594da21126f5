#include "player/app/EmbeddedLibraries.h"
#include "player/app/PlayerMain.h"

int main(int argc, char** argv) {
    return PlayerMain(argc, argv, EmbeddedAudioLibraries());
}

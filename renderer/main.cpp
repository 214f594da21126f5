#include "renderer/FrameFeederMain.h"
#include "renderer/ModelSlideComposer.h"

int main(int argc, char** argv) {
    TModelSlideComposer composer;
    return FrameFeederMain(argc, argv, composer);
}

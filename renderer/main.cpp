#include "renderer/FrameFeederMain.h"
#include "renderer/ModelSlideComposer.h"
#include "renderer/ModuleStartUp.h"

int main(int argc, char** argv) {
    StartRendererModules();
    TModelSlideComposer composer;
    return FrameFeederMain(argc, argv, composer);
}

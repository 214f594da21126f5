#include "core/util/ProcessMemory.h"
#include "renderer/FrameFeederMain.h"
#include "renderer/ModelSlideComposer.h"
#include "renderer/ModuleStartUp.h"

int main(int argc, char** argv) {
    ReturnLargeBlocksAtOnce();
    StartRendererModules();
    TModelSlideComposer composer;
    return FrameFeederMain(argc, argv, composer);
}

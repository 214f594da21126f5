/*
 * Sets how memory is returned, then runs the module start-up before anything else, then serves
 * with the core's composer.
 */
#include "core/util/process/ProcessMemory.h"
#include "core/util/process/ProgramRole.h"
#include "renderer/FrameFeederMain.h"
#include "renderer/ModelSlideComposer.h"
#include "renderer/ModuleStartUp.h"

RR_PROGRAM_ROLE("renderer");

int main(int argc, char** argv) {
    ReturnLargeBlocksAtOnce();
    StartRendererModules();
    TModelSlideComposer composer;
    return FrameFeederMain(argc, argv, composer);
}

/*
 * Runs the start-up steps in the order the header gives; FontManager's result is discarded, the
 * call being made for what its first use sets up.
 */
#include "renderer/ModuleStartUp.h"

#include "core/imaging/composition/SlideView.h"
#include "core/imaging/text/FontManager.h"
#include "core/util/language/AutoText.h"
#include "core/util/media/ShellFolders.h"
#include "core/util/process/TerminationSignals.h"
#include "design/DesignEngine.h"

void StartRendererModules() {
    CatchTerminationSignals();
    InstallSlideComposition();
    (void)FontManager();
    InitAutoTextMacros();
    ReadShellFolders();
    StartDesignEngine();
}

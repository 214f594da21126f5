#include "renderer/ModuleStartUp.h"

#include "core/imaging/FontManager.h"
#include "core/imaging/SlideView.h"
#include "core/util/AutoText.h"
#include "core/util/ShellFolders.h"
#include "core/util/TerminationSignals.h"
#include "design/DesignEngine.h"

void StartRendererModules() {
    CatchTerminationSignals();
    InstallSlideComposition();
    (void)FontManager();
    InitAutoTextMacros();
    ReadShellFolders();
    StartDesignEngine();
}

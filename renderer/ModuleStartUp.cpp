#include "renderer/ModuleStartUp.h"

#include "core/imaging/composition/SlideView.h"
#include "core/imaging/text/FontManager.h"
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

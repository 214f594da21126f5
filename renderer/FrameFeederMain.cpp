#include "renderer/FrameFeederMain.h"

#include "core/util/MessageBox.h"
#include "platform/win/MessageLoop.h"
#include "renderer/FrameFeederForm.h"
#include "renderer/RendererMessageSink.h"
#include "renderer/RendererProtocol.h"

int FrameFeederMain(int argc, const char* const* argv, ISlideComposer& Composer) {
    const auto exeHandle = ParseRendererCommandLine(argc, argv);
    if (!exeHandle)
        return 0;
    TRendererMessageSink sink;
    const TScopedMessageSink messages(sink);
    TMessageLoop loop;
    const TFrameFeederForm form(loop, *exeHandle, Composer);
    return loop.Run();
}

#include "renderer/RendererMessageSink.h"

#include <cstdio>

int TRendererMessageSink::Show(const std::string& caption, const std::string& text, int flags) {
    if (flags != 0)
        return (flags & mbYesNo) ? idNo : idOk;
    if (FTarget)
        return FTarget->Show(caption, text, flags);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return idOk;
}

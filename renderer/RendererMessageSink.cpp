/*
 * Boxes with buttons or icons are answered No or OK unseen; plain messages reach the target or
 * standard error.
 */
#include "renderer/RendererMessageSink.h"

#include <cstdio>

int TRendererMessageSink::Show(const std::string&, const std::string& text, int flags) {
    if (flags != 0)
        return (flags & mbYesNo) ? idNo : idOk;
    if (FTarget)
        return FTarget->Show(KRendererTitle, text, flags);
    std::fprintf(stderr, "%s: %s\n", KRendererTitle, text.c_str());
    return idOk;
}

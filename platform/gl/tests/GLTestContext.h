#pragma once
// The offscreen context of a GL test, or a skip that says why there is none.

#include <gtest/gtest.h>

#include "platform/gl/GLContext.h"

#define RR_GL_CONTEXT_OR_SKIP(context, width, height)                                              \
    std::string context##Error;                                                                    \
    auto context = TGLContext::CreateOffscreen(width, height, context##Error);                     \
    if (!context)                                                                                  \
        GTEST_SKIP() << "no OpenGL here (" << context##Error << ")";

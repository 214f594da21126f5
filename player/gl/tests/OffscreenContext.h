#pragma once
// For the GL tests of the picture control and of what drives it: the control gets a context on
// an offscreen window, as the player window gives it one on itself.

#include <memory>
#include <string>

#include "platform/gl/GLContext.h"
#include "player/gl/OpenGLPlayer.h"

// A window of Width x Height. False, with Skipped saying why, where there is no GL.
inline bool GiveOffscreenContext(TOpenGLPlayer& Control, int Width, int Height,
                                 std::string& Skipped) {
    std::string error;
    std::shared_ptr<TGLContext> context = TGLContext::CreateOffscreen(Width, Height, error);
    if (!context) {
        Skipped = "no OpenGL here (" + error + ")";
        return false;
    }
    Control.SetOpenGLContext(context);
    return true;
}

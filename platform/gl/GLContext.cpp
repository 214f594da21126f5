#include "platform/gl/GLContext.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// BGRA pictures, edge clamping and mipmaps that GL builds itself are all GL 1.4.
constexpr int KMinimumMajor = 1, KMinimumMinor = 4;

bool HasExtension(const char* Name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all)
        return false;
    const std::size_t length = std::strlen(Name);
    for (const char* p = all; (p = std::strstr(p, Name)) != nullptr; p += length)
        if ((p == all || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

} // namespace

TGLCaps GLCurrentCaps() {
    TGLCaps caps;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &caps.MaxTextureSize);
    caps.Anisotropy = HasExtension("GL_EXT_texture_filter_anisotropic");
    if (caps.Anisotropy)
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &caps.MaxAnisotropy);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const int major = version ? std::atoi(version) : 0;
    caps.Framebuffers = major >= 3 || HasExtension("GL_ARB_framebuffer_object");
    caps.ExtFramebuffers = HasExtension("GL_EXT_framebuffer_object");
    caps.NonPowerOfTwo = major >= 2 || HasExtension("GL_ARB_texture_non_power_of_two");
    return caps;
}

namespace {

// The offscreen driver is only chosen for a video subsystem started here; a running one (the
// player's X11 display) is used as it is, with a hidden window. Once started, video stays up
// until the process ends: starting EGL and the GL driver costs a good part of a second, and
// the driver keeps tables for the whole process.
bool HoldOffscreenVideo(std::string& Error) {
    static bool held = false;
    if (held)
        return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Error = std::string("no video driver: ") + SDL_GetError();
        return false;
    }
    // Loaded once for the process, not with every window.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        Error = std::string("no OpenGL library: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    held = true;
    return true;
}

} // namespace

void TGLContext::SetWindowAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    // What the player needs, not SDL's default 2.1: a driver that offers only 1.4 to 2.0 then
    // still gives a context (any newer one is compatible with it and comes as well).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, KMinimumMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, KMinimumMinor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
}

std::unique_ptr<TGLContext> TGLContext::Create(SDL_Window* Window, std::string& Error) {
    if (!Window) {
        Error = "no window for the OpenGL context";
        return nullptr;
    }
    std::unique_ptr<TGLContext> context(new TGLContext);
    if (!context->Open(Window, Error))
        return nullptr;
    return context;
}

std::unique_ptr<TGLContext> TGLContext::CreateOffscreen(int Width, int Height, std::string& Error) {
    if (!HoldOffscreenVideo(Error))
        return nullptr;
    std::unique_ptr<TGLContext> context(new TGLContext);
    SetWindowAttributes();
    context->FWindow = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, Width,
                                        Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!context->FWindow) {
        Error = std::string("no OpenGL window: ") + SDL_GetError();
        return nullptr;
    }
    context->FOwnsWindow = true;
    if (!context->Open(context->FWindow, Error))
        return nullptr;
    return context;
}

bool TGLContext::Open(SDL_Window* Window, std::string& Error) {
    SetWindowAttributes();
    FWindow = Window;
    FContext = SDL_GL_CreateContext(Window);
    if (!FContext) {
        Error = std::string("no OpenGL context: ") + SDL_GetError();
        return false;
    }
    if (SDL_GL_MakeCurrent(Window, FContext) != 0) {
        Error = std::string("the OpenGL context cannot be made current: ") + SDL_GetError();
        return false;
    }
    // Frames are paced by the animator's timers, never by the display.
    SDL_GL_SetSwapInterval(0);
    FCaps = GLCurrentCaps();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2 ||
        major * 10 + minor < KMinimumMajor * 10 + KMinimumMinor) {
        Error =
            std::string("OpenGL ") + (version ? version : "of no version") + " is older than 1.4";
        return false;
    }
    return true;
}

TGLContext::~TGLContext() {
    if (FContext) {
        if (SDL_GL_GetCurrentContext() == FContext)
            SDL_GL_MakeCurrent(FWindow, nullptr);
        SDL_GL_DeleteContext(FContext);
    }
    if (FOwnsWindow)
        SDL_DestroyWindow(FWindow);
}

bool TGLContext::MakeCurrent() {
    return SDL_GL_MakeCurrent(FWindow, FContext) == 0;
}

void TGLContext::SwapBuffers() {
    SDL_GL_SwapWindow(FWindow);
    if (FOnSwapped)
        FOnSwapped();
}

TPoint TGLContext::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(FWindow, &w, &h);
    return {w, h};
}

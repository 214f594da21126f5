#pragma once
// An OpenGL context on an SDL window: compatibility profile of at least version 1.4 (the
// fixed-function 1.x calls the animator and the presenter use), double buffered, presenting
// without waiting for the display's refresh (swap interval 0), no depth buffer needed.
//
// Two kinds:
// - Create(Window): on a window someone else made with SDL_WINDOW_OPENGL (the player window).
//   On X11 the window's visual is fixed when it is made, so its maker calls SetWindowAttributes
//   first.
// - CreateOffscreen(Width, Height): on a hidden window of its own, with SDL's offscreen video
//   driver (EGL, no X server) when SDL's video is not running yet; for tests and benchmarks.
//
// Ownership: the object owns its GL context; an offscreen one also owns its window. The first
// offscreen context starts SDL's video subsystem (when nothing has) and leaves it running until
// the process ends. A context on a caller's window must go before that window.
// Threads: make, use and destroy it on the thread that owns the window (the GUI thread). GL calls
// act on the context current on the calling thread; the factories leave the new context current,
// MakeCurrent makes it current again.
// Failure: the factories return none and say why in Error; nothing throws. The GL library is
// linked, not loaded at run time: a machine without GL cannot start the program at all,
// a machine whose GL gives no context, or one older than 1.4 (BGRA pictures, mipmaps GL builds
// itself), gets none here.

#include <functional>
#include <memory>
#include <string>

#include "platform/gr32/Geometry.h"

struct SDL_Window;

// What the implementation offers, read once when the context is made.
struct TGLCaps {
    int MaxTextureSize = 0;
    bool Anisotropy = false;    // GL_EXT_texture_filter_anisotropic
    float MaxAnisotropy = 1.0f; // GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT when present
    bool Framebuffers = false;  // framebuffer objects and glGenerateMipmap (GL 3.0 or an extension)
    bool ExtFramebuffers = false; // the older GL_EXT_framebuffer_object
    bool NonPowerOfTwo = false;   // textures of any size (GL 2.0 or an extension)
};

// Reads them from the context current on the calling thread.
TGLCaps GLCurrentCaps();

class TGLContext {
  public:
    // Sets SDL's GL attributes for the next window made with SDL_WINDOW_OPENGL.
    static void SetWindowAttributes();

    static std::unique_ptr<TGLContext> Create(SDL_Window* Window, std::string& Error);
    static std::unique_ptr<TGLContext> CreateOffscreen(int Width, int Height, std::string& Error);

    ~TGLContext();
    TGLContext(const TGLContext&) = delete;
    TGLContext& operator=(const TGLContext&) = delete;

    // False when SDL refused (the error is then in SDL_GetError).
    bool MakeCurrent();
    // Shows the back buffer on the window; what the back buffer holds afterwards is undefined.
    // Then calls the swap event.
    void SwapBuffers();
    // Called after every swap, on the swapping thread. The window's owner reads its events
    // there: a swap waits for the display, which can take waiting input off the connection.
    void SetOnSwapped(std::function<void()> OnSwapped) { FOnSwapped = std::move(OnSwapped); }
    // The window's size in pixels.
    TPoint DrawableSize() const;
    SDL_Window* Window() const { return FWindow; }
    const TGLCaps& Caps() const { return FCaps; }

  private:
    TGLContext() = default;
    bool Open(SDL_Window* Window, std::string& Error);

    SDL_Window* FWindow = nullptr;
    void* FContext = nullptr; // SDL_GLContext
    bool FOwnsWindow = false;
    TGLCaps FCaps;
    std::function<void()> FOnSwapped;
};

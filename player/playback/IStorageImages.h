#pragma once
// Where the playback engine gets the composed pictures: the renderer client (TStorageImages), or
// a test's own source. GUI thread only; NextImage serves the thread's messages while it waits.

#include <cstdint>
#include <string>
#include <vector>

#include "core/util/basics/Result.h"
#include "platform/gr32/Bitmap32.h"

class TSlideShow;

struct TStorageSetup {
    std::string ContainerPath; // the show's container
    int Width = 0;             // of the picture area
    bool PreviewMode = false;
    bool OpenGLMode = false;
    const TSlideShow* Show = nullptr; // sent as text
};

class IStorageImages {
  public:
    virtual ~IStorageImages() = default;
    // Hands over, ahead of CreateStorage, the show CreateStorage will most likely be given, so
    // that the first pictures can be made meanwhile. Nothing is told to the user. By default
    // nothing happens.
    virtual void Prepare(const TStorageSetup& /*Setup*/, const std::vector<std::int32_t>& /*Order*/,
                         int /*FromIndex*/) {}
    // Starts the renderer when none runs and sends it the show from position FromIndex of Order.
    virtual void CreateStorage(const TStorageSetup& Setup, const std::vector<std::int32_t>& Order,
                               int FromIndex) = 0;
    // The next picture. After a failure with IsError() set no picture will come until the next
    // CreateStorage, and every request fails at once. Each failure is told once: one with
    // ErrorReported() (the renderer reported an error) has been told to the user already; any
    // other (a missing or silent renderer) is the caller's to tell, the first time it comes.
    virtual TResult<TBitmap32> NextImage() = 0;
    virtual bool IsError() const = 0;
    virtual bool ErrorReported() const { return IsError(); }
};

#pragma once
// TStorageImages: the playback engine's renderer client. It starts the renderer program written
// from the show, waits for its handshake (about 10 s), sends it the container's path, the output
// settings, the slide order and the project text, and fetches the rendered pictures one at a
// time.
//
// Only the renderer it started gets through to its window, and a renderer that leaves a request
// unanswered for the reply timeout counts as gone (see TRendererClient). When the renderer
// reports an error, the renderer is closed, the user is told once in an information box
// ("Не удается загрузить слайд-шоу, ..." and the renderer's text) and no picture comes until the
// next CreateStorage. Destroying it closes the renderer.
//
// GUI thread only.

#include <chrono>

#include "player/playback/IStorageImages.h"
#include "renderer/RendererClient.h"

class TStorageImages : public IStorageImages {
public:
    explicit TStorageImages(TMessageLoop& Loop,
                            std::chrono::milliseconds ReplyTimeout = TRendererClient::KReplyTimeout);

    void CreateStorage(const TStorageSetup& Setup, const std::vector<std::int32_t>& Order,
                       int FromIndex) override;
    TResult<TBitmap32> NextImage() override;
    bool IsError() const override { return FClient.IsError(); }

    HWND Handle() const { return FClient.Handle(); }
    HWND RendererHandle() const { return FClient.RendererHandle(); }

private:
    void RendererError(const std::string& Text);

    TRendererClient FClient;
};

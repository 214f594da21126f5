#include "player/playback/StorageImages.h"

#include <cstdio>
#include <fmt/format.h>

#include "core/model/SlideShow.h"
#include "core/util/BuiltinTexts.h"
#include "core/util/MessageBox.h"

TStorageImages::TStorageImages(TMessageLoop& Loop, std::chrono::milliseconds ReplyTimeout)
    : FClient(Loop, ReplyTimeout) {
    FClient.SetOnRendererError([this](const std::string& text) { RendererError(text); });
}

void TStorageImages::CreateStorage(const TStorageSetup& Setup,
                                   const std::vector<std::int32_t>& Order, int FromIndex) {
    if (!FClient.Connected()) {
        // A renderer that does not start or report leaves the client unconnected; the first
        // picture request then tells the user it is missing.
        if (TStatus started = FClient.Start(Setup.ProgramPath); !started) {
            fmt::print(stderr, "renderer: {}\n", started.Error());
            return;
        }
    }
    TRendererShow show;
    show.ContainerPath = Setup.ContainerPath;
    show.Order = Order;
    show.FromIndex = FromIndex;
    if (Setup.Show) {
        show.Settings = MakeRenderSettings(Setup.Width, Setup.Show->ScreenProportion(),
                                           Setup.PreviewMode, Setup.OpenGLMode);
        show.ProjectText = Setup.Show->SaveToText("", smxFileProject);
    }
    if (TStatus sent = FClient.SendShow(show); !sent)
        fmt::print(stderr, "renderer: {}\n", sent.Error());
}

TResult<TBitmap32> TStorageImages::NextImage() {
    return FClient.NextImage();
}

void TStorageImages::RendererError(const std::string& Text) {
    ShowMessageBox(fmt::format("{} {}", BuiltinText(kTextRendererError), Text), mbIconInformation);
}

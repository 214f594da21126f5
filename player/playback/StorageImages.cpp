#include "player/playback/StorageImages.h"

#include <cstdio>
#include <fmt/format.h>
#include <utility>

#include "core/model/SlideShow.h"
#include "core/util/language/BuiltinTexts.h"
#include "core/util/language/MessageBox.h"

TStorageImages::TStorageImages(TMessageLoop& Loop, std::chrono::milliseconds ReplyTimeout)
    : FLoop(Loop), FClient(Loop, ReplyTimeout) {
    FClient.SetOnRendererError([this](const std::string& text) { RendererError(text); });
}

void TStorageImages::Launch(const std::string& ProgramPath) {
    FAhead = true;
    if (TStatus launched = FClient.Launch(ProgramPath); !launched)
        return;
    FLaunched = true;
    // The handshake comes inside the renderer's own send: the show goes once that has returned.
    FClient.SetOnConnected([this, alive = std::weak_ptr<bool>(FAlive)] {
        (void)FLoop.Queue([this, alive] {
            if (alive.lock())
                SendPrepared();
        });
    });
}

TRendererShow TStorageImages::MakeShow(const TStorageSetup& Setup,
                                       const std::vector<std::int32_t>& Order, int FromIndex) {
    TRendererShow show;
    show.ContainerPath = Setup.ContainerPath;
    show.Order = Order;
    show.FromIndex = FromIndex;
    if (Setup.Show) {
        show.Settings = MakeRenderSettings(Setup.Width, Setup.Show->ScreenProportion(),
                                           Setup.PreviewMode, Setup.OpenGLMode);
        show.ProjectText = Setup.Show->SaveToText("", smxFileProject);
    }
    return show;
}

void TStorageImages::Prepare(const TStorageSetup& Setup, const std::vector<std::int32_t>& Order,
                             int FromIndex) {
    FAhead = true;
    FPrepared = MakeShow(Setup, Order, FromIndex);
    FPreparedSent = false;
    // Only sent messages are served here: the caller's windows may not be wired yet.
    if (FLaunched && !FClient.Connected())
        (void)FClient.AwaitRendererServingSent(KPrepareHandshakeWait);
    SendPrepared();
}

void TStorageImages::SendPrepared() {
    if (!FAhead || !FPrepared || FPreparedSent || !FClient.Connected() || FClient.IsError())
        return;
    FPreparedSent = true;
    FSendingPrepared = true;
    SendShow(*FPrepared);
    FSendingPrepared = false;
    if (!FClient.IsError())
        FClient.RequestAhead(FPrepared->Settings.OpenGLMode == 1 ? KLayerPictureCount : 1);
}

void TStorageImages::SendShow(const TRendererShow& Show) {
    if (TStatus sent = FClient.SendShow(Show); !sent)
        TellProblem(sent.Error());
}

void TStorageImages::CreateStorage(const TStorageSetup& Setup,
                                   const std::vector<std::int32_t>& Order, int FromIndex) {
    const bool ahead = std::exchange(FAhead, false);
    const std::optional<TRendererShow> prepared = std::exchange(FPrepared, std::nullopt);
    const bool preparedSent = std::exchange(FPreparedSent, false);
    if (ahead && FClient.IsError()) {
        // The renderer started ahead has failed: as if it had failed now.
        if (FUntoldError && FUntoldAtCreate)
            TellUntoldError();
        return;
    }
    if (!FClient.Connected()) {
        // A renderer that does not start or report leaves the client unconnected; the first
        // picture request then tells the user it is missing.
        const TStatus started =
            ahead && FLaunched
                ? FClient.AwaitRenderer(std::chrono::milliseconds(KHandshakeMilliseconds))
                : FClient.Start(Setup.ProgramPath);
        if (!started) {
            TellProblem(started.Error());
            return;
        }
    }
    const TRendererShow show = MakeShow(Setup, Order, FromIndex);
    if (ahead && preparedSent && prepared == show)
        return;
    // Whatever was asked for ahead belongs to the show sent before: the client lets it come and
    // drops it before the show goes.
    SendShow(show);
}

TResult<TBitmap32> TStorageImages::NextImage() {
    if (FUntoldError && !FAhead)
        TellUntoldError();
    return FClient.NextImage();
}

void TStorageImages::RendererError(const std::string& Text) {
    if (!FAhead) {
        TellError(Text);
        return;
    }
    if (!FUntoldError) {
        FUntoldError = Text;
        FUntoldAtCreate = FSendingPrepared;
    }
}

// A wait the window's closing ended is no problem worth a line.
void TStorageImages::TellProblem(const std::string& Text) const {
    if (!FLoop.Terminated())
        fmt::print(stderr, "renderer: {}\n", Text);
}

void TStorageImages::TellUntoldError() {
    const std::string text = std::move(*FUntoldError);
    FUntoldError.reset();
    TellError(text);
}

void TStorageImages::TellError(const std::string& Text) {
    ShowMessageBox(fmt::format("{} {}", BuiltinText(kTextRendererError), Text), mbIconInformation);
}

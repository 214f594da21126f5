#include "player/playback/StorageImages.h"

#include <cstdio>
#include <fmt/format.h>
#include <utility>

#include "core/model/SlideShow.h"
#include "core/util/language/BuiltinTexts.h"
#include "core/util/language/MessageBox.h"

TStorageImages::TStorageImages(TMessageLoop& Loop, TProgramFile Program,
                               std::chrono::milliseconds StoppedPatience)
    : FLoop(Loop), FProgram(std::move(Program)), FClient(Loop, StoppedPatience) {
    FClient.SetOnRendererError([this](const std::string& text) { RendererError(text); });
}

void TStorageImages::Launch() {
    FStage = TStage::Unlaunched;
    if (TStatus launched = FClient.Launch(FProgram); !launched)
        return;
    FStage = TStage::Launched;
    // The handshake comes inside the renderer's own send: the show goes once that has returned.
    FClient.SetOnConnected([this, alive = FAlive.Watch()] {
        (void)FLoop.Queue([this, alive] {
            if (alive.Alive())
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
    // A show prepared again is sent again.
    FStage = FStage == TStage::None || FStage == TStage::Unlaunched ? TStage::Unlaunched
                                                                    : TStage::Launched;
    FPrepared = MakeShow(Setup, Order, FromIndex);
    // Only sent messages are served here: the caller's windows may not be wired yet.
    if (FStage == TStage::Launched && !FClient.Connected())
        (void)FClient.AwaitRendererServingSent(KPrepareHandshakeWait);
    SendPrepared();
}

void TStorageImages::SendPrepared() {
    const bool waiting = FStage == TStage::Unlaunched || FStage == TStage::Launched;
    if (!waiting || !FPrepared || !FClient.Connected() || FClient.IsError())
        return;
    FStage = TStage::Sending;
    SendShow(*FPrepared);
    // The send serves the loop: CreateStorage may have ended the head start meanwhile.
    if (FStage == TStage::Sending)
        FStage = TStage::Sent;
    if (!FClient.IsError())
        FClient.RequestAhead(FPrepared->Settings.OpenGLMode == 1 ? KLayerPictureCount : 1);
}

void TStorageImages::SendShow(const TRendererShow& Show) {
    if (TStatus sent = FClient.SendShow(Show); !sent)
        TellProblem(sent.Error());
}

void TStorageImages::CreateStorage(const TStorageSetup& Setup,
                                   const std::vector<std::int32_t>& Order, int FromIndex) {
    const TStage stage = std::exchange(FStage, TStage::None);
    const bool ahead = stage != TStage::None;
    const bool launched = ahead && stage != TStage::Unlaunched;
    const bool preparedSent = stage == TStage::Sending || stage == TStage::Sent;
    const std::optional<TRendererShow> prepared = std::exchange(FPrepared, std::nullopt);
    if (ahead && FClient.IsError()) {
        // The renderer started ahead has failed: as if it had failed now.
        if (FUntoldError && FUntoldError->AtCreate)
            TellUntoldError();
        return;
    }
    if (!FClient.Connected()) {
        // A renderer that does not start or report leaves the client unconnected; the first
        // picture request then tells the user it is missing.
        const TStatus started =
            launched ? FClient.AwaitRenderer(std::chrono::milliseconds(KHandshakeMilliseconds))
                     : FClient.Start(FProgram);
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
    if (FUntoldError && FStage == TStage::None)
        TellUntoldError();
    return FClient.NextImage();
}

void TStorageImages::RendererError(const std::string& Text) {
    if (FStage == TStage::None) {
        TellError(Text);
        return;
    }
    if (!FUntoldError)
        FUntoldError = TUntoldError{Text, FStage == TStage::Sending};
}

// A wait the window's closing ended is no problem worth a line.
void TStorageImages::TellProblem(const std::string& Text) const {
    if (!FLoop.Terminated())
        fmt::print(stderr, "renderer: {}\n", Text);
}

void TStorageImages::TellUntoldError() {
    const std::string text = std::move(FUntoldError->Text);
    FUntoldError.reset();
    TellError(text);
}

void TStorageImages::TellError(const std::string& Text) {
    ShowMessageBox(fmt::format("{} {}", BuiltinText(kTextRendererError), Text), mbIconInformation);
}

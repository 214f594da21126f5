#pragma once
// TStorageImages: the playback engine's renderer client. It starts the renderer program it was
// given (the show's own, written out, or the installed one, either started from the descriptor
// that holds it), waits for its handshake (KHandshakeMilliseconds at most), sends it the
// container's path, the output settings, the slide order and the project text, and fetches the
// rendered pictures one at a time.
//
// Ahead of the start: the renderer can be started (Launch) as soon as its program is written and
// be sent the show the start will send (Prepare) while the player's window comes up, with the
// first slide's pictures asked for at once; the renderer composes meanwhile. CreateStorage then
// takes that renderer: when the show it is given is the one prepared, nothing is sent again and
// the pictures asked for ahead are the first NextImage hands over; otherwise the show is sent
// anew. Until CreateStorage the user is told nothing: an error the renderer reports meanwhile is
// told where it would have been without the head start (at CreateStorage when it came while the
// show was sent, else at the first NextImage).
//
// Only the renderer it started gets through to its window; a renderer at work is waited for
// however long it takes, one that ended, lost its window or stays stopped counts as gone (see
// TRendererClient). When the renderer
// reports an error, the renderer is closed, the user is told once in an information box
// ("Не удается загрузить слайд-шоу, ..." and the renderer's text) and no picture comes until the
// next CreateStorage. Destroying it closes the renderer.
//
// GUI thread only.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/win/LifeToken.h"
#include "player/playback/IStorageImages.h"
#include "player/renderer/RendererClient.h"

class TStorageImages : public IStorageImages {
  public:
    // How long Prepare waits for the handshake of a launched renderer before it leaves the
    // sending to the moment the handshake comes.
    static constexpr std::chrono::milliseconds KPrepareHandshakeWait{100};

    // Program: the renderer, started by Launch or else by CreateStorage; a descriptor it is
    // started from stays its holder's and must stay open while this lives.
    TStorageImages(TMessageLoop& Loop, TProgramFile Program,
                   std::chrono::milliseconds StoppedPatience = TRendererClient::KStoppedPatience);

    // The container this process holds open, handed to the renderer to read in place of its
    // name (TRendererClient::HandOverContainer); before Launch.
    void HandOverContainer(int Fd) { FClient.HandOverContainer(Fd); }
    // Starts the renderer program now, without waiting for it. A renderer that cannot be
    // started is left to CreateStorage, which tries again and says why.
    void Launch();
    void Prepare(const TStorageSetup& Setup, const std::vector<std::int32_t>& Order,
                 int FromIndex) override;
    void CreateStorage(const TStorageSetup& Setup, const std::vector<std::int32_t>& Order,
                       int FromIndex) override;
    TResult<TBitmap32> NextImage() override;
    bool IsError() const override { return FClient.IsError(); }
    bool ErrorReported() const override { return FClient.ErrorReported(); }

    HWND Handle() const { return FClient.Handle(); }
    // Why no renderer can reach the client's window; empty when one can.
    std::string Unreachable() const { return FClient.Unreachable(); }
    HWND RendererHandle() const { return FClient.RendererHandle(); }
    // The prepared show has been sent (and its first pictures asked for).
    bool PreparedSent() const { return FStage == TStage::Sending || FStage == TStage::Sent; }

  private:
    // How far the head start has come; CreateStorage ends it.
    enum class TStage {
        None,       // no head start: CreateStorage starts the renderer unless one is connected
        Unlaunched, // a head start whose renderer did not start: CreateStorage starts it
        Launched,   // a head start whose renderer was started; no show sent to it yet
        Sending,    // the prepared show is being sent
        Sent,       // the prepared show was sent and its first pictures asked for
    };
    // A renderer error that came during the head start, to be told where it would have been
    // without it: at CreateStorage when it came while the show was sent, else at NextImage.
    struct TUntoldError {
        std::string Text;
        bool AtCreate = false;
    };

    static TRendererShow MakeShow(const TStorageSetup& Setup,
                                  const std::vector<std::int32_t>& Order, int FromIndex);
    void SendPrepared();
    void SendShow(const TRendererShow& Show);
    void RendererError(const std::string& Text);
    void TellError(const std::string& Text);
    void TellUntoldError();
    void TellProblem(const std::string& Text) const;

    TMessageLoop& FLoop;
    const TProgramFile FProgram;
    TRendererClient FClient;
    TStage FStage = TStage::None;
    // The show the head start sends, from Prepare.
    std::optional<TRendererShow> FPrepared;
    std::optional<TUntoldError> FUntoldError;
    TLifeToken FAlive;
};

#include "player/app/PlayerMain.h"

#include <charconv>
#include <cstdio>
#include <fmt/format.h>
#include <optional>
#include <string_view>

#include "core/audio/BassPlayer.h"
#include "core/imaging/composition/ThemeFrame.h"
#include "core/imaging/text/FontManager.h"
#include "core/model/FileArchive.h"
#include "core/model/ScreenProportion.h"
#include "core/model/SlideShow.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"
#include "core/util/files/TempManager.h"
#include "core/util/language/AutoText.h"
#include "core/util/language/MessageBox.h"
#include "core/util/media/ShellFolders.h"
#include "core/util/process/TerminationSignals.h"
#include "design/DesignEngine.h"
#include "platform/ui/DesktopMessageBox.h"
#include "platform/ui/UiSystem.h"
#include "platform/win/FdWatch.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/RunFolder.h"
#include "player/app/AboutForm.h"
#include "player/app/LoadingForm.h"
#include "player/app/PreviewForm.h"
#include "player/app/SaverCopy.h"
#include "player/app/ShowUnpacker.h"
#include "player/playback/StorageImages.h"
#include "player/ui/FormView.h"

namespace {

constexpr const char* KApplicationTitle = "Slide Show";
// What the desktop calls the program's windows, whichever file it runs from.
constexpr const char* KProgramName = "reelrunner";
// How long a termination signal leaves the program to end its own way before it ends at once.
constexpr std::chrono::milliseconds KEndAfterTermination{3000};

class TDesktopSink : public IMessageSink {
  public:
    explicit TDesktopSink(TUiSystem& System) : FSystem(System) {}
    int Show(const std::string& caption, const std::string& text, int flags) override {
        return ShowDesktopMessageBox(FSystem, caption, text, flags);
    }

  private:
    TUiSystem& FSystem;
};

// The desktop joined to the loop, its message boxes and its screen size for the core.
struct TDesktop {
    explicit TDesktop(TMessageLoop& Loop) : Ui(Loop, TerminationFd()), Sink(Ui) {
        if (!Ui.Valid())
            return;
        Ui.SetApplicationName(KProgramName);
        SetScreenSizeSource([this] { return Ui.ScreenSize(); });
        SetMessageSink(&Sink);
        SetActiveFormCaption(KApplicationTitle);
    }
    ~TDesktop() {
        SetMessageSink(nullptr);
        SetScreenSizeSource({});
    }
    TUiSystem Ui;
    TDesktopSink Sink;
};

// A termination signal ends the program as a close request does: OnTerminate is called on the
// loop's thread when one comes.
class TTerminationWatch {
  public:
    TTerminationWatch(TMessageLoop& Loop, std::function<void()> OnTerminate)
        : FOnTerminate(std::move(OnTerminate)), FWatch(Loop, TerminationFd(), [this] {
              DrainTerminationFd();
              if (FOnTerminate)
                  FOnTerminate();
          }) {}
    void SetOnTerminate(std::function<void()> OnTerminate) {
        FOnTerminate = std::move(OnTerminate);
    }

  private:
    std::function<void()> FOnTerminate;
    TFdWatch FWatch;
};

// A show that cannot be loaded or played gives no window: one line naming the file and the
// cause, and a status a script can see. A load that a signal ended was asked to end.
int ShowFailed(const std::string& Container, const std::string& Cause) {
    if (TerminationRequested())
        return 0;
    fmt::print(stderr, "reelrunner: {:?}: {}\n", Container, Cause);
    return 1;
}

int LoadFailed(const TShowUnpacker& Unpacker) {
    return ShowFailed(Unpacker.ContainerFileName(), Unpacker.Error());
}

// A signal that came while the display was awaited was asked to end the program, and did.
int NoDisplay(const std::string& Why) {
    if (TerminationRequested())
        return 0;
    fmt::print(stderr, "reelrunner: no display: {}\n", Why);
    return 1;
}

int PlayContainer(const std::string& Container,
                  std::vector<TShowUnpacker::TEmbeddedLibrary> Libraries,
                  std::optional<TFileIdentity> TrustedOrigin) {
    TMessageLoop loop;
    // While the show loads, a signal ends whatever waits in the loop (a box the load shows, the
    // loading box); the load then stops at its next step.
    TTerminationWatch termination(loop, [&] { loop.Quit(0); });
    TDesktop desktop(loop);
    if (!desktop.Ui.Valid())
        return NoDisplay(desktop.Ui.Error());
    TShowUnpacker unpacker(
        {Container, [&] { loop.ProcessMessages(); }, std::move(Libraries), TrustedOrigin});
    bool loaded = false;
    {
        TFormLoading loading(desktop.Ui);
        loading.Show();
        loaded = unpacker.LoadSlideShow(SlideShow(), false);
    }
    if (TerminationRequested())
        return 0;
    if (!loaded)
        return LoadFailed(unpacker);
    // The renderer starts while the window is made; the window hands it the show.
    auto storage = std::make_unique<TStorageImages>(loop, unpacker.RendererProgram());
    // The renderer answers through the socket of the player's window in the run folder: where
    // none could be made there, no picture would ever come.
    if (const std::string unreachable = storage->Unreachable(); !unreachable.empty())
        return ShowFailed(unpacker.ContainerFileName(),
                          "there is no usable temporary folder: " + unreachable);
    // The renderer reads the file checked here, whatever is renamed onto its name meanwhile.
    storage->HandOverContainer(unpacker.ContainerStream()->Fd());
    storage->Launch();
    // The window owns it from here, and outlives the loop.
    const TStorageImages& renderer = *storage;
    int status = 0;
    {
        TFormView view(desktop.Ui, SlideShow(), unpacker.ContainerArchive(),
                       unpacker.ContainerFileName(),
                       {unpacker.LibraryPath(BassLibraryFileName),
                        unpacker.LibraryPath(BassWMALibraryFileName)},
                       std::move(storage));
        view.OnClosed = [&] { loop.Quit(0); };
        desktop.Ui.SetOnQuit([&] { view.Close(); });
        termination.SetOnTerminate([&] {
            // The show its renderer failed did not play, even when the way out is cut short.
            if (renderer.IsError())
                SetStatusAfterTermination(1);
            view.Close();
        });
        if (view.Window().Valid()) {
            view.Show();
            loop.Run();
            // A show its renderer failed (it ended, never reported ready, stopped answering or
            // reported an error) did not play, however its window was closed then.
            if (renderer.IsError())
                status = 1;
        } else {
            fmt::print(stderr, "reelrunner: no window for the show: {}\n", view.Window().Error());
            status = 1;
        }
        termination.SetOnTerminate({});
        desktop.Ui.SetOnQuit({});
    }
    // Lets the renderer's close request leave before the process goes.
    loop.ProcessMessages();
    return status;
}

// A window's id as the X tools print it (xwininfo, xdotool): decimal, or hexadecimal after "0x".
std::optional<unsigned long> WindowId(std::string_view Text) {
    int base = 10;
    if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
        Text.remove_prefix(2);
        base = 16;
    }
    unsigned long id = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), id, base);
    if (Text.empty() || error != std::errc() || end != Text.data() + Text.size())
        return std::nullopt;
    return id;
}

int ShowPreview(const std::vector<std::string>& Args) {
    if (Args.size() < 2) {
        fmt::print(stderr, "reelrunner: {:?} needs the id of the window to show the preview in\n",
                   Args[0]);
        return 1;
    }
    const std::string& text = Args[1];
    const std::optional<unsigned long> parent = WindowId(text);
    if (!parent) {
        if (text.starts_with('-') && WindowId(text.substr(1)))
            fmt::print(stderr,
                       "reelrunner: {:?} is a negative number, and no window has one as "
                       "its id\n",
                       text);
        else
            fmt::print(stderr, "reelrunner: \"{}\" is not a valid integer value\n", text);
        return 1;
    }
    TMessageLoop loop;
    TDesktop desktop(loop);
    if (!desktop.Ui.Valid())
        return NoDisplay(desktop.Ui.Error());
    std::string problem;
    auto preview = TFormScreenSaverPreview::Create(desktop.Ui, *parent, problem);
    if (!preview) {
        fmt::print(stderr, "reelrunner: no preview: {}\n", problem);
        return 1;
    }
    desktop.Ui.SetOnQuit([&] { loop.Quit(0); });
    // The settings window it lives in closed: the preview has nothing left to show.
    preview->Window().OnGone = [&] { loop.Quit(0); };
    const TTerminationWatch termination(loop, [&] { loop.Quit(0); });
    if (TerminationRequested())
        return 0;
    return loop.Run();
}

int RunScreenSaver() {
    // Its copy would only find out once it has been written and started.
    if (const std::string problem = X11DisplayProblem(TerminationFd()); !problem.empty())
        return NoDisplay(problem);
    TShowUnpacker unpacker(TShowUnpacker::TOptions{});
    if (!unpacker.LoadSlideShow(SlideShow(), true))
        return LoadFailed(unpacker);
    const auto& positions = unpacker.ContainerArchive().Positions();
    const TFileIdentity origin = *unpacker.ContainerIdentity();
    auto copy = WriteSaverCopy(*unpacker.ContainerStream(), positions.front().Start);
    if (!copy) {
        fmt::print(stderr, "reelrunner: {}\n", copy.Error());
        return 1;
    }
    if (TerminationRequested())
        return 0;
    const auto ran = RunSaverCopy(copy->Program(), unpacker.ContainerFileName(), origin);
    if (!ran) {
        fmt::print(stderr, "reelrunner: {}\n", ran.Error());
        return 1;
    }
    return ran.Value();
}

int ShowAbout() {
    TShowUnpacker unpacker(TShowUnpacker::TOptions{});
    if (!unpacker.LoadSlideShow(SlideShow(), true))
        return LoadFailed(unpacker);
    TMessageLoop loop;
    const TTerminationWatch termination(loop, [&] { loop.Quit(0); });
    TDesktop desktop(loop);
    if (!desktop.Ui.Valid())
        return NoDisplay(desktop.Ui.Error());
    TAboutForm about(desktop.Ui);
    about.Form().OnClose = [&] { loop.Quit(0); };
    desktop.Ui.SetOnQuit([&] { about.Form().Close(); });
    about.Show();
    return loop.Run();
}

} // namespace

void StartPlayerModules() {
    InstallThemeFrameLoader();
    (void)FontManager();
    InitAutoTextMacros();
    ReadShellFolders();
    StartDesignEngine();
}

std::optional<char> ModeLetter(const std::string& Arg) {
    if (Arg.size() != 2 || (Arg[0] != '/' && Arg[0] != '-'))
        return std::nullopt;
    const char letter = Arg[1] >= 'a' && Arg[1] <= 'z' ? char(Arg[1] - 'a' + 'A') : Arg[1];
    if (letter != 'P' && letter != 'S')
        return std::nullopt;
    return letter;
}

int PlayerMain(int argc, char** argv, std::vector<TShowUnpacker::TEmbeddedLibrary> Libraries) {
    // Before any thread or library: the environment changes, and the signals are ours.
    const std::optional<TSaverParent> saver = TakeSaverParent();
    CatchTerminationSignals();
    if (saver && !saver->Alive)
        return 0;
    // Every mode waits for the display's first answer: it comes while the program gets ready.
    StartDisplayProbe();
    // Folders left by players that were killed; never one of a living process.
    (void)SweepStaleTempFolders();
    (void)SweepStaleSockets();
    (void)SweepAbandonedRunFolders();
    StartPlayerModules();
    const std::vector<std::string> args(argv + 1, argv + argc);
    // An empty name would otherwise fall to the player's own file and play it.
    if (!args.empty() && args[0].empty()) {
        fmt::print(stderr, "reelrunner: \"\": No such file or directory\n");
        return 1;
    }
    // A file of a mode's name in the working folder is still played.
    const std::optional<char> mode =
        args.empty() || FileExists(args[0]) ? std::nullopt : ModeLetter(args[0]);
    // Every mode but the saver's waits on the display, on its way out too; the saver waits only
    // for its copy, which it gives a grace of its own.
    // The renderer is ended before the cleanup runs, so the socket it bound is nobody's then.
    if (mode != 'S')
        BoundTheEndAfterTermination(KEndAfterTermination, 0, [folder = RunFolder()] {
            RemoveSocketsBoundHere(folder);
            RemoveLeftStartedSockets(folder);
        });
    if (args.empty())
        return ShowAbout();
    if (!mode)
        return PlayContainer(args[0], std::move(Libraries), saver ? saver->Origin : std::nullopt);
    return *mode == 'P' ? ShowPreview(args) : RunScreenSaver();
}

// Picture hand-over between two processes as the player and the renderer do it: a request as a
// notification, the answer as a WM_COPYDATA send of one 32-bit picture that the requester's
// handler receives, of 1920 x 1080 and of 8192 x 4608 pixels (an 8K display). Beside it, in the
// same run, a plain socketpair moves the same bytes between two processes with blocking reads
// and writes: the ceiling to compare with.
// Then the renderer as the player meets it: from starting the framefeeder program to the first
// picture of a three-slide show in hand, its slides composed for real (a flat slide, a slide
// with a filter in five layers and a slide under a theme frame, camera-sized photos; the first
// pictures are composed before the show's last command returns).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/model/FileArchive.h"
#include "core/model/SlideShow.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"
#include "core/util/files/TempManager.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "player/renderer/RendererClient.h"
#include "renderer/tests/SampleShow.h"

namespace {

constexpr std::size_t LargestPictureBytes = std::size_t{8192} * 4608 * 4;
// WParam: the window that gets the picture, LParam: the picture's width (16:9)
constexpr UINT MsgNextPicture = WM_APP + 1;

std::size_t PictureBytes(std::int64_t width) {
    return std::size_t(width) * std::size_t(width * 9 / 16) * 4;
}

HWND Feeder = 0;
TMessageLoop* Loop = nullptr;
bool PictureArrived = false;
int PairFd = -1;

// The answering process: one published window that sends a picture back for every request.
int FeederMain(int handleFd) {
    TMessageLoop loop;
    const std::vector<std::uint8_t> picture(LargestPictureBytes, 0x5A);
    TWindow window(
        loop,
        [&](const TMessage& m) -> LRESULT {
            if (m.Msg == WM_CLOSE)
                loop.Quit(0);
            if (m.Msg == MsgNextPicture)
                (void)SendCopyData(HWND(m.WParam), 0, m.LParam,
                                   {picture.data(), PictureBytes(m.LParam)});
            return 0;
        },
        TWindow::TReach::Published);
    const HWND handle = window.Handle();
    if (::write(handleFd, &handle, sizeof(handle)) != sizeof(handle))
        return 1;
    return loop.Run();
}

// The other end of the plain copy: a picture for every request, which holds its width.
int PairMain(int fd) {
    const std::vector<std::uint8_t> picture(LargestPictureBytes, 0x5A);
    std::int64_t width = 0;
    while (::read(fd, &width, sizeof(width)) == sizeof(width)) {
        const std::size_t bytes = PictureBytes(width);
        for (std::size_t done = 0; done < bytes;) {
            const ssize_t n = ::write(fd, picture.data() + done, bytes - done);
            if (n <= 0)
                return 1;
            done += std::size_t(n);
        }
    }
    return 0;
}

void BM_PictureByWindowMessages(benchmark::State& state) {
    std::uint64_t checksum = 0;
    TWindow client(
        *Loop,
        [&](const TMessage& m) -> LRESULT {
            if (m.Msg == WM_COPYDATA) {
                checksum += m.CopyData.Bytes.size() + m.CopyData.Bytes.back();
                PictureArrived = true;
            }
            return 0;
        },
        TWindow::TReach::Published);
    const std::int64_t width = state.range(0);
    for (auto _ : state) {
        PictureArrived = false;
        if (!SendNotifyMessage(Feeder, MsgNextPicture, client.Handle(), width)) {
            state.SkipWithError("no feeder");
            break;
        }
        // A picture too large to hand over never comes.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!PictureArrived && std::chrono::steady_clock::now() < end)
            Loop->HandleMessage(std::chrono::milliseconds(100));
        if (!PictureArrived) {
            state.SkipWithError("the picture did not arrive");
            break;
        }
    }
    benchmark::DoNotOptimize(checksum);
    state.SetBytesProcessed(std::int64_t(state.iterations() * PictureBytes(width)));
}
BENCHMARK(BM_PictureByWindowMessages)
    ->ArgName("width")
    ->Arg(1920)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PictureBySocketPair(benchmark::State& state) {
    const std::int64_t width = state.range(0);
    const std::size_t bytes = PictureBytes(width);
    std::vector<std::uint8_t> buffer(bytes);
    for (auto _ : state) {
        if (::write(PairFd, &width, sizeof(width)) != sizeof(width)) {
            state.SkipWithError("no peer");
            break;
        }
        for (std::size_t done = 0; done < bytes;) {
            const ssize_t n = ::read(PairFd, buffer.data() + done, bytes - done);
            if (n <= 0) {
                state.SkipWithError("peer gone");
                return;
            }
            done += std::size_t(n);
        }
    }
    benchmark::DoNotOptimize(buffer.data());
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_PictureBySocketPair)
    ->ArgName("width")
    ->Arg(1920)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The sample show's container in the temporary folder, with photos of 3000 x 2250; the renderer
// reads only the archive's media, the project comes as text.
struct TThreeSlideShow {
    std::string Container;
    std::string ProjectText;
    TThreeSlideShow() {
        const sampleshow::TSampleShow sample = sampleshow::MakeSampleShow(eesReplay, 3000, 2250);
        ProjectText = sample.ProjectText;
        Container = GetTempFolder() + "three.show";
        TFileArchive archive;
        bool ok = archive.AddFileAs("project.xml", "") && archive.AddFileAs("framefeeder", "") &&
                  archive.AddFileAs("", "");
        for (std::size_t i = 0; ok && i < sample.Media.size(); ++i) {
            const std::string path = GetTempFolder() + "media" + std::to_string(i);
            const auto& bytes = sample.Media[i].second;
            ok = WriteWholeFile(path, bytes.data(), bytes.size()) &&
                 archive.AddFileAs(sample.Media[i].first, path);
        }
        auto file = TFileStream::Open(Container, TFileStream::TMode::Create);
        if (!ok || !file || !archive.SaveToStream(file->get()))
            Container.clear();
    }
};

void BM_FirstPictureFromStart(benchmark::State& state) {
    const std::string program = GetProgramFolder() + "../renderer/framefeeder";
    static const TThreeSlideShow show;
    if (!FileExists(program) || show.Container.empty()) {
        state.SkipWithError("no framefeeder program beside the benchmarks, or no container");
        return;
    }
    TRendererShow sent;
    sent.ContainerPath = show.Container;
    sent.Settings = MakeRenderSettings(1920, sp16_9, false, state.range(0) != 0);
    sent.Order = {0, 1, 2};
    sent.ProjectText = show.ProjectText;
    for (auto _ : state) {
        TRendererClient client(*Loop);
        if (!client.Start(program) || !client.SendShow(sent) || !client.NextImage()) {
            state.SkipWithError("the renderer did not hand over a picture");
            break;
        }
    }
}
BENCHMARK(BM_FirstPictureFromStart)
    ->ArgName("opengl")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

// Both peers are forked before this process makes its own message loop.
int main(int argc, char** argv) {
    int pair[2];
    int handlePipe[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0 || ::pipe(handlePipe) != 0)
        return 1;
    const pid_t pairPeer = ::fork();
    if (pairPeer == 0) {
        ::close(pair[0]);
        ::_exit(PairMain(pair[1]));
    }
    ::close(pair[1]);
    PairFd = pair[0];
    const pid_t feeder = ::fork();
    if (feeder == 0)
        ::_exit(FeederMain(handlePipe[1]));
    if (::read(handlePipe[0], &Feeder, sizeof(Feeder)) != sizeof(Feeder))
        return 1;

    auto loop = std::make_unique<TMessageLoop>();
    Loop = loop.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    (void)PostMessage(Feeder, WM_CLOSE, 0, 0);
    ::close(PairFd);
    ::waitpid(feeder, nullptr, 0);
    ::waitpid(pairPeer, nullptr, 0);
    return 0;
}

// Two real processes: the test process and forked peers, each with its own message loop.

#include "ChildProcess.h"

#include "platform/win/Connection.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/RunFolder.h"
#include "platform/win/Window.h"
#include "tests/TestSupport.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Commands a peer understands. A WM_COPYDATA carries its command in WParam.
constexpr UINT CmdSentSeq = WM_APP + 1;   // WParam (or dwData) is the next number in sent order
constexpr UINT CmdPostedSeq = WM_APP + 2; // WParam is the next number in posted order
constexpr UINT CmdReport = WM_APP + 3;    // posted: the peer sends MsgReport back
constexpr UINT CmdCount = WM_APP + 4;     // replies with the number of sent-order messages
constexpr UINT CmdNest = WM_APP + 5;      // WParam n: n > 0 sends CmdNest n-1 back, adds 1
constexpr UINT CmdBlock = WM_APP + 6;     // waits for the parent's go on the pipe
constexpr UINT CmdBoth = WM_APP + 7;      // sends its own large payload to the parent
constexpr UINT CmdHash = WM_APP + 8;      // WM_COPYDATA: replies with the hash of the bytes
constexpr UINT CmdExit = WM_APP + 9;      // ends the process inside the handler
constexpr UINT CmdDestroy = WM_APP + 10;  // destroys its window inside the handler, then ends
constexpr UINT CmdSleep = WM_APP + 11;    // sleeps WParam ms, replies 555
constexpr UINT CmdHello = WM_APP + 12;    // WParam: the sender's process id
constexpr UINT MsgReport = WM_APP + 20;   // WParam: errors; LParam: sent * 1000000 + posted

constexpr LRESULT NestBottom = 1000;
constexpr std::size_t BigSize = std::size_t{33} << 20;
// Such a payload each way at once, hashed on arrival, takes the checked build on a busy machine
// most of the default minute; a send that never returns still fails, only later.
constexpr std::chrono::minutes BigSendTimeout{5};

std::uint64_t Fnv1a(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t b : bytes)
        hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

std::vector<std::uint8_t> Noise(std::size_t size, std::uint64_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        bytes[i] = std::uint8_t(seed);
    }
    return bytes;
}

std::vector<std::uint8_t> Pattern(std::int64_t seq, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(seq * 31 + std::int64_t(i) * 7);
    return bytes;
}

// The forked side: one published window serving the commands above until WM_CLOSE. Exits with
// the number of faults it saw.
class TPeer {
  public:
    explicit TPeer(TChild& Child) : FChild(Child) {}

    int Run() {
        FWindow = std::make_unique<TWindow>(
            FLoop, [this](const TMessage& m) { return Handle(m); }, TWindow::TReach::Published);
        FChild.Write(FWindow->Published() ? FWindow->Handle() : 0);
        FParent = FChild.Read();
        const int code = FLoop.Run();
        FWindow.reset();
        return code + FErrors;
    }

  private:
    LRESULT Handle(const TMessage& m) {
        const bool copy = m.Msg == WM_COPYDATA;
        const UINT command = copy ? UINT(m.WParam) : m.Msg;
        const std::int64_t argument = copy ? m.CopyData.dwData : m.WParam;
        switch (command) {
        case WM_CLOSE:
            FLoop.Quit(0);
            return 0;
        case CmdSentSeq:
            FErrors += argument <= FLastSent;
            FLastSent = argument;
            FErrors += copy && !std::ranges::equal(m.CopyData.Bytes,
                                                   Pattern(argument, m.CopyData.Bytes.size()));
            ++FSent;
            return argument;
        case CmdPostedSeq:
            FErrors += argument <= FLastPosted;
            FLastPosted = argument;
            ++FPosted;
            return 0;
        case CmdReport:
            (void)SendMessage(FParent, MsgReport, FErrors, FSent * 1000000 + FPosted);
            return 0;
        case CmdCount:
            return FSent;
        case CmdNest:
            return argument > 0 ? SendMessage(FParent, CmdNest, argument - 1, 0).Result + 1
                                : NestBottom;
        case CmdBlock:
            return FChild.Read();
        case CmdBoth: {
            const std::vector<std::uint8_t> big = Noise(BigSize, 2);
            const TSendResult r = SendCopyData(FParent, CmdHash, 0, big, BigSendTimeout);
            FErrors += !r || std::uint64_t(r.Result) != Fnv1a(big);
            return 0;
        }
        case CmdHash:
            return LRESULT(Fnv1a(m.CopyData.Bytes));
        case CmdExit:
            ::_exit(0);
        case CmdDestroy: // and ends, since nobody can reach it any more
            FWindow.reset();
            FLoop.Quit(0);
            return 0;
        case CmdSleep:
            std::this_thread::sleep_for(std::chrono::milliseconds(argument));
            return 555;
        }
        return 0;
    }

    TChild& FChild;
    TMessageLoop FLoop;
    std::unique_ptr<TWindow> FWindow;
    HWND FParent = 0;
    int FErrors = 0;
    std::int64_t FLastSent = -1;
    std::int64_t FLastPosted = -1;
    std::int64_t FSent = 0;
    std::int64_t FPosted = 0;
};

int PeerMain(TChild& child) {
    return TPeer(child).Run();
}

// Sends CmdHello with its process id to the parent's window; exits 0 when it was delivered,
// 1 when refused, 2 otherwise.
int SenderMain(TChild& child) {
    child.Write(1);
    const HWND parent = child.Read();
    TMessageLoop loop;
    const TSendResult r = SendMessage(parent, CmdHello, ::getpid(), 0, KPatience);
    return r.Status == TSendStatus::Delivered ? 0 : r.Status == TSendStatus::PeerGone ? 1 : 2;
}

} // namespace

class TwoProcesses : public testing::Test {
  protected:
    // Forks the children first (they must start without a loop), then makes this side's loop
    // and published window and trades handles with each child.
    void Start(int count = 1, int (*body)(TChild&) = PeerMain) {
        for (int i = 0; i < count; ++i)
            Children.push_back(std::make_unique<TChild>(body));
        Loop = std::make_unique<TMessageLoop>();
        Window = std::make_unique<TWindow>(
            *Loop, [this](const TMessage& m) { return OnMessage ? OnMessage(m) : 0; },
            TWindow::TReach::Published);
        ASSERT_TRUE(Window->Published()) << Window->PublishError();
        if (Restrict)
            Window->AcceptOnlyFrom(Children[0]->Pid());
        for (const auto& child : Children) {
            Peers.push_back(child->Read());
            ASSERT_NE(Peers.back(), 0u);
            child->Write(Window->Handle());
        }
    }

    // Serves this side's loop until Done holds, at most KChildPatience; returns Done().
    bool PumpUntil(const std::function<bool()>& Done) {
        const auto deadline = std::chrono::steady_clock::now() + KChildPatience;
        while (!Done() && std::chrono::steady_clock::now() < deadline)
            Loop->HandleMessage(10ms);
        return Done();
    }

    // Pumps until every child has ended; returns their exit codes (a child that stays is killed).
    std::vector<int> Finish() {
        std::vector<int> codes;
        for (std::size_t i = 0; i < Children.size(); ++i) {
            (void)PostMessage(Peers[i], WM_CLOSE, 0, 0);
            PumpUntil([&] { return Children[i]->Ended(); });
            codes.push_back(Children[i]->Wait());
        }
        return codes;
    }

    void TearDown() override {
        Window.reset();
        Loop.reset();
        Children.clear();
    }

    std::function<LRESULT(const TMessage&)> OnMessage;
    bool Restrict = false;
    std::vector<std::unique_ptr<TChild>> Children;
    std::vector<HWND> Peers;
    std::unique_ptr<TMessageLoop> Loop;
    std::unique_ptr<TWindow> Window;
};

// Sends, notifications, WM_COPYDATA of many sizes (around and far above one socket read), sent
// or handed over without waiting, and posts, interleaved: each kind arrives complete and in order.
TEST_F(TwoProcesses, ManyFramesKeepTheirOrder) {
    Start();
    const HWND peer = Peers[0];
    constexpr int Count = 2000;
    for (std::int64_t seq = 0; seq < Count; ++seq) {
        switch (seq % 4) {
        case 3:
            // The bytes are gone from here before they are written.
            ASSERT_EQ(SendNotifyCopyData(peer, CmdSentSeq, seq,
                                         Pattern(seq, std::size_t(seq * 7919 % 300000))),
                      TSendStatus::Delivered);
            break;
        case 0:
            ASSERT_TRUE(SendNotifyMessage(peer, CmdSentSeq, seq, 0));
            break;
        case 1: {
            const std::vector<std::uint8_t> bytes = Pattern(seq, std::size_t(seq * 7919 % 300000));
            const TSendResult r = SendCopyData(peer, CmdSentSeq, seq, bytes);
            ASSERT_EQ(r.Status, TSendStatus::Delivered);
            ASSERT_EQ(r.Result, seq);
            break;
        }
        default:
            ASSERT_TRUE(PostMessage(peer, CmdPostedSeq, seq, 0));
        }
    }
    std::optional<std::pair<WPARAM, LPARAM>> report;
    OnMessage = [&](const TMessage& m) {
        if (m.Msg == MsgReport)
            report = {m.WParam, m.LParam};
        return 0;
    };
    ASSERT_TRUE(PostMessage(peer, CmdReport, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return report.has_value(); }));
    EXPECT_EQ(report->first, 0);
    EXPECT_EQ(report->second, std::int64_t{Count} * 3 / 4 * 1000000 + Count / 4);
    EXPECT_EQ(Finish(), std::vector<int>{0});
}

// Each side's handler sends back into the other, which serves it while it waits.
TEST_F(TwoProcesses, NestedSendsAreServedWhileWaiting) {
    Start();
    OnMessage = [&](const TMessage& m) -> LRESULT {
        if (m.Msg != CmdNest)
            return 0;
        return m.WParam > 0 ? SendMessage(Peers[0], CmdNest, m.WParam - 1, 0).Result + 1
                            : NestBottom;
    };
    const TSendResult r = SendMessage(Peers[0], CmdNest, 7, 0);
    EXPECT_EQ(r.Status, TSendStatus::Delivered);
    EXPECT_EQ(r.Result, NestBottom + 7);
    EXPECT_EQ(Finish(), std::vector<int>{0});
}

// The peer sits in a handler; far more notifications and posts than its socket holds go out
// without waiting, and all arrive once it is free again.
TEST_F(TwoProcesses, NotifyAndPostDoNotWaitForABusyPeer) {
    Start();
    const HWND peer = Peers[0];
    ASSERT_TRUE(SendNotifyMessage(peer, CmdBlock, 0, 0));
    constexpr int Count = 20000;
    for (int i = 0; i < Count; ++i) {
        ASSERT_TRUE(SendNotifyMessage(peer, CmdSentSeq, i, 0));
        ASSERT_TRUE(PostMessage(peer, CmdPostedSeq, i, 0));
    }
    Children[0]->Write(1); // the peer's handler returns
    const TSendResult r = SendMessage(peer, CmdCount, 0, 0);
    EXPECT_EQ(r.Status, TSendStatus::Delivered);
    EXPECT_EQ(r.Result, Count);
    EXPECT_EQ(Finish(), std::vector<int>{0});
}

// Both sides write 33 MB to each other at the same time; neither blocks the other and both
// payloads arrive intact.
TEST_F(TwoProcesses, LargePayloadsBothWaysAtOnce) {
    Start();
    OnMessage = [](const TMessage& m) -> LRESULT {
        return m.Msg == WM_COPYDATA && m.WParam == CmdHash ? LRESULT(Fnv1a(m.CopyData.Bytes)) : 0;
    };
    const std::vector<std::uint8_t> big = Noise(BigSize, 1);
    ASSERT_TRUE(SendNotifyMessage(Peers[0], CmdBoth, 0, 0));
    const TSendResult r = SendCopyData(Peers[0], CmdHash, 0, big, BigSendTimeout);
    EXPECT_EQ(r.Status, TSendStatus::Delivered);
    EXPECT_EQ(std::uint64_t(r.Result), Fnv1a(big));
    EXPECT_EQ(Finish(), std::vector<int>{0}); // the peer's own payload came back hashed right
}

// A send never outlives its peer: a process that ends or a window that goes inside the handler
// fails the send, and a hung peer times out without confusing the next reply.
TEST_F(TwoProcesses, AWaitingSendEndsWhenThePeerGoesOrHangs) {
    Start(3);
    struct Case {
        UINT Command;
        TSendStatus Expected;
    };
    const Case cases[] = {{CmdExit, TSendStatus::PeerGone}, {CmdDestroy, TSendStatus::PeerGone}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(SendMessage(Peers[i], cases[i].Command, 0, 0).Status, cases[i].Expected) << i;
    // The exiting peer's connection may close before its listening socket does.
    Children[0]->Wait();
    EXPECT_FALSE(IsWindow(Peers[0]));
    EXPECT_FALSE(IsWindow(Peers[1]));
    ::unlink(WindowSocketPath(Peers[0]).c_str()); // left behind by the process that ended

    const HWND slow = Peers[2];
    EXPECT_EQ(SendMessage(slow, CmdSleep, 1000, 0, 50ms).Status, TSendStatus::TimedOut);
    const TSendResult next = SendMessage(slow, CmdNest, 0, 0);
    EXPECT_EQ(next.Status, TSendStatus::Delivered);
    EXPECT_EQ(next.Result, NestBottom);
    const std::vector<int> codes = Finish();
    EXPECT_EQ(codes[2], 0);
}

// A readable interrupt descriptor (a termination signal's) ends the wait for a reply a peer is
// slow to give, so the thread gets to the watch that ends it; without one the send waits.
TEST_F(TwoProcesses, AnInterruptEndsTheWaitForAReply) {
    Start();
    int interrupt[2] = {-1, -1};
    ASSERT_EQ(::pipe2(interrupt, O_CLOEXEC), 0);
    ASSERT_EQ(::write(interrupt[1], "x", 1), 1);
    Loop->SetInterruptFd(interrupt[0]);
    EXPECT_EQ(SendMessage(Peers[0], CmdSleep, 1000, 0).Status, TSendStatus::TimedOut);
    Loop->SetInterruptFd(-1);
    const TSendResult next = SendMessage(Peers[0], CmdSleep, 10, 0);
    EXPECT_EQ(next.Status, TSendStatus::Delivered);
    EXPECT_EQ(next.Result, 555);
    EXPECT_EQ(Finish(), std::vector<int>{0});
    ::close(interrupt[0]);
    ::close(interrupt[1]);
}

// A window restricted to one process ignores every other one, even of the same user.
TEST_F(TwoProcesses, AWindowRestrictedToOneProcessRefusesOthers) {
    Restrict = true;
    std::vector<WPARAM> hellos;
    OnMessage = [&](const TMessage& m) {
        if (m.Msg == CmdHello)
            hellos.push_back(m.WParam);
        return 0;
    };
    Start(2, SenderMain);
    EXPECT_EQ(Finish(), (std::vector<int>{0, 1}));
    EXPECT_EQ(hellos, std::vector<WPARAM>{Children[0]->Pid()});
}

TEST_F(TwoProcesses, IsWindowTellsLiveWindowsFromDeadAndForeignHandles) {
    Start(2);
    EXPECT_TRUE(IsWindow(Peers[0]));
    EXPECT_EQ(WindowProcess(Peers[0]), Children[0]->Pid());
    EXPECT_EQ(WindowProcess(Window->Handle()), ::getpid());

    // Killed with its window open: the socket file stays behind but nobody answers.
    ::kill(Children[1]->Pid(), SIGKILL);
    Children[1]->Wait();
    EXPECT_FALSE(IsWindow(Peers[1]));
    EXPECT_FALSE(WindowProcess(Peers[1]).has_value());
    ::unlink(WindowSocketPath(Peers[1]).c_str());

    // A plain file in the run folder under a handle's name is no window.
    HWND planted = 0x7FFFFF00;
    while (::access(WindowSocketPath(planted).c_str(), F_OK) == 0)
        ++planted;
    const int fd = ::open(WindowSocketPath(planted).c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    for (const HWND handle : {planted, planted + 1, HWND(0), HWND(32), HWND(0x80000000)})
        EXPECT_FALSE(IsWindow(handle)) << handle;
    ::unlink(WindowSocketPath(planted).c_str());

    EXPECT_EQ(SendMessage(Peers[0], CmdDestroy, 0, 0).Status, TSendStatus::PeerGone);
    EXPECT_FALSE(IsWindow(Peers[0]));
    Children.pop_back();
    EXPECT_EQ(Finish(), std::vector<int>{0});
}

// A frame that announces more than the largest payload is never read: the connection is closed
// at its header, before anything is allocated for it. Pictures of an 8K display fit.
TEST(PublishedWindow, PeerAnnouncingAnOversizedPayloadIsCutOff) {
    static_assert(MaxCopyDataSize >= std::size_t{8192} * 4608 * 4);
    TMessageLoop loop;
    std::vector<TMessage> handled;
    const TWindow window(
        loop,
        [&](const TMessage& m) {
            handled.push_back(m);
            return LRESULT(0);
        },
        TWindow::TReach::Published);
    ASSERT_TRUE(window.Published()) << window.PublishError();

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = WindowSocketPath(window.Handle());
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    TFrameHeader header;
    header.Kind = std::uint32_t(TFrameKind::Send);
    header.Msg = WM_COPYDATA;
    header.Window = window.Handle();
    header.Serial = 1;
    header.Size = MaxCopyDataSize + 1;
    ASSERT_EQ(::send(fd, &header, sizeof(header), MSG_NOSIGNAL), ssize_t(sizeof(header)));

    const auto end = std::chrono::steady_clock::now() + KPatience;
    char byte = 0;
    ssize_t got = -1;
    while (got != 0 && std::chrono::steady_clock::now() < end) {
        loop.HandleMessage(10ms);
        got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    }
    EXPECT_EQ(got, 0) << "the connection stays open";
    loop.ProcessMessages();
    // The window hears only that this process broke the exchange.
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].Msg, WM_MALFORMED_FRAME);
    EXPECT_EQ(handled[0].WParam, WPARAM(::getpid()));
    ::close(fd);
}

namespace {

// A socket of this process bound at Path, which takes Path's length from its first NUL unless
// Length says otherwise (an abstract name starts with one).
int BoundSocket(const std::string& Path, bool Listening, std::size_t Length = 0) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t size = Length ? Length : Path.size() + 1;
    std::memcpy(address.sun_path, Path.data(), size);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address),
                     socklen_t(offsetof(sockaddr_un, sun_path) + size)),
              0);
    if (Listening)
        EXPECT_EQ(::listen(fd, 1), 0);
    return fd;
}

} // namespace

TEST(RunFolder, IsAPrivateFolderOfThisUser) {
    ASSERT_FALSE(RunFolder().empty()) << RunFolderError();
    struct stat st {};
    ASSERT_EQ(::lstat(RunFolder().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST(RunFolder, TheSweepTakesOnlySocketsNobodyHoldsThatAreOldEnough) {
    ASSERT_FALSE(RunFolder().empty()) << RunFolderError();
    const unsigned base = 0x7FFFF000u + unsigned(::getpid() % 0x400) * 4;
    const auto age = [](const std::string& path) {
        const timespec past[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, AT_SYMLINK_NOFOLLOW), 0);
    };
    // A killed process's socket, one just bound and left, a live window's, and a plain file.
    const std::string left = WindowSocketPath(base), fresh = WindowSocketPath(base + 1),
                      live = WindowSocketPath(base + 2), file = WindowSocketPath(base + 3);
    ::close(BoundSocket(left, false));
    age(left);
    ::close(BoundSocket(fresh, false));
    const int liveFd = BoundSocket(live, true);
    age(live);
    ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600));
    age(file);

    EXPECT_GE(SweepStaleSockets(), 1);
    struct stat st {};
    EXPECT_NE(::lstat(left.c_str(), &st), 0) << "a left-over socket stays";
    EXPECT_EQ(::lstat(fresh.c_str(), &st), 0) << "a socket just made went";
    EXPECT_EQ(::lstat(live.c_str(), &st), 0) << "a live window's socket went";
    EXPECT_EQ(::lstat(file.c_str(), &st), 0) << "a file that is no socket went";
    ::close(liveFd);
    for (const std::string& path : {fresh, live, file})
        ::unlink(path.c_str());
}

// A way out cut short takes the sockets this process holds in the folder and nothing else, though
// any local process can bind a name holding a line break and a made-up line of the kernel's list
// of sockets that claims a socket of ours lies at another's path.
TEST(RunFolder, ACutShortEndRemovesOnlyTheSocketsThisProcessHolds) {
    ASSERT_FALSE(RunFolder().empty()) << RunFolderError();
    const unsigned base = 0x7FFFE000u + unsigned(::getpid() % 0x400) * 2;
    const std::string ours = WindowSocketPath(base), others = WindowSocketPath(base + 1);
    const int oursFd = BoundSocket(ours, true);
    // Another process's socket: the file stays when the test's descriptor closes.
    ::close(BoundSocket(others, true));
    struct stat oursSocket {};
    ASSERT_EQ(::fstat(oursFd, &oursSocket), 0);
    // Seven fields, then the path, as each of the list's lines has them.
    const std::string forged = std::string(1, '\0') + "x\n0: 2 0 10000 1 1 " +
                               std::to_string(oursSocket.st_ino) + " " + others;
    ASSERT_LE(forged.size(), sizeof(sockaddr_un{}.sun_path));
    const int forger = BoundSocket(forged, false, forged.size());

    RemoveSocketsBoundHere(RunFolder());
    struct stat st {};
    EXPECT_NE(::lstat(ours.c_str(), &st), 0) << "a socket of ours stays";
    EXPECT_EQ(::lstat(others.c_str(), &st), 0) << "another's socket went";
    ::close(oursFd);
    ::close(forger);
    ::unlink(others.c_str());
}

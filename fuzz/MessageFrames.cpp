// The message layer's frame reader, from both sides of a connection: a peer of the same user
// writing any bytes to a published window's socket, and a peer answering a send with any bytes.
// The first input byte picks the side; the rest is the byte stream the peer writes. Frame
// headers whose window field is 0 are given the window's real handle, so the fuzzer need not
// guess it.
//
// The reader takes a buffer of the size a header claims before any of the payload comes, so a
// few bytes can claim up to the largest payload allowed. Under the address checker every such
// buffer costs milliseconds of marking its memory, taken and freed; claims up to that limit are
// folded below a megabyte, which runs the same reading with a smaller buffer. Claims beyond the
// limit stay as they are: those the reader must refuse before it allocates.

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "fuzz/FuzzInput.h"
#include "platform/win/Connection.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/RunFolder.h"
#include "platform/win/Window.h"

namespace {

constexpr HWND KFakePeer = 0x7FFFFF00;
constexpr uint32_t KFoldedPayload = 1 << 20;

struct TServer {
    TMessageLoop Loop;
    TWindow Window{Loop,
                   [](const TMessage& m) -> LRESULT {
                       // Every byte a handler is given must be readable.
                       LRESULT sum = 0;
                       for (const uint8_t b : m.CopyData.Bytes)
                           sum += b;
                       return sum;
                   },
                   TWindow::TReach::Published};
};

TServer& Server() {
    static TServer* server = new TServer;
    return *server;
}

// The input with every frame header that names window 0 naming this one instead, and with
// payload claims folded.
std::vector<uint8_t> Frames(std::span<const uint8_t> bytes, HWND window) {
    std::vector<uint8_t> out(bytes.begin(), bytes.end());
    size_t at = 0;
    while (at + sizeof(TFrameHeader) <= out.size()) {
        TFrameHeader header;
        std::memcpy(&header, out.data() + at, sizeof header);
        if (header.Window == 0)
            header.Window = window;
        if (header.Size > KFoldedPayload && header.Size <= MaxCopyDataSize)
            header.Size %= KFoldedPayload;
        std::memcpy(out.data() + at, &header, sizeof header);
        at += sizeof header;
        if (header.Size > out.size() - at)
            break;
        at += header.Size;
    }
    return out;
}

int Connected(const std::string& path, bool listen) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto* a = reinterpret_cast<const sockaddr*>(&address);
    if (listen) {
        ::unlink(path.c_str());
        RR_FUZZ_CHECK(::bind(fd, a, sizeof address) == 0 && ::listen(fd, 4) == 0);
    } else {
        RR_FUZZ_CHECK(::connect(fd, a, sizeof address) == 0);
    }
    return fd;
}

// A peer writes the bytes to the window, then closes its side; the loop runs until it has
// dropped the connection.
void PeerWrites(std::span<const uint8_t> bytes) {
    TServer& server = Server();
    const int fd = Connected(WindowSocketPath(server.Window.Handle()), false);
    const std::vector<uint8_t> stream = Frames(bytes, server.Window.Handle());
    size_t sent = 0;
    bool closed = false, shut = false;
    for (int round = 0; round < 10000 && !closed; ++round) {
        if (sent < stream.size()) {
            const ssize_t n =
                ::send(fd, stream.data() + sent, stream.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0)
                sent += size_t(n);
            else if (n < 0 && errno != EAGAIN)
                sent = stream.size();
        }
        if (sent == stream.size() && !shut)
            shut = ::shutdown(fd, SHUT_WR) == 0 || true;
        server.Loop.HandleMessage(std::chrono::milliseconds(0));
        uint8_t reply[4096];
        ssize_t n;
        while ((n = ::recv(fd, reply, sizeof reply, MSG_DONTWAIT)) > 0) {
        }
        closed = n == 0 || (n < 0 && errno != EAGAIN);
    }
    RR_FUZZ_CHECK(closed);
    ::close(fd);
    server.Loop.ProcessMessages();
}

// The loop sends to a window of a peer that answers with the bytes.
void PeerAnswers(std::span<const uint8_t> bytes) {
    TServer& server = Server();
    const int listener = Connected(WindowSocketPath(KFakePeer), true);
    const std::vector<uint8_t> answer = Frames(bytes, KFakePeer);
    std::thread peer([&] {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        TFrameHeader request;
        if (fd >= 0 && ::recv(fd, &request, sizeof request, MSG_WAITALL) == sizeof request) {
            // The answer's first frame answers this request when it says serial 0.
            std::vector<uint8_t> out = answer;
            if (out.size() >= sizeof request) {
                TFrameHeader header;
                std::memcpy(&header, out.data(), sizeof header);
                if (header.Serial == 0)
                    header.Serial = request.Serial;
                std::memcpy(out.data(), &header, sizeof header);
            }
            (void)::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        }
        if (fd >= 0)
            ::close(fd);
    });
    // The peer answers at once and then hangs up, so the send never waits out its timeout
    // (a reply may still report any status, a relayed time-out included).
    const auto start = std::chrono::steady_clock::now();
    (void)SendMessage(KFakePeer, WM_USER, 1, 2, std::chrono::seconds(20));
    RR_FUZZ_CHECK(std::chrono::steady_clock::now() - start < std::chrono::seconds(20));
    peer.join();
    ::close(listener);
    ::unlink(WindowSocketPath(KFakePeer).c_str());
    server.Loop.ProcessMessages();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RR_FUZZ_CHECK(Server().Window.Published());
    TFuzzInput input(data, size);
    if (input.Take<uint8_t>() & 1)
        PeerAnswers(input.Rest());
    else
        PeerWrites(input.Rest());
    return 0;
}

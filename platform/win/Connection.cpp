/*
 * Carries 48-byte headers and their payloads over non-blocking Unix stream sockets. Writes wait in
 * FOut, and Flush gathers as many queued frames as fit into one sendmsg, remembering how far each
 * got. Reads go through a 64 KiB stage buffer until a header is whole; the rest of a payload is
 * read straight into a pooled buffer, and each finished frame goes to the sink. A broken socket or
 * bad header closes the connection, dropping its queue and the frame being read.
 */
#include "platform/win/Connection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/win/Messages.h"
#include "platform/win/RunFolder.h"

namespace {

constexpr std::size_t StageSize = 64 * 1024;
constexpr std::size_t MaxIov = 32;

bool IsRetry(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

// The outgoing side only reads replies, which carry no payload. The accepting side takes send,
// notify and post frames addressed to its own window. A payload is allowed only on a send or
// notify of WM_COPYDATA, and it may be at most MaxCopyDataSize bytes.
bool ValidFrame(const TFrameHeader& h, bool incoming, std::uint32_t window) {
    const auto kind = static_cast<TFrameKind>(h.Kind);
    if (!incoming)
        return kind == TFrameKind::Reply && h.Size == 0;
    if (kind != TFrameKind::Send && kind != TFrameKind::Notify && kind != TFrameKind::Post)
        return false;
    if (h.Window != window)
        return false;
    if (h.Size > 0 && !(kind != TFrameKind::Post && h.Msg == WM_COPYDATA))
        return false;
    return h.Size <= MaxCopyDataSize;
}

} // namespace

TConnection::TConnection(int Fd, pid_t PeerPid, std::uint32_t Window, bool Incoming)
    : FFd(Fd), FPeerPid(PeerPid), FWindow(Window), FIncoming(Incoming),
      FStage(std::make_unique_for_overwrite<std::uint8_t[]>(StageSize)) {}

TConnection::~TConnection() {
    Close();
}

std::unique_ptr<TConnection> TConnection::Connect(std::uint32_t Window) {
    if (RunFolder().empty())
        return nullptr;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = WindowSocketPath(Window);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    // A listening Unix socket completes the connection at once; nothing here waits on the peer.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return nullptr;
    }
    ucred peer{};
    socklen_t length = sizeof(peer);
    // SO_PEERCRED gives the listener's pid and uid; a socket owned by another user is refused.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid()) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<TConnection>(fd, peer.pid, Window, false);
}

void TConnection::Close() {
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    FOut.clear();
    FHaveHeader = false;
    FIn = {};
}

void TConnection::Queue(const TFrameHeader& Header, std::span<const std::uint8_t> Payload) {
    if (!Dead())
        FOut.push_back({Header, Payload, {}});
}

void TConnection::Queue(const TFrameHeader& Header, std::vector<std::uint8_t> Payload) {
    if (Dead())
        return;
    FOut.push_back({Header, {}, std::move(Payload)});
    // Payload is pointed at the vector inside the deque only after the move, so it views the kept
    // bytes and not the emptied argument.
    FOut.back().Payload = FOut.back().Owned;
}

bool TConnection::Flush() {
    while (!Dead() && !FOut.empty()) {
        iovec iov[MaxIov];
        std::size_t count = 0;
        // A frame may need two slots, one for the rest of its header and one for the rest of its
        // payload, so gathering stops when fewer than two are free.
        for (auto it = FOut.begin(); it != FOut.end() && count + 2 <= MaxIov; ++it) {
            std::size_t skip = it->Written;
            // Written counts header bytes first, then payload bytes. With the 48-byte header,
            // Written 10 sends the header from byte 10 plus the whole payload, and Written 60
            // sends the payload from its byte 12.
            if (skip < sizeof(TFrameHeader)) {
                iov[count++] = {reinterpret_cast<std::uint8_t*>(&it->Header) + skip,
                                sizeof(TFrameHeader) - skip};
                skip = 0;
            } else {
                skip -= sizeof(TFrameHeader);
            }
            if (skip < it->Payload.size())
                iov[count++] = {const_cast<std::uint8_t*>(it->Payload.data()) + skip,
                                it->Payload.size() - skip};
        }
        msghdr message{};
        message.msg_iov = iov;
        message.msg_iovlen = count;
        // MSG_NOSIGNAL makes a vanished peer an EPIPE error instead of a signal, and that error
        // closes the connection below.
        const ssize_t sent = ::sendmsg(FFd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            // A full socket is no failure: the rest stays queued, and WantsWrite stays true, so
            // the loop calls again later.
            if (IsRetry(errno))
                return true;
            Close();
            return false;
        }
        std::size_t left = static_cast<std::size_t>(sent);
        // Sent bytes are charged to frames in order. Sending 100 when the front frame has 68 left
        // finishes that frame and counts 32 against the next.
        while (left > 0) {
            TOutFrame& front = FOut.front();
            const std::size_t take = std::min(left, front.Total() - front.Written);
            front.Written += take;
            left -= take;
            if (front.Written == front.Total())
                FOut.pop_front();
        }
    }
    return !Dead();
}

void TConnection::Withdraw(std::uint32_t Serial) {
    for (auto it = FOut.begin(); it != FOut.end(); ++it) {
        if (it->Header.Serial != Serial || it->Header.Kind != std::uint32_t(TFrameKind::Send))
            continue;
        // Only the first queued send with this serial is looked at. A frame already partly on the
        // wire cannot be taken out, since the peer would read the next frame's bytes as its rest.
        if (it->Written == 0)
            FOut.erase(it);
        else
            Close();
        return;
    }
}

bool TConnection::ReadAvailable(TBufferPool& Pool,
                                const std::function<void(TMessageFrame&&)>& Sink) {
    while (!Dead()) {
        // A frame whose payload is complete, or that has none, is delivered before anything more
        // is read.
        if (FHaveHeader && FGot == FIn.Header.Size) {
            FHaveHeader = false;
            Sink(std::move(FIn));
            FIn = {};
            continue;
        }
        int step;
        if (FHaveHeader)
            step = ReadPayload();
        else if (FStageEnd - FStageBegin >= sizeof(TFrameHeader))
            step = StartFrame(Pool) ? 1 : -1;
        else
            step = ReadStage();
        // Zero means the socket has nothing more for now; the connection stays open for the next
        // readable event.
        if (step == 0)
            return true;
        if (step < 0) {
            Close();
            return false;
        }
    }
    return false;
}

bool TConnection::StartFrame(TBufferPool& Pool) {
    // The header is copied out of the stage with memcpy, because its bytes need not be aligned
    // there.
    std::memcpy(&FIn.Header, FStage.get() + FStageBegin, sizeof(TFrameHeader));
    FStageBegin += sizeof(TFrameHeader);
    if (!ValidFrame(FIn.Header, FIncoming, FWindow)) {
        FMalformed = true;
        return false;
    }
    if (FIn.Header.Size > 0)
        FIn.Payload = Pool.Take(FIn.Header.Size);
    FGot = 0;
    FHaveHeader = true;
    return true;
}

int TConnection::ReadStage() {
    // Bytes left over from earlier frames are moved to the front: begin 48 and end 60 leave 12
    // bytes at offsets 0 to 11.
    if (FStageBegin > 0) {
        std::memmove(FStage.get(), FStage.get() + FStageBegin, FStageEnd - FStageBegin);
        FStageEnd -= FStageBegin;
        FStageBegin = 0;
    }
    for (;;) {
        const ssize_t got =
            ::recv(FFd, FStage.get() + FStageEnd, StageSize - FStageEnd, MSG_DONTWAIT);
        if (got > 0) {
            FStageEnd += static_cast<std::size_t>(got);
            return 1;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // recv returning 0 means the peer closed; that, or any error other than would-block, gives
        // -1.
        return (got < 0 && IsRetry(errno)) ? 0 : -1;
    }
}

// Bytes that came in with the header are taken from the stage; the rest goes from the socket
// straight into the receive buffer.
int TConnection::ReadPayload() {
    std::uint8_t* target = FIn.Payload.Data.get();
    const std::size_t need = FIn.Header.Size - FGot;
    const std::size_t staged = std::min(need, FStageEnd - FStageBegin);
    if (staged > 0) {
        std::memcpy(target + FGot, FStage.get() + FStageBegin, staged);
        FStageBegin += staged;
        FGot += staged;
        return 1;
    }
    for (;;) {
        // Reading at most need bytes stops at the frame's end, so the next header never lands in
        // the payload buffer.
        const ssize_t got = ::recv(FFd, target + FGot, need, MSG_DONTWAIT);
        if (got > 0) {
            FGot += static_cast<std::size_t>(got);
            return 1;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return (got < 0 && IsRetry(errno)) ? 0 : -1;
    }
}

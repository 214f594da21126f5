#pragma once
// One stream connection between a loop and a published window of another process. The side that
// connected sends requests (send, notify, post) and reads replies; the side that accepted reads
// requests and writes replies. Both sides use non-blocking sockets: writes wait in an outgoing
// queue that the loop drains whenever the socket takes more, and reading goes on while writes
// wait, so two peers sending large payloads to each other at once never block each other.
// Loop thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <sys/types.h>
#include <vector>

#include "platform/win/BufferPool.h"

enum class TFrameKind : std::uint32_t { Send = 1, Notify = 2, Post = 3, Reply = 4 };

// Every frame starts with this header, followed by Size payload bytes (WM_COPYDATA sends only).
// A reply carries the send status in Msg and the result in WParam.
struct TFrameHeader {
    std::uint32_t Kind = 0;
    std::uint32_t Msg = 0;
    std::uint32_t Window = 0;
    std::uint32_t Serial = 0;
    std::int64_t WParam = 0;
    std::int64_t LParam = 0;
    std::int64_t DwData = 0;
    std::uint64_t Size = 0;
};
static_assert(sizeof(TFrameHeader) == 48);

struct TMessageFrame {
    TFrameHeader Header;
    TBuffer Payload;
};

class TConnection {
  public:
    // Takes over a connected non-blocking socket.
    TConnection(int Fd, pid_t PeerPid, std::uint32_t Window, bool Incoming);
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    // Connects to a published window of this user; none when there is no such live window.
    static std::unique_ptr<TConnection> Connect(std::uint32_t Window);

    int Fd() const { return FFd; }
    bool Dead() const { return FFd < 0; }
    pid_t PeerPid() const { return FPeerPid; }
    std::uint32_t Window() const { return FWindow; }
    bool Incoming() const { return FIncoming; }
    bool WantsWrite() const { return !FOut.empty(); }

    // Queues a frame. The payload is borrowed: it must stay valid until the frame is written,
    // withdrawn or the connection is closed.
    void Queue(const TFrameHeader& Header, std::span<const std::uint8_t> Payload = {});
    // Queues a frame that keeps its payload until it is written.
    void Queue(const TFrameHeader& Header, std::vector<std::uint8_t> Payload);
    // Writes as much as the socket takes now. False when the connection broke (it is closed).
    bool Flush();
    // Takes back a queued frame: dropped when no byte of it went out yet, else the connection
    // is closed (the stream cannot be resumed in the middle of a frame).
    void Withdraw(std::uint32_t Serial);
    // Reads whatever has arrived and hands every complete frame to Sink. False when the peer
    // closed, the socket broke or a frame is malformed (the connection is closed).
    bool ReadAvailable(TBufferPool& Pool, const std::function<void(TMessageFrame&&)>& Sink);
    // The connection was closed because the peer sent what is no frame.
    bool Malformed() const { return FMalformed; }
    void Close();

  private:
    struct TOutFrame {
        TFrameHeader Header;
        std::span<const std::uint8_t> Payload;
        std::vector<std::uint8_t> Owned; // what Payload views, when the frame keeps its bytes
        std::size_t Written = 0;
        std::size_t Total() const { return sizeof(Header) + Payload.size(); }
    };

    bool StartFrame(TBufferPool& Pool);
    // 1 progress, 0 nothing more now, -1 closed or broken
    int ReadStage();
    int ReadPayload();

    int FFd;
    pid_t FPeerPid;
    std::uint32_t FWindow;
    bool FIncoming;
    std::deque<TOutFrame> FOut;

    std::unique_ptr<std::uint8_t[]> FStage; // small reads: headers and short payloads
    std::size_t FStageBegin = 0;
    std::size_t FStageEnd = 0;
    bool FHaveHeader = false;
    bool FMalformed = false;
    TMessageFrame FIn; // the frame being read
    std::size_t FGot = 0;
};

#pragma once
// The exchange between the player's renderer client and the render server (framefeeder): two
// windows in two processes that share no memory and talk only through window messages.
//
// In order:
//   1. The client starts the renderer with the arguments "/start" and its window's handle, then
//      waits (serving its messages) for MSG_RENDERER_READY, until the renderer ends or for at
//      most KHandshakeMilliseconds.
//   2. The server sends MSG_RENDERER_READY to that window, its own handle in WParam.
//   3. The client sends CMD_ARCHIVE_PATH, CMD_SETTINGS, CMD_SLIDE_ORDER and CMD_PROJECT_TEXT as
//      WM_COPYDATA with the command in WParam; the first pictures are ready when the last send
//      returns.
//   4. For each picture the client sends MSG_NEXT_BITMAP as a notification, its handle in
//      WParam, and serves its messages until the reply arrives.
//   5. The server answers with one REPLY_BITMAP send: the oldest queued picture, or a 10 x 10
//      opaque green picture when the queue is empty. Five pictures per slide in OpenGL mode
//      (the layers in their fixed order), one otherwise; the client counts.
//   6. An exception in the server reaches the client as REPLY_ERROR; the client then closes the
//      renderer.
//   7. The client posts WM_CLOSE when it goes; the server also ends by itself within about a
//      second once the client's window no longer exists.
//
// Every payload is little-endian; texts are UTF-16LE without a terminator. The archive path keeps
// the bytes of a name that is not UTF-8 (EncodeProtocolPath).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/ModelTypes.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/win/Messages.h"

// Private messages. MSG_NEXT_BITMAP: WParam = the window that gets the picture.
// MSG_RENDERER_READY: WParam = the server's window; the client answers 0.
constexpr UINT MSG_NEXT_BITMAP = 0x8001;
constexpr UINT MSG_RENDERER_READY = 0x8002;

// WM_COPYDATA commands, client to server (WParam). dwData: CMD_SETTINGS 0; CMD_SLIDE_ORDER the
// start position in the order; CMD_PROJECT_TEXT the start position (not used by the server);
// CMD_ARCHIVE_PATH 1 (not used). Other codes are ignored.
constexpr WPARAM CMD_SETTINGS = 0;     // a TRenderSettings record
constexpr WPARAM CMD_SLIDE_ORDER = 1;  // Int32 slide indices (0-based) in play order
constexpr WPARAM CMD_PROJECT_TEXT = 2; // the project text, UTF-16LE
constexpr WPARAM CMD_ARCHIVE_PATH = 3; // the container's full path, UTF-16LE (EncodeProtocolPath)

// WM_COPYDATA replies, server to client (WParam). REPLY_BITMAP: dwData = the width W, the bytes
// H rows of W pixels, B, G, R, A bytes each, top row first, no padding. REPLY_ERROR: the text
// "<exception class>: <message>".
constexpr WPARAM REPLY_BITMAP = 0;
constexpr WPARAM REPLY_ERROR = 1;

// The output the client asks for. A flag counts as set only when it equals 1.
struct TRenderSettings {
    int32_t Width = 0;       // the width of the player's picture area
    int32_t Height = 0;      // RenderHeight(Width, the show's proportion)
    int32_t PreviewMode = 0; // 1: layer pictures scaled to Width x Height
    int32_t OpenGLMode = 0;  // 1: five layer pictures per slide, else one composed picture
    bool operator==(const TRenderSettings&) const = default;
};
constexpr std::size_t KRenderSettingsSize = 16;

// Pictures per slide in OpenGL mode: background, photo, photo before its effects, texts, frame.
constexpr int KLayerPictureCount = 5;

// The picture a request gets when the queue is empty.
constexpr int32_t KEmptyQueuePictureSize = 10;
constexpr TColor32 KEmptyQueuePictureColor = 0xFF007700;

// How long the client waits for the handshake of a renderer that still runs: one that has not
// reported by then is taken to hang. A renderer that ends on the way is met when it ends, so this
// only has to be beyond what starting takes, and a checked build on a machine busy with builds
// takes well over ten seconds to start.
constexpr int KHandshakeMilliseconds = 60000;

// How long after the last request of a burst the server refills its queue, so that the requests
// of one slide's layer pictures are served from the queue with no composing in between. A client
// that wants the next pictures composed waits longer than this between bursts.
constexpr unsigned KRefillDelay = 55;

// The first argument of the renderer's command line, matched exactly.
constexpr std::string_view KRendererStartSwitch = "/start";

// Round(width x k) with k by the proportion: 4:3 0.75, 5:4 0.8, 16:9 0.5625, 16:10 0.625,
// 15:9 0.6, 15:10 0.666 (not two thirds); any other value 0.75. Exact decimal arithmetic,
// halves to even.
int32_t RenderHeight(int32_t width, TScreenProportion proportion);

std::array<uint8_t, KRenderSettingsSize> EncodeRenderSettings(const TRenderSettings& settings);
// At most the record's 16 bytes are read; missing bytes count as 0.
TRenderSettings DecodeRenderSettings(std::span<const uint8_t> bytes);

std::vector<uint8_t> EncodeSlideOrder(std::span<const int32_t> order);
// bytes.size() / 4 values; a partial value at the end is dropped.
std::vector<int32_t> DecodeSlideOrder(std::span<const uint8_t> bytes);

// UTF-8 -> UTF-16LE, without a terminator.
std::vector<uint8_t> EncodeProtocolText(std::string_view text);
// The number of bytes EncodeProtocolText gives for well-formed UTF-8, counted without making them.
std::size_t ProtocolTextSize(std::string_view text);
// At most bytes.size() / 2 units, ending early at a NUL unit; UTF-16LE -> UTF-8.
std::string DecodeProtocolText(std::span<const uint8_t> bytes);
// The same for a file-system path, whose bytes need not be UTF-8: every byte outside well-formed
// UTF-8 travels as one lone surrogate U+DC80..U+DCFF and comes back as that byte, so the path
// that arrives names the same file. A path in UTF-8 travels exactly as a text does.
std::vector<uint8_t> EncodeProtocolPath(std::string_view path);
std::string DecodeProtocolPath(std::span<const uint8_t> bytes);

// The bytes of a REPLY_BITMAP: the picture's pixels as they lie in memory.
std::span<const uint8_t> PictureReplyBytes(const TBitmap32& picture);
// The picture of a REPLY_BITMAP. A width of 0 or below, or no bytes, give the empty picture.
// None when the payload is not exactly width x height x 4 bytes for a whole height, or a side or
// the size is beyond what a bitmap takes (checked before any arithmetic on the peer's width).
std::optional<TBitmap32> DecodePictureReply(int64_t width, std::span<const uint8_t> bytes);

// The window handle of the renderer's command line: exactly the arguments "/start" and a
// decimal number (an optional sign, digits, within 64 bits; anything else reads as 0),
// truncated to 32 bits. None when the command line has another form.
std::optional<HWND> ParseRendererCommandLine(int argc, const char* const* argv);

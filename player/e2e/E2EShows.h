#pragma once
// What the end-to-end tests share besides their programs: the private X server a test program
// plays on, slides of one colour, the project file's bytes and colours read off the screen.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/model/BackgroundObject.h"
#include "core/model/SlideShow.h"
#include "core/util/text/Strings.h"
#include "platform/gr32/Color32.h"
#include "platform/ui/testing/XScreen.h"
#include "platform/ui/testing/XvfbServer.h"
#include "tests/TestSupport.h"

// How much later than the show's own time a change may reach the screen, and a look at the
// screen find it, on such a machine: the room an upper bound on a duration the tests observe
// leaves. A slide's step there was seen to take half a minute; a slide held for ever, or far
// beyond what any load explains, still fails.
inline constexpr std::chrono::seconds KLateness{60};

// The time of a last slide that the test ends itself, with a key. The show keeps its time, so a
// step that comes late on a busy machine leaves the transition before it less time before the
// next step: a slide held this long lets no step of the show's own cut that transition short
// while the test still looks at it.
inline constexpr int KHeldSlideTime = 600'000;

// One private X server of Width x Height for the whole test program.
template <int Width, int Height> class TXvfbEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        Server = std::make_unique<TXvfbServer>(Width, Height);
        ASSERT_TRUE(Server->Started());
    }
    void TearDown() override { Server.reset(); }
    std::unique_ptr<TXvfbServer> Server;
};

// What List gives once it gives nothing, or what it still gives when the patience is over:
// compared with an empty list, a failure names every thing that stayed.
inline std::vector<std::string>
LeftAfterWaiting(const std::function<std::vector<std::string>()>& List) {
    std::vector<std::string> left;
    TXScreen::WaitFor(
        [&] {
            left = List();
            return left.empty();
        },
        KPatience);
    return left;
}

// Whether a box of the show (a window of that name smaller than the screen) takes the keys: a
// key goes where the focus is, and on a loaded machine a box shows a while before it takes the
// focus from the show's window.
inline bool BoxHasTheKeys(const TXScreen& screen, const std::string& name) {
    const unsigned long focused = screen.FocusedWindow();
    for (const auto& window : screen.MappedWindows())
        if (window.Id == focused && window.Name == name && window.Width < screen.Size().X)
            return true;
    return false;
}

// A file's bytes; empty when it cannot be read, as a process's files in /proc once it has ended.
inline std::string ReadFile(const std::string& path) {
    try {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    } catch (const std::exception&) {
        return "";
    }
}

// Backgrounds store their colour as $00BBGGRR.
inline int32_t StoredColor(TColor32 color) {
    return int32_t(color & 0xFF) << 16 | int32_t(color & 0xFF00) | int32_t(color >> 16 & 0xFF);
}

// A slide filled with Colour, shown for SlideTime ms and left by the transition Effect of
// EffectTime ms (by default the cut).
inline std::unique_ptr<TSlide> ColourSlide(TSlideShow& show, TColor32 colour, int slideTime,
                                           int effect = 45, int effectTime = 0) {
    auto slide = std::make_unique<TSlide>(&show);
    slide->SetEffectIndex(effect);
    slide->TimeDelay = slideTime;
    slide->EffectDelay = effectTime;
    slide->ThemeEnabled = false;
    auto fill = std::make_unique<TBackgroundObject>();
    fill->FillColor1 = StoredColor(colour);
    slide->AddObject(std::move(fill));
    return slide;
}

// A project's text as a show stores it: UTF-16LE behind its byte-order mark.
inline std::vector<uint8_t> Utf16File(const std::string& text) {
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    for (const char16_t unit : Utf8ToUtf16(text))
        bytes.insert(bytes.end(), {uint8_t(unit), uint8_t(unit >> 8)});
    return bytes;
}

// Colours compare with room for the encoder's and the scaler's rounding.
inline bool Near(TColor32 a, TColor32 b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 24)
            return false;
    return true;
}

// Whether Mix is a blend of From and To well inside the way between them (between 15 % and
// 85 % of it), as a frame of a blend shows it: the way is wide enough that a look at the screen
// finds one however few frames a busy machine draws.
inline bool MixOf(TColor32 mix, TColor32 from, TColor32 to) {
    double along = 0, length = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double d = int(to >> shift & 0xFF) - int(from >> shift & 0xFF);
        along += d * (int(mix >> shift & 0xFF) - int(from >> shift & 0xFF));
        length += d * d;
    }
    const double t = length > 0 ? along / length : 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = from >> shift & 0xFF, b = to >> shift & 0xFF;
        if (std::abs(int(mix >> shift & 0xFF) - (a + t * (b - a))) > 24)
            return false;
    }
    return t > 0.15 && t < 0.85;
}

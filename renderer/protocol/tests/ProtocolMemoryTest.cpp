// How much memory the project's text takes on its way to the renderer. A show's text is the
// largest thing the player sends: a second whole copy on the way would double what a large show
// needs at the moment it starts.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <new>
#include <string>
#include <vector>

#include "renderer/protocol/RendererProtocol.h"

// The bytes held through operator new, and the most held since the last look, so a test can tell
// how many copies of a text a step keeps at once.
namespace {
std::atomic<std::size_t> GHeld = 0;
std::atomic<std::size_t> GMostHeld = 0;
} // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    const std::size_t held = GHeld += malloc_usable_size(p);
    std::size_t most = GMostHeld.load();
    while (held > most && !GMostHeld.compare_exchange_weak(most, held)) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (p) {
        GHeld -= malloc_usable_size(p);
        std::free(p);
    }
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

// The most memory Step held at once beyond what was held before it.
std::size_t MostHeldBy(const std::function<void()>& Step) {
    const std::size_t before = GHeld;
    GMostHeld = before;
    Step();
    return GMostHeld - before;
}

TEST(ProtocolMemory, AProjectsTextIsEncodedWithoutASecondCopy) {
    // A megabyte of a project's text in one, two and four UTF-8 bytes a character.
    std::string text;
    while (text.size() < (1u << 20))
        text += "<Slide Caption=\"Фото 𝄞 at the sea\" Time=\"5000\"/>\n";
    std::vector<uint8_t> bytes;
    const std::size_t most = MostHeldBy([&] { bytes = EncodeProtocolText(text); });
    ASSERT_EQ(bytes.size(), ProtocolTextSize(text));
    // The encoded bytes themselves, and nothing near their size besides.
    EXPECT_GE(most, bytes.size());
    EXPECT_LT(most, bytes.size() + bytes.size() / 2);
}

} // namespace

/*
 * Holds the process-wide table of registered format names and the in-memory store, and picks which
 * store Clipboard returns.
 */
#include "platform/ui/Clipboard.h"

#include <mutex>

namespace {

constexpr TClipboardFormat KFirstNamedFormat = 0xC000;

struct TFormatRegistry {
    std::mutex Lock;
    std::vector<std::string> Names; // the name of format KFirstNamedFormat + i
};

// A function-local static, built on first use under the language's thread-safe initialisation, so
// registration works from any module's start-up code.
TFormatRegistry& Registry() {
    static TFormatRegistry registry;
    return registry;
}

IClipboard* GInstalled = nullptr;

} // namespace

TClipboardFormat RegisterClipboardFormat(const std::string& Name) {
    if (Name.empty())
        return 0;
    TFormatRegistry& registry = Registry();
    const std::lock_guard lock(registry.Lock);
    // A linear search. A repeated name gets its earlier number, so the second name registered is
    // 0xC001 every time it is asked for.
    for (std::size_t i = 0; i < registry.Names.size(); ++i)
        if (registry.Names[i] == Name)
            return KFirstNamedFormat + TClipboardFormat(i);
    registry.Names.push_back(Name);
    return KFirstNamedFormat + TClipboardFormat(registry.Names.size() - 1);
}

std::string ClipboardFormatName(TClipboardFormat Format) {
    TFormatRegistry& registry = Registry();
    const std::lock_guard lock(registry.Lock);
    // Checking the lower bound first keeps the unsigned subtraction from wrapping.
    if (Format < KFirstNamedFormat || Format - KFirstNamedFormat >= registry.Names.size())
        return {};
    return registry.Names[Format - KFirstNamedFormat];
}

bool TMemoryClipboard::SetData(TClipboardFormat Format, std::span<const std::uint8_t> Bytes) {
    if (Format == 0)
        return false;
    // assign replaces any earlier block of the format.
    FBlocks[Format].assign(Bytes.begin(), Bytes.end());
    return true;
}

std::optional<std::vector<std::uint8_t>> TMemoryClipboard::GetData(TClipboardFormat Format) const {
    const auto found = FBlocks.find(Format);
    if (found == FBlocks.end())
        return std::nullopt;
    return found->second;
}

IClipboard& Clipboard() {
    static TMemoryClipboard own;
    // An installed store takes over; the own store keeps its data for when the installed one is
    // removed.
    return GInstalled ? *GInstalled : own;
}

void SetClipboard(IClipboard* Store) {
    GInstalled = Store;
}

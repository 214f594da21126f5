#include "core/util/basics/NameIndex.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <new>

namespace {

// The name's hash folded to 32 bits. Its low bits pick the slot (a table has at most 2^32
// slots), so the table can grow from the slots alone.
uint32_t HashOf(std::string_view name) {
    const uint64_t hash = std::hash<std::string_view>{}(name);
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

} // namespace

void TNameIndex::Clear() {
    FCount = 0;
    FSlots = {};
}

void TNameIndex::Reserve(size_t count) {
    if (count > KMaxNames)
        throw std::bad_alloc();
    const size_t wanted = std::bit_ceil(count * 2 + 2);
    if (wanted > FSlots.size())
        Rehash(wanted);
}

std::optional<size_t> TNameIndex::Find(const std::vector<std::string>& names,
                                       std::string_view name) const {
    if (FSlots.empty())
        return std::nullopt;
    const uint32_t hash = HashOf(name);
    const size_t mask = FSlots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const TSlot& slot = FSlots[at];
        if (slot.PositionPlusOne == 0)
            return std::nullopt;
        if (slot.Hash == hash && names[slot.PositionPlusOne - 1] == name)
            return slot.PositionPlusOne - 1;
    }
}

void TNameIndex::Build(const std::vector<std::string>& names) {
    Clear();
    Reserve(names.size());
    // Each name's slot lies anywhere in a table of megabytes, so a plain loop would wait on
    // memory once a name; hashing every name first lets the slots a few names ahead be fetched
    // while this one is placed.
    std::vector<uint32_t> hashes(names.size());
    std::transform(names.begin(), names.end(), hashes.begin(), HashOf);
    constexpr size_t kAhead = 16;
    const size_t mask = FSlots.size() - 1;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i + kAhead < names.size())
            __builtin_prefetch(&FSlots[hashes[i + kAhead] & mask], 1);
        Place(names, i, hashes[i]);
    }
}

void TNameIndex::AddLast(const std::vector<std::string>& names) {
    if (names.size() > KMaxNames)
        throw std::bad_alloc();
    if ((FCount + 1) * 2 > FSlots.size())
        Rehash(std::max<size_t>(16, FSlots.size() * 2));
    Place(names, names.size() - 1, HashOf(names.back()));
}

void TNameIndex::Place(const std::vector<std::string>& names, size_t position, uint32_t hash) {
    const size_t mask = FSlots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        TSlot& slot = FSlots[at];
        if (slot.PositionPlusOne == 0) {
            slot = {hash, static_cast<uint32_t>(position + 1)};
            ++FCount;
            return;
        }
        if (slot.Hash == hash && names[slot.PositionPlusOne - 1] == names[position])
            return;
    }
}

void TNameIndex::Rehash(size_t slotCount) {
    std::vector<TSlot> slots(slotCount);
    const size_t mask = slotCount - 1;
    for (const TSlot& slot : FSlots) {
        if (slot.PositionPlusOne == 0)
            continue;
        size_t at = slot.Hash & mask;
        while (slots[at].PositionPlusOne != 0)
            at = (at + 1) & mask;
        slots[at] = slot;
    }
    FSlots = std::move(slots);
}

#pragma once
// Finds the first of a list of names in constant time, without a second copy of each name: an
// open-addressed table of positions in the owner's list, eight bytes a slot. A hash map of
// strings would allocate a node and copy the name for every entry, which dominated loading a
// directory of a million entries.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TNameIndex {
  public:
    // The most names an index holds (positions are kept in 32 bits).
    static constexpr size_t KMaxNames = (size_t{1} << 31) - 1;

    void Clear();
    // Makes room for count names, so that adding them does not grow the table. Throws
    // std::bad_alloc when that much memory is not there or count is over KMaxNames.
    void Reserve(size_t count);
    // Where the first name equal to name lies in names (the list the index was built from).
    std::optional<size_t> Find(const std::vector<std::string>& names, std::string_view name) const;
    // Indexes every name of names, replacing what the index held. Throws std::bad_alloc when the
    // memory is not there or names holds over KMaxNames names.
    void Build(const std::vector<std::string>& names);
    // Records the last of names unless an equal name is recorded already (the first one stays
    // the one found). Throws std::bad_alloc past KMaxNames names.
    void AddLast(const std::vector<std::string>& names);

  private:
    struct TSlot {
        // Kept to move the slot when the table grows and to pass over most other names
        // without comparing them.
        uint32_t Hash = 0;
        // One past the name's position; 0 marks an empty slot.
        uint32_t PositionPlusOne = 0;
    };
    // Records names[position], whose hash is given, unless an equal name is recorded already.
    void Place(const std::vector<std::string>& names, size_t position, uint32_t hash);
    void Rehash(size_t slotCount);
    size_t FCount = 0;
    // A power of two in size, at most half full.
    std::vector<TSlot> FSlots;
};

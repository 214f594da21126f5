#pragma once
// The clipboard: named formats and the data a program puts on it under them.
//
// Formats are registered by name, once per process: the same name always gives the same number
// (from 0xC000 up, clear of the numbers of built-in formats), so any module may register a name
// at start-up and modules that never met agree on it. Registration takes a lock and may run on
// any thread, module start-up code included.
//
// The clipboard itself is a store behind an interface: every format holds one block of bytes,
// setting a format replaces its block, Clear empties the whole store. The process's store is an
// in-process one unless a host installs another (SetClipboard); stores are used on the GUI
// thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

using TClipboardFormat = std::uint32_t;

// The format's number; 0 for an empty name.
TClipboardFormat RegisterClipboardFormat(const std::string& Name);
// The name a format was registered under; empty for a number never handed out.
std::string ClipboardFormatName(TClipboardFormat Format);

class IClipboard {
  public:
    virtual ~IClipboard() = default;
    // Empties the store: no format holds data afterwards.
    virtual void Clear() = 0;
    // Replaces the block of the format by a copy of the bytes (empty bytes are a block too).
    // False for format 0, leaving the store as it was.
    virtual bool SetData(TClipboardFormat Format, std::span<const std::uint8_t> Bytes) = 0;
    // A copy of the format's block; none when the format holds nothing.
    virtual std::optional<std::vector<std::uint8_t>> GetData(TClipboardFormat Format) const = 0;
    virtual bool HasFormat(TClipboardFormat Format) const = 0;
};

// A clipboard that lives in the process.
class TMemoryClipboard : public IClipboard {
  public:
    void Clear() override { FBlocks.clear(); }
    bool SetData(TClipboardFormat Format, std::span<const std::uint8_t> Bytes) override;
    std::optional<std::vector<std::uint8_t>> GetData(TClipboardFormat Format) const override;
    bool HasFormat(TClipboardFormat Format) const override { return FBlocks.contains(Format); }

  private:
    std::map<TClipboardFormat, std::vector<std::uint8_t>> FBlocks;
};

// The process's clipboard: the installed store, else an in-process one made on first use.
IClipboard& Clipboard();
// Installs a store the caller keeps alive while it is installed; none goes back to the
// in-process store.
void SetClipboard(IClipboard* Store);

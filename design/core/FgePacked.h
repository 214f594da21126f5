#pragma once
// TFgePacked: a packed file, one file that carries a design document with every file it refers
// to, so that a design moves as a unit; no compression. On disk, numbers unsigned 32-bit
// little-endian:
//
//   0   version    0x00010000
//   4   size       of the whole file in bytes
//   8   CRC-32     of every byte from offset 12 to the end (FgeCrc32.h)
//   12  blocks     back to back, in list order (TFgePackedBlock)
//
// The pack owns its blocks. Files join by a TFgePackedBlockFile made with the pack as owner,
// after FindBlockFile has said the source is not packed yet.
//
// Pack writes the whole file or nothing: the new file replaces an old one only when every block
// has been written. UnPack reads nothing from a file whose size or CRC does not match, and stops
// with False at the first block that is damaged or cannot be written out (files unpacked before
// it stay, complete). Nothing throws.

#include <cstdint>
#include <string>

#include "design/core/FgeObjectList.h"

class TFgePacked : public TFgeObjectList {
    FGE_CLASS(TFgePacked, TFgeObjectList)
  public:
    static constexpr uint32_t KVersion = 0x00010000;
    static constexpr uint32_t KHeaderSize = 12;

    uint32_t Version() const { return mVersion; }
    uint32_t FileSize() const { return mFileSize; }
    uint32_t Crc() const { return mCrc; }

    bool Pack(const std::string& FileName);
    // Unpacks into the folder OutPath (made when missing); the blocks read join the list.
    bool UnPack(const std::string& FileName, const std::string& OutPath);
    // Whether a file block has exactly this source (and destination) name; letter case counts.
    bool FindBlockFile(const std::string& SrcName) const;
    bool FindBlockFile(const std::string& SrcName, const std::string& DstName) const;

  private:
    uint32_t mVersion = KVersion;
    uint32_t mFileSize = 0;
    uint32_t mCrc = 0;
};

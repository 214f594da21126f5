#pragma once
// TFgePackedBlock: one block of a packed file (TFgePacked). On disk, numbers unsigned 32-bit
// little-endian:
//
//   0   type             0 plain block, 0x80000001 file block (TFgePackedBlockFile)
//   4   payload offset   absolute offset of the payload, block start + 12
//   8   size             bytes from this field to the end of the payload (payload length + 4)
//   12  payload          none for a plain block
//
// Blocks are read in sequence: the stored offset and size are kept but never used to position
// the stream. Every operation reports failure by its result and never throws.

#include <cstdint>
#include <string>

#include "design/core/FgeObject.h"

class TStream;

class TFgePackedBlock : public TFgeObject {
    FGE_CLASS(TFgePackedBlock, TFgeObject)
  public:
    static constexpr uint32_t KPlainBlock = 0;
    static constexpr uint32_t KFileBlock = 0x80000001u;

    uint32_t BlockType() const { return mBlockType; }
    uint32_t BlockOffset() const { return mBlockOffset; }
    uint32_t BlockSize() const { return mBlockSize; }
    uint32_t BlockSizeOf() const { return mBlockSizeOf; }

    // Writes the block at the stream's position, the stream left at its end. On failure the
    // bytes written so far stay and the result is False.
    virtual bool Pack(TStream& Stream);
    virtual bool BlockPack(TStream& Stream);
    // Reads the rest of a block whose type has been read; False when it is damaged or its
    // content could not be written out.
    virtual bool UnPack(TStream& Stream, const std::string& OutPath);
    virtual bool BlockUnPack(TStream& Stream, const std::string& OutPath);

  protected:
    uint32_t mBlockType = KPlainBlock;
    uint32_t mBlockOffset = 0;
    uint32_t mBlockSize = 0;
    uint32_t mBlockSizeOf = 12;
};

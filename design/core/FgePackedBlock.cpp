/*
 * Writes and reads the 12-byte block header around a payload that subclasses supply through
 * BlockPack and BlockUnPack, which add nothing here. Pack writes the size field as a placeholder
 * and patches it once the payload's length is known; UnPack expects the caller to have read the
 * type already.
 */
#include "design/core/FgePackedBlock.h"

#include <limits>

#include "core/util/files/Stream.h"

bool TFgePackedBlock::Pack(TStream& Stream) {
    try {
        // The stored offset points past the header: a block that starts at 100 stores 112.
        const int64_t offset = Stream.Position() + mBlockSizeOf;
        if (offset > std::numeric_limits<uint32_t>::max())
            return false;
        mBlockOffset = uint32_t(offset);
        if (!Stream.WriteValue(mBlockType) || !Stream.WriteValue(mBlockOffset))
            return false;
        const int64_t sizeField = Stream.Position();
        if (!Stream.WriteValue(mBlockSize) || !BlockPack(Stream))
            return false;
        // Counted from the size field itself, so an empty payload gives 4.
        const int64_t size = Stream.Position() - sizeField;
        if (size > std::numeric_limits<uint32_t>::max())
            return false;
        mBlockSize = uint32_t(size);
        const int64_t end = Stream.Position();
        // Patch the size field in place, then return to the block's end so that the next block
        // follows it.
        Stream.Seek(sizeField);
        const bool written = Stream.WriteValue(mBlockSize);
        Stream.Seek(end);
        return written;
    } catch (...) {
        return false;
    }
}

bool TFgePackedBlock::BlockPack(TStream&) {
    return true;
}

bool TFgePackedBlock::UnPack(TStream& Stream, const std::string& OutPath) {
    try {
        if (!Stream.ReadValue(mBlockOffset) || !Stream.ReadValue(mBlockSize))
            return false;
        return BlockUnPack(Stream, OutPath);
    } catch (...) {
        return false;
    }
}

bool TFgePackedBlock::BlockUnPack(TStream&, const std::string&) {
    return true;
}

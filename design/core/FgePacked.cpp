/*
 * Pack writes the blocks behind a 12-byte header through an atomic file, then seeks back to fill
 * in the size and CRC. UnPack checks both values, then recreates blocks by their type tag until
 * the stream ends or an unknown tag appears.
 */
#include "design/core/FgePacked.h"

#include <limits>

#include "core/util/files/AtomicFile.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/FolderUtils.h"
#include "design/core/FgeCrc32.h"
#include "design/core/FgePackedBlockFile.h"

bool TFgePacked::Pack(const std::string& FileName) {
    try {
        TAtomicFile file;
        if (!file.Open(FileName))
            return false;
        TStream& stream = file.Stream();
        // Size and CRC are first written as zero placeholders, since both are known only after
        // every block is written.
        mFileSize = 0;
        mCrc = 0;
        if (!stream.WriteValue(mVersion) || !stream.WriteValue(mFileSize) ||
            !stream.WriteValue(mCrc))
            return false;
        for (TFgeObject* item : Items())
            if (auto* block = dynamic_cast<TFgePackedBlock*>(item); block && !block->Pack(stream))
                return false;
        const int64_t size = stream.Size();
        // The size field is 32-bit, so a larger pack fails rather than storing a cut-off size.
        if (size > std::numeric_limits<uint32_t>::max())
            return false;
        mFileSize = uint32_t(size);
        // The CRC covers the bytes after the header, because the header holds the CRC itself.
        stream.Seek(KHeaderSize);
        const auto crc = Crc32OfStream(stream);
        if (!crc)
            return false;
        mCrc = *crc;
        // Offset 4 is the size field, and the CRC follows it directly.
        stream.Seek(4);
        if (!stream.WriteValue(mFileSize) || !stream.WriteValue(mCrc))
            return false;
        return file.Commit().Ok();
    } catch (...) {
        return false;
    }
}

bool TFgePacked::UnPack(const std::string& FileName, const std::string& OutPath) {
    try {
        if ((!FolderExists(OutPath) && !CreateFolderPath(OutPath)) || !FileExists(FileName))
            return false;
        auto opened = TFileStream::Open(FileName, TFileStream::TMode::Read);
        if (!opened)
            return false;
        TStream& stream = **opened;
        // The stored size must equal the real file length before the CRC is read, so a truncated
        // or padded file fails.
        if (!stream.ReadValue(mVersion) || !stream.ReadValue(mFileSize) ||
            stream.Size() != int64_t(mFileSize) || !stream.ReadValue(mCrc))
            return false;
        // The CRC is taken from the current position, just past the header, to the end of the
        // stream.
        const auto crc = Crc32OfStream(stream);
        if (!crc || *crc != mCrc)
            return false;
        stream.Seek(KHeaderSize);
        uint32_t type = 0;
        // A failed type read ends the loop normally; an unknown tag also stops it, and UnPack
        // still returns True.
        while (stream.ReadValue(type)) {
            TFgePackedBlock* block = nullptr;
            if (type == TFgePackedBlock::KPlainBlock)
                block = TFgePackedBlock::Create(this);
            else if (type == TFgePackedBlock::KFileBlock)
                block = TFgePackedBlockFile::Create(this);
            else
                break;
            if (!block->UnPack(stream, OutPath))
                return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TFgePacked::FindBlockFile(const std::string& SrcName) const {
    for (const TFgeObject* item : Items())
        if (auto* block = dynamic_cast<const TFgePackedBlockFile*>(item);
            block && block->SrcName() == SrcName)
            return true;
    return false;
}

bool TFgePacked::FindBlockFile(const std::string& SrcName, const std::string& DstName) const {
    for (const TFgeObject* item : Items())
        if (auto* block = dynamic_cast<const TFgePackedBlockFile*>(item);
            block && block->SrcName() == SrcName && block->DstName() == DstName)
            return true;
    return false;
}

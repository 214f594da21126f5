#include "design/graphics/paint/FgeFileNames.h"

#include <fmt/format.h>

#include "core/util/PathUtils.h"
#include "design/core/FgeCrc32.h"
#include "design/core/FgePacked.h"
#include "design/core/FgePackedBlockFile.h"

namespace {

// The folder part of a path with its trailing separator; empty when it has none.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\"), dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot);
}

// The name a file travels under in a pack when it lies under no managed folder: the CRC-32 of
// its folder and title, with its extension.
std::string PackedName(const std::string& path) {
    return fmt::format("{:08X}{}", Crc32OfString(FolderOf(path) + ExtractFileTitle(path)),
                       ExtensionOf(path));
}

} // namespace

std::string FgeStoreFileName(const std::string& FileName, TFgePacked* Pack, TFgeFileKind) {
    if (FileName.empty() || !Pack)
        return FileName;
    const std::string stored = PackedName(FileName);
    if (!Pack->FindBlockFile(FileName)) {
        TFgePackedBlockFile* block = TFgePackedBlockFile::Create(Pack);
        block->SetSrcName(FileName);
        block->SetDstName(stored);
    }
    return stored;
}

std::string FgeRestoreFileName(const std::string& Stored, TFgeFileKind) {
    return Stored;
}

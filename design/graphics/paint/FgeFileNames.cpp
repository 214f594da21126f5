#include "design/graphics/paint/FgeFileNames.h"

#include <fmt/format.h>

#include "core/util/files/PathUtils.h"
#include "design/core/FgeCrc32.h"
#include "design/core/FgePacked.h"
#include "design/core/FgePackedBlockFile.h"
#include "design/files/FgeManagerFolder.h"

namespace {

// The folder part of a path as the design engine stores it, "/" or "\" between its parts, with
// its trailing separator; empty when it has none. Packed names hash exactly this text.
std::string StoredFolderOf(const std::string& path) {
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
    return fmt::format("{:08X}{}", Crc32OfString(StoredFolderOf(path) + ExtractFileTitle(path)),
                       ExtensionOf(path));
}

// Without the engine's folder manager (the engine not started) names stay as they are.
bool Check(const std::string& path, TFgeManagerFolderFlag flag) {
    const TFgeManagerFolder* manager = ManagerFolder();
    return manager && manager->CheckPath(path, flag);
}

std::string Expand(const std::string& path, TFgeManagerFolderFlag flag) {
    const TFgeManagerFolder* manager = ManagerFolder();
    return manager ? manager->PathExpand(path, flag) : path;
}

} // namespace

std::string FgeStoreFileName(const std::string& FileName, TFgePacked* Pack, TFgeFileKind Kind) {
    if (FileName.empty())
        return FileName;
    if (!Pack)
        return Expand(FileName, Kind == TFgeFileKind::Gradient ? fmffBase
                                                               : fmffBase | fmffAdvance | fmffTemp);
    if (Check(FileName, fmffBase | fmffAdvance))
        return Expand(FileName, fmffBase | fmffAdvance);
    const std::string stored =
        Check(FileName, fmffTemp) ? Expand(FileName, fmffTemp) : PackedName(FileName);
    if (!Pack->FindBlockFile(FileName)) {
        TFgePackedBlockFile* block = TFgePackedBlockFile::Create(Pack);
        block->SetSrcName(FileName);
        block->SetDstName(stored);
    }
    return stored;
}

std::string FgeRestoreFileName(const std::string& Stored, TFgeFileKind Kind) {
    const TFgeManagerFolder* manager = ManagerFolder();
    if (!manager || Stored.empty())
        return Stored;
    return manager->PathCollapse(Stored, Kind == TFgeFileKind::Gradient
                                             ? fmffBase | fmffTemp
                                             : fmffBase | fmffAdvance | fmffTemp);
}

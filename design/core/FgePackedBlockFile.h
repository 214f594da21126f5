#pragma once
// TFgePackedBlockFile: a block that carries one file. Its payload:
//
//   0        L     length of the name in UTF-16 code units
//   4        2L    the name (DstName), UTF-16 little-endian, no terminator
//   4 + 2L   D     length of the file's data; 0 when the source file did not exist
//   8 + 2L   D     the file's bytes
//
// Packing copies SrcName (a missing file travels as an empty one). Unpacking writes the file
// under the output folder by its stored name, which may hold sub-folders ("\" or "/" between
// them): a name that would leave the folder (an absolute path, a drive, "..") is refused, links
// inside the folder are never followed, and the data goes to a new file that replaces any old
// one only once it is complete, so a failed block leaves no half-written file. Name and data
// lengths are checked against the bytes the packed file still holds.

#include <optional>
#include <vector>

#include "design/core/FgePackedBlock.h"

class TFgePackedBlockFile : public TFgePackedBlock {
    FGE_CLASS(TFgePackedBlockFile, TFgePackedBlock)
  public:
    // The full path of the file to pack; after unpacking, the stored name.
    const std::string& SrcName() const { return mSrcName; }
    void SetSrcName(std::string Value) { mSrcName = std::move(Value); }
    // The name under which the file travels.
    const std::string& DstName() const { return mDstName; }
    void SetDstName(std::string Value) { mDstName = std::move(Value); }

    bool BlockPack(TStream& Stream) override;
    bool BlockUnPack(TStream& Stream, const std::string& OutPath) override;

  protected:
    void Construct() override;

  private:
    std::string mSrcName;
    std::string mDstName;
};

// The parts of a stored name that stays inside the folder it is unpacked into ("\" and "/" both
// separate parts); nothing for a name that is empty, absolute, names a drive, or holds "..",
// "." or an empty part.
std::optional<std::vector<std::string>> FgeSafeStoredName(const std::string& Name);

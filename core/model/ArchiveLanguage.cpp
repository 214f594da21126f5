#include "core/model/ArchiveLanguage.h"

#include <cstdio>
#include <string>

#include "core/model/FileArchive.h"
#include "core/util/files/PathUtils.h"
#include "core/util/files/Stream.h"
#include "core/util/files/TempManager.h"
#include "core/util/language/Language.h"
#include "core/util/text/Strings.h"

namespace {

constexpr std::size_t KLanguageEntry = 3;

} // namespace

void TakeArchiveLanguageFile(const TFileArchive& Archive) {
    if (Archive.Files().size() <= KLanguageEntry)
        return;
    const std::string& name = Archive.Files()[KLanguageEntry];
    if (LowerCase(StoredExtension(name)) != ".ini")
        return;
    const std::string folder = GetTempFolder();
    if (folder.empty())
        return;
    const std::string path = UniqueFileName(folder, "Lang", ".ini");
    auto file = TFileStream::Open(path, TFileStream::TMode::CreateExclusive, 0600);
    if (!file)
        return;
    const bool written = Archive.GetFileToStream(name, **file);
    file->reset();
    if (!written) {
        std::remove(path.c_str());
        return;
    }
    // The copy an earlier archive brought has been read already: only the newest stays, so a
    // show opened again and again leaves one file, not one per opening.
    if (!LangFileName.empty() && LangFileName.starts_with(folder))
        std::remove(LangFileName.c_str());
    LangFileName = path;
    LoadLanguageFile(path);
}

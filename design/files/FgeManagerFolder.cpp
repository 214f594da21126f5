/*
 * Answers path questions over the manager's three folder lists and changes the disk for them.
 * Every query first turns separators into "/", then takes the lists from Chosen in the order
 * temporary, advance, base, and walks each list in its own order, so the first match wins.
 * PathExpand makes stored names, PathCollapse finds them again through EnumPath, and FindFile
 * searches folder trees with TFgeFindFile. Cleaner deletes folders, and Synchronization copies a
 * file into the folders that lack it.
 */
#include "design/files/FgeManagerFolder.h"

#include <algorithm>
#include <memory>

#include "core/util/files/AtomicFile.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/FolderUtils.h"
#include "core/util/files/PathUtils.h"
#include "core/util/text/Strings.h"
#include "design/core/FgePackedBlockFile.h"
#include "design/files/FgeFindFile.h"

namespace {

std::unique_ptr<TFgeManagerFolder> TheManager;

std::string Normalize(std::string_view Path) {
    return ReplaceAll(Path, "\\", "/");
}

// Adds a missing trailing slash so a folder and a name can be joined by plain concatenation; an
// empty path stays empty.
std::string WithSlash(std::string_view Path) {
    std::string path = Normalize(Path);
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// Taken from the last dot: "a.b.png" gives ".png", "readme" gives "" and ".hidden" gives
// ".hidden".
std::string ExtensionOf(const std::string& Name) {
    const size_t dot = Name.rfind('.');
    return dot == std::string::npos ? std::string() : Name.substr(dot);
}

// Text with every occurrence of Part removed, letter case ignored.
std::string RemoveAllNoCase(const std::string& Text, const std::string& Part) {
    // With an empty Part the scan below would never advance.
    if (Part.empty())
        return Text;
    std::string result;
    size_t i = 0;
    while (i < Text.size()) {
        // Matches never overlap: removing "aa" from "aaa" leaves "a".
        if (i + Part.size() <= Text.size() &&
            SameText(std::string_view(Text).substr(i, Part.size()), Part)) {
            i += Part.size();
            continue;
        }
        result += Text[i++];
    }
    return result;
}

bool Copy(const std::string& From, const std::string& To) {
    auto source = TFileStream::Open(From, TFileStream::TMode::Read);
    if (!source)
        return false;
    TAtomicFile target;
    if (!target.Open(To))
        return false;
    const int64_t size = (*source)->Size();
    // The commit runs only after the source's full size has been copied.
    return (*source)->CopyTo(target.Stream(), size) == size && target.Commit().Ok();
}

} // namespace

TFgeManagerFolder::TFgeManagerFolder() {
    mFolderBase.push_back(GetProgramFolder() + "Data/");
}

std::vector<const std::vector<std::string>*>
TFgeManagerFolder::Chosen(TFgeManagerFolderFlag Flag) const {
    std::vector<const std::vector<std::string>*> lists;
    if (Flag & fmffTemp)
        lists.push_back(&mFolderTemp);
    if (Flag & fmffAdvance)
        lists.push_back(&mFolderAdvance);
    if (Flag & fmffBase)
        lists.push_back(&mFolderBase);
    return lists;
}

bool TFgeManagerFolder::CheckPath(const std::string& Path, TFgeManagerFolderFlag Flag) const {
    const std::string path = Normalize(Path);
    for (const auto* list : Chosen(Flag))
        for (const std::string& folder : *list)
            if (StartsWith(path, Normalize(folder)))
                return true;
    return false;
}

std::string TFgeManagerFolder::PathExpand(const std::string& Path,
                                          TFgeManagerFolderFlag Flag) const {
    const std::string path = Normalize(Path);
    for (const auto* list : Chosen(Flag))
        for (const std::string& folder : *list)
            if (const std::string f = Normalize(folder); !f.empty() && StartsWith(path, f))
                return RemoveAllNoCase(path, f);
    return path;
}

std::string TFgeManagerFolder::PathCollapse(const std::string& Path,
                                            TFgeManagerFolderFlag Flag) const {
    // Without this check, an empty path would collapse to the first candidate folder.
    if (Path.empty())
        return Path;
    const std::string path = Normalize(Path);
    const std::string rel = Normalize(ExtractPathNoDrive(path));
    const std::string name = FileNameOf(path);
    std::vector<std::string> candidates;
    // fmffRootFolder makes each chosen folder plus rel a candidate. With fmffOverride the
    // candidates need not exist, so the first one wins, which is the one under temporary when that
    // list is chosen.
    EnumPath(candidates, rel, Flag | fmffRootFolder);
    for (const std::string& candidate : candidates) {
        // A path ending in "/" has no name, so it yields the first candidate folder.
        if (name.empty())
            return candidate;
        if ((Flag & fmffOverride) || FileExists(candidate + name))
            return candidate + name;
    }
    // Returned as given, not normalised.
    return Path;
}

void TFgeManagerFolder::EnumPath(std::vector<std::string>& List, const std::string& Path,
                                 TFgeManagerFolderFlag Flag) const {
    // Nothing that List held before survives.
    List.clear();
    const std::string path = WithSlash(Path);
    TFgeFindFile finder;
    finder.SetInSubFolders(Flag & fmffRecursive);
    finder.SetFileAttr(ffaDirectory);
    finder.SetFileMask("*");
    for (const auto* list : Chosen(Flag))
        for (const std::string& folder : *list) {
            const std::string d = WithSlash(folder) + path;
            if ((Flag & fmffRootFolder) && ((Flag & fmffOverride) || FolderExists(d)))
                List.push_back(d);
            if (Flag & fmffSubFolder) {
                finder.SetPath(d);
                // The finder also returns plain files, so each hit is filtered by FolderExists.
                // Folders come back without a trailing slash and get one here.
                for (const std::string& found : finder.SearchForFiles())
                    if (FolderExists(found))
                        List.push_back(found + "/");
            }
        }
}

void TFgeManagerFolder::EnumExpand(std::vector<std::string>& List,
                                   TFgeManagerFolderFlag Flag) const {
    std::vector<std::string> expanded;
    for (const std::string& entry : List) {
        std::string e = PathExpand(entry, Flag);
        // Duplicates are judged after expansion, ignoring letter case, and the first spelling
        // stays: "B/" followed by "b/" keeps "B/".
        const bool seen = std::any_of(expanded.begin(), expanded.end(),
                                      [&e](const std::string& x) { return SameText(x, e); });
        if (!seen)
            expanded.push_back(std::move(e));
    }
    // Lowered copies decide the order, so "/other/" sorts before "a/" and "a/" sorts before "B/".
    std::stable_sort(
        expanded.begin(), expanded.end(),
        [](const std::string& a, const std::string& b) { return LowerCase(a) < LowerCase(b); });
    List = std::move(expanded);
}

std::string TFgeManagerFolder::FindFile(const std::string& FileName,
                                        TFgeManagerFolderFlag Flag) const {
    // Only the last part of FileName is searched for; its folders are ignored.
    const std::string name = FileNameOf(Normalize(FileName));
    TFgeFindFile finder;
    finder.SetInSubFolders(true);
    finder.SetFileAttr(ffaAnyFile);
    // The mask only narrows the search by extension; the exact name check below is what makes
    // "A.png" miss "a.png".
    std::string mask = "*";
    mask += ExtensionOf(name);
    finder.SetFileMask(mask);
    for (const auto* list : Chosen(Flag))
        for (const std::string& folder : *list) {
            finder.SetPath(WithSlash(folder));
            for (const std::string& found : finder.SearchForFiles())
                if (FileNameOf(found) == name)
                    return found;
        }
    return {};
}

TFgeManagerFolderFlag TFgeManagerFolder::Cleaner(TFgeManagerFolderFlag Flag) {
    TFgeManagerFolderFlag cleaned = 0;
    const std::pair<TFgeManagerFolderFlagKind, std::vector<std::string>*> lists[] = {
        {fmffTemp, &mFolderTemp}, {fmffAdvance, &mFolderAdvance}, {fmffBase, &mFolderBase}};
    for (const auto& [kind, list] : lists) {
        // Each list is judged separately. An empty chosen list counts as cleaned, since all_of
        // holds over nothing.
        if (!(Flag & kind))
            continue;
        const bool all = std::all_of(list->begin(), list->end(), [](const std::string& folder) {
            return DeleteFolder(Normalize(folder), true, true, true);
        });
        if (all)
            cleaned |= kind;
    }
    return cleaned;
}

void TFgeManagerFolder::Synchronization(const std::string& FileName, TFgeManagerFolderFlag FlagSrc,
                                        TFgeManagerFolderFlag FlagDst) const {
    // The name comes from stored designs: it may only choose a place inside the folders.
    if (!FgeSafeStoredName(FileName))
        return;
    const std::string source = PathCollapse(FileName, FlagSrc);
    for (const auto* list : Chosen(FlagDst))
        for (const std::string& folder : *list) {
            // Each destination gets the name under its own folder. An existing file or folder
            // there is kept, and a failed copy does not stop the other destinations.
            const std::string target = WithSlash(folder) + Normalize(FileName);
            if (!FileExists(target) && !FolderExists(target))
                (void)Copy(source, target);
        }
}

TFgeManagerFolder* ManagerFolder() {
    return TheManager.get();
}

void CreateManagerFolder() {
    // Later calls keep the existing manager and its lists.
    if (!TheManager)
        TheManager = std::make_unique<TFgeManagerFolder>();
}

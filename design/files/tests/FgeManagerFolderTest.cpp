/*
 * Checks the file finder and the folder manager against real folders under a test folder. TFolders
 * gives each test a manager whose three lists hold one folder each under the root, so results can
 * be compared with known full paths. KAll chooses all three lists.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/util/files/FileSystem.h"
#include "design/files/FgeFindFile.h"
#include "design/files/FgeManagerFolder.h"
#include "tests/TestSupport.h"

namespace {

// A manager over three folders of a test folder: base, advance and temporary.
struct TFolders {
    // Root is declared first, so it exists when the folder strings below are built from its path.
    TTestFolder Root;
    TFgeManagerFolder Manager;
    std::string Base = Root.Path() + "base/";
    std::string Advance = Root.Path() + "advance/";
    std::string Temp = Root.Path() + "temp/";
    TFolders() {
        // Replacing the lists drops the program's Data folder that the manager's constructor put
        // there.
        Manager.FolderBase() = {Base};
        Manager.FolderAdvance() = {Advance};
        Manager.FolderTemp() = {Temp};
    }
};

constexpr TFgeManagerFolderFlag KAll = fmffBase | fmffAdvance | fmffTemp;

} // namespace

TEST(FgeFindFile, ListsAFoldersMatchesBeforeThoseOfItsSubFolders) {
    TTestFolder folder;
    folder.Write("b.png", "");
    folder.Write("a.PNG", "");
    folder.Write("c.jpg", "");
    folder.Write(".hidden.png", "");
    folder.Write("sub/d.png", "");
    folder.Write("sub/deeper/e.png", "");
    // A link back to the root; no expected result passes through "sub/loop".
    std::filesystem::create_directory_symlink(folder.Path(), folder.Path() + "sub/loop");
    TFgeFindFile finder;
    // The path is set without its trailing slash and read back with one.
    finder.SetPath(folder.Path().substr(0, folder.Path().size() - 1));
    EXPECT_EQ(finder.Path(), folder.Path());
    finder.SetFileMask("*.png");
    finder.SetFileAttr(ffaDirectory);
    const std::string p = folder.Path();
    // Matches sort ignoring letter case, and the mask also ignores case. "c.jpg" fails the mask
    // and ".hidden.png" is skipped.
    EXPECT_EQ(finder.SearchForFiles(), (std::vector<std::string>{p + "a.PNG", p + "b.png"}));
    finder.SetInSubFolders(true);
    // A folder's own matches come before those of its subfolders, at every depth.
    EXPECT_EQ(finder.SearchForFiles(),
              (std::vector<std::string>{p + "a.PNG", p + "b.png", p + "sub/d.png",
                                        p + "sub/deeper/e.png"}));
    finder.SetFileMask("*");
    finder.SetInSubFolders(false);
    // Folders with ffaDirectory, plain files always, hidden ones only when asked for.
    EXPECT_EQ(finder.SearchForFiles(),
              (std::vector<std::string>{p + "a.PNG", p + "b.png", p + "c.jpg", p + "sub"}));
    finder.SetFileAttr(ffaAnyFile);
    // The hidden file now appears, and it comes first because "." sorts before letters.
    EXPECT_EQ(finder.SearchForFiles().front(), p + ".hidden.png");
}

TEST(FgeManagerFolder, ExpandsAndCollapsesPathsUnderItsFolders) {
    TFolders f;
    const std::string file = f.Base + "Images/photo.png";
    f.Root.Write("base/Images/photo.png", "x");
    EXPECT_TRUE(f.Manager.CheckPath(file, fmffBase));
    EXPECT_FALSE(f.Manager.CheckPath(file, fmffTemp));
    EXPECT_EQ(f.Manager.PathExpand(file, fmffBase), "Images/photo.png");
    // Only base holds the file, even though temporary and advance are visited first.
    EXPECT_EQ(f.Manager.PathCollapse("Images/photo.png", KAll), file);
    // "\" reads as "/".
    EXPECT_EQ(f.Manager.PathCollapse("Images\\photo.png", KAll), file);
    // A path under no folder is only normalised.
    EXPECT_EQ(f.Manager.PathExpand("/elsewhere\\x.png", fmffBase), "/elsewhere/x.png");
    EXPECT_EQ(f.Manager.PathCollapse("Images/none.png", KAll), "Images/none.png");
    // With fmffOverride the first candidate, under temporary, wins even though the file is absent
    // there.
    EXPECT_EQ(f.Manager.PathCollapse("Images/none.png", KAll | fmffOverride),
              f.Temp + "Images/none.png");
    EXPECT_EQ(f.Manager.PathCollapse("Images/", KAll), f.Base + "Images/");
}

TEST(FgeManagerFolder, EnumeratesAndFindsInVisitingOrder) {
    TFolders f;
    f.Root.Write("base/x/a.png", "base");
    f.Root.Write("temp/y/z/a.png", "temp");
    f.Root.Write("advance/x/q/r.txt", "");
    // Temporary is visited before base, and the search reaches two levels down.
    EXPECT_EQ(f.Manager.FindFile("somewhere/a.png", KAll), f.Temp + "y/z/a.png");
    EXPECT_EQ(f.Manager.FindFile("a.png", fmffBase), f.Base + "x/a.png");
    EXPECT_EQ(f.Manager.FindFile("A.png", KAll), "");

    std::vector<std::string> list{"stale"};
    // Temporary has no "x". Advance gives "x" and then its subfolder "q", and base then gives its
    // own "x". The "stale" entry is gone.
    f.Manager.EnumPath(list, "x", KAll | fmffRootFolder | fmffSubFolder);
    EXPECT_EQ(list,
              (std::vector<std::string>{f.Advance + "x/", f.Advance + "x/q/", f.Base + "x/"}));

    std::vector<std::string> expanded{f.Base + "B/", f.Advance + "a/", f.Base + "b/", "/other/"};
    f.Manager.EnumExpand(expanded, KAll);
    // "/other/" lies outside every folder and stays as it is, and "b/" merges into "B/".
    EXPECT_EQ(expanded, (std::vector<std::string>{"/other/", "a/", "B/"}));
}

TEST(FgeManagerFolder, CleansListsUntilAFolderResists) {
    TFolders f;
    f.Root.Write("temp/t.txt", "");
    f.Root.Write("advance/a.txt", "");
    // An emptied base list counts as cleaned; advance is not chosen and survives.
    f.Manager.FolderBase().clear();
    EXPECT_EQ(f.Manager.Cleaner(fmffTemp | fmffBase), TFgeManagerFolderFlag(fmffTemp | fmffBase));
    EXPECT_FALSE(FolderExists(f.Temp));
    EXPECT_TRUE(FolderExists(f.Advance));
}

TEST(FgeManagerFolder, SynchronizationCopiesOnlyInsideTheFolders) {
    TFolders f;
    f.Root.Write("base/Images/p.png", "picture");
    f.Manager.Synchronization("Images/p.png", fmffBase, fmffTemp | fmffAdvance);
    EXPECT_TRUE(FileExists(f.Temp + "Images/p.png"));
    EXPECT_TRUE(FileExists(f.Advance + "Images/p.png"));
    f.Root.Write("secret.txt", "secret");
    // Names that leave the folders are refused, even with fmffOverride, so nothing is copied from
    // outside or to outside.
    f.Manager.Synchronization("../secret.txt", fmffBase | fmffOverride, fmffTemp);
    f.Manager.Synchronization("../../outside.txt", fmffBase, fmffTemp);
    EXPECT_FALSE(FileExists(f.Root.Path() + "outside.txt"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.Root.Path()),
                            std::filesystem::directory_iterator()),
              4); // base, advance, temp, secret.txt
}

#include <gtest/gtest.h>

#include "design/core/FgePacked.h"
#include "design/core/FgePackedBlockFile.h"
#include "design/files/FgeManagerFolder.h"
#include "design/graphics/paint/FgeImage.h"
#include "design/graphics/tests/FgeGraphicsTestSupport.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "tests/TestSupport.h"

namespace {

// The folder manager with a test folder as its only base folder, for one test.
struct TManagedFolder {
    TTestFolder Folder;
    std::vector<std::string> Kept;
    TManagedFolder() {
        CreateManagerFolder();
        Kept = ManagerFolder()->FolderBase();
        ManagerFolder()->FolderBase() = {Folder.Path()};
    }
    ~TManagedFolder() { ManagerFolder()->FolderBase() = Kept; }
};

} // namespace

// Names under a managed folder are stored relative to it and found there again; with a packed
// file, a file from elsewhere travels in the pack, once, under a CRC-32 name.
TEST(FgeFileNames, NamesTravelRelativeOrInThePack) {
    TManagedFolder managed;
    const std::string inside = managed.Folder.Path() + "pictures/a.png";
    WritePicture(managed.Folder.Write("pictures/a.png", ""), Quarters(4, 4));
    auto image = FgeCreateOwned<TFgeImage>();
    image->SetFileName(inside);
    const std::string note = NoteText(*image);
    EXPECT_NE(note.find("FileName=\"pictures/a.png\""), std::string::npos) << note;
    TFgeXml xml;
    ASSERT_TRUE(image->Save(xml, nullptr));
    auto back = FgeCreateOwned<TFgeImage>();
    ASSERT_TRUE(back->Load(xml, nullptr));
    EXPECT_EQ(back->FileName(), inside);

    TTestFolder elsewhere;
    const std::string outside = elsewhere.Path() + "b.png";
    WritePicture(outside, Quarters(4, 4));
    image->SetFileName(outside);
    auto pack = FgeCreateOwned<TFgePacked>();
    TFgeXml first, second;
    ASSERT_TRUE(image->Save(first, pack.get()));
    ASSERT_TRUE(image->Save(second, pack.get()));
    ASSERT_EQ(pack->Count(), 1);
    const auto* block = dynamic_cast<const TFgePackedBlockFile*>(pack->Items(0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->SrcName(), outside);
    EXPECT_EQ(block->DstName().size(), 12u); // 8 hexadecimal digits and ".png"
    EXPECT_EQ(block->DstName().substr(8), ".png");
    EXPECT_NE(NoteText(*image).find(outside), std::string::npos);
    // A file under a managed folder is not packed.
    image->SetFileName(inside);
    ASSERT_TRUE(image->Save(first, pack.get()));
    EXPECT_EQ(pack->Count(), 1);
}

// A picture whose header claims more pixels than the budget is refused before it is decoded.
TEST(FgeFileNames, PicturesBeyondTheBudgetAreRefused) {
    TTestFolder folder;
    const std::string path = folder.Write("huge.png", PngWithHeader(20000, 20000));
    auto image = FgeCreateOwned<TFgeImage>();
    EXPECT_FALSE(image->LoadImageEn(path, false));
    EXPECT_TRUE(image->Bitmap().Empty());
}

#include <gtest/gtest.h>

#include "design/core/FgeClass.h"
#include "design/core/FgeClipboardFormats.h"
#include "design/files/FgeLang.h"
#include "design/files/FgeManagerFolder.h"
#include "player/app/PlayerMain.h"

TEST(PlayerStartUp, LeavesTheDesignEngineRegistered) {
    StartPlayerModules();
    EXPECT_NE(FindFgeClass("TFgePacked"), nullptr);
    EXPECT_NE(FindFgeClass("TFgeLang"), nullptr);
    EXPECT_EQ(ClipboardFormatName(PageCollectionFormat), "RarIze - Page Collection");
    EXPECT_EQ(ClipboardFormatName(LayerCollectionFormat), "RarIze - Layer Collection");
    EXPECT_NE(ManagerFolder(), nullptr);
    EXPECT_NE(Lang(), nullptr);
}

#pragma once
// What every program's start-up leaves in place of the design engine, for the programs' tests.

#include <gtest/gtest.h>

#include "design/core/FgeClass.h"
#include "design/core/FgeClipboardFormats.h"
#include "design/files/FgeLang.h"
#include "design/files/FgeManagerFolder.h"

inline void ExpectDesignEngineStarted() {
    EXPECT_NE(FindFgeClass("TFgePacked"), nullptr);
    EXPECT_NE(FindFgeClass("TFgeObjectList2"), nullptr);
    EXPECT_NE(FindFgeClass("TFgeLang"), nullptr);
    EXPECT_NE(FindFgeClass("TFgeView"), nullptr);
    EXPECT_EQ(ClipboardFormatName(PageCollectionFormat), "RarIze - Page Collection");
    EXPECT_EQ(ClipboardFormatName(LayerCollectionFormat), "RarIze - Layer Collection");
    EXPECT_NE(ManagerFolder(), nullptr);
    ASSERT_NE(Lang(), nullptr);
    EXPECT_EQ(Lang()->Owner(), nullptr);
}

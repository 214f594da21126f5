/*
 * Checks what start-up of the design engine leaves in place. It is started twice and the class
 * registry is compared by element, so a second registration of any class would lengthen the list
 * and fail. The registry must name exactly the expected classes in the expected order. The
 * clipboard format names, the manager folder's base list and the unowned language object with its
 * two strings are also checked.
 */
#include <gtest/gtest.h>

#include "core/util/files/FileSystem.h"
#include "design/DesignEngine.h"
#include "design/core/FgeClipboardFormats.h"
#include "design/tests/DesignEngineChecks.h"

// Calling start-up again must be harmless, so tests and fuzz targets that each call it can share
// one process.
TEST(DesignEngine, StartUpRegistersOnceInModuleOrder) {
    StartDesignEngine();
    // Copied before the second call, so the comparison below sees the state the first start left.
    const std::vector<const TFgeClass*> first = ClassRegistry();
    StartDesignEngine();
    EXPECT_EQ(ClassRegistry(), first);

    // Order matters: vector equality compares element by element, so adding a class to start-up,
    // or moving one, means changing this list in the same place.
    std::vector<std::string> names;
    for (const TFgeClass* cls : first)
        names.push_back(cls->ClassName());
    const std::vector<std::string> expected = {"TFgePacked",
                                               "TFgePackedBlock",
                                               "TFgePackedBlockFile",
                                               "TFgeGraphic1",
                                               "TFgeGraphic2",
                                               "TFgeGraphic3",
                                               "TFgeGraphic",
                                               "TFgeGraphicList",
                                               "TFgeImageParam",
                                               "TFgeImage",
                                               "TFgeTexture",
                                               "TFgePicture",
                                               "TFgeEffect",
                                               "TFgeEffectConture",
                                               "TFgeEffectFrame",
                                               "TFgeEffectShadow",
                                               "TFgeEffectGlow",
                                               "TFgeEffectReflect",
                                               "TFgeEffectBleed",
                                               "TFgeFilter",
                                               "TFgeFilterMask",
                                               "TFgePageCollection",
                                               "TFgeLayerCollection",
                                               "TFgeEffectCollection",
                                               "TFgeFilterCollection",
                                               "TFgeGradientData",
                                               "TFgeGradient",
                                               "TFgeFill",
                                               "TFgeFillPolygon",
                                               "TFgeGridRect",
                                               "TFgeGridAngle",
                                               "TFgePage",
                                               "TFgeStrokePolygon",
                                               "TFgeText",
                                               "TFgeLayer",
                                               "TFgeLayerBitmap",
                                               "TFgeLayerImage",
                                               "TFgeLayerLogo",
                                               "TFgeLayerPicture",
                                               "TFgeLayerClipart",
                                               "TFgeLayerPolygon",
                                               "TFgeLayerText",
                                               "TFgeLayerCurve",
                                               "TFgeView",
                                               "TFgeViewCorner",
                                               "TFgeFormat",
                                               "TFgeFormatPage",
                                               "TFgeFormatPrint",
                                               "TFgeObject2",
                                               "TFgeObject3",
                                               "TFgeObjectList2",
                                               "TFgeHistoryNote",
                                               "TFgeHistory",
                                               "TFgeObject",
                                               "TFgeObjectList",
                                               "TFgeIniKey",
                                               "TFgeIniSection",
                                               "TFgeIni",
                                               "TFgeLang"};
    EXPECT_EQ(names, expected);
    // A name that no class registered gives null, so the lookup does not fall back to a similar
    // name.
    EXPECT_EQ(FindFgeClass("TFgeObject4"), nullptr);

    EXPECT_EQ(ClipboardFormatName(PageCollectionFormat), "RarIze - Page Collection");
    EXPECT_EQ(ClipboardFormatName(LayerCollectionFormat), "RarIze - Layer Collection");
    // An assertion rather than an expectation, because the next check dereferences the folder.
    ASSERT_NE(ManagerFolder(), nullptr);
    // The base list holds exactly one entry, the program folder with "Data/" appended.
    EXPECT_EQ(ManagerFolder()->FolderBase(),
              std::vector<std::string>{GetProgramFolder() + "Data/"});
    // Asserted for the same reason: the lines below call through the pointer.
    ASSERT_NE(Lang(), nullptr);
    EXPECT_EQ(Lang()->Owner(), nullptr);
    // The language object starts with exactly these two strings, in this order.
    EXPECT_EQ(Lang()->StringList(), (std::vector<std::string>{"Caption", "Hint"}));
}

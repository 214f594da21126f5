/*
 * Runs the engine's start-up once per process. StartModules builds the CRC table, registers each
 * module's classes in a fixed order, and makes the folder manager and the language object; the
 * clipboard formats are registered just before the view classes. std::call_once in
 * StartDesignEngine makes later calls return without doing anything. Registration appends without
 * checks and lookup finds the first class under a name, so this order decides which class wins a
 * name that is registered twice.
 */
#include "design/DesignEngine.h"

#include <mutex>

#include "design/core/FgeClipboardFormats.h"
#include "design/core/FgeCrc32.h"
#include "design/core/FgeHistory.h"
#include "design/core/FgeObject3.h"
#include "design/core/FgeObjectList2.h"
#include "design/core/FgePacked.h"
#include "design/core/FgePackedBlockFile.h"
#include "design/files/FgeIni.h"
#include "design/files/FgeLang.h"
#include "design/files/FgeManagerFolder.h"
#include "design/graphics/FgeGraphicsRegistration.h"
#include "design/graphics/effects/FgeEffectsRegistration.h"
#include "design/graphics/paint/FgePaintRegistration.h"
#include "design/graphics/text/FgeTextRegistration.h"
#include "design/page/FgePageRegistration.h"

namespace {

// The registry keeps these pointers, so each class object must live as long as the process.
void RegisterClasses(std::initializer_list<const TFgeClass*> Classes) {
    for (const TFgeClass* cls : Classes)
        RegisterFgeClass(*cls);
}

// The modules in the order in which they start; each registers its classes once.
void StartModules() {
    // Building the table here means the first checksum does not pay for it.
    Crc32BuildTable();
    RegisterClasses({&TFgePacked::StaticClass(), &TFgePackedBlock::StaticClass(),
                     &TFgePackedBlockFile::StaticClass()});
    CreateManagerFolder();
    RegisterFgeGeometryClasses();
    RegisterFgeGraphicClasses();
    RegisterFgeImageClasses();
    RegisterFgeEffectClasses();
    RegisterFgeFilterClasses();
    RegisterFgeCollectionClasses();
    RegisterFgeGradientClasses();
    RegisterFgeFillClasses();
    RegisterFgeGridClasses();
    RegisterFgePageClasses();
    RegisterFgeStrokeClasses();
    RegisterFgeTextClasses();
    RegisterFgeLayerClasses();
    // The view: the two clipboard formats first, then TFgeView, TFgeViewCorner.
    RegisterFgeClipboardFormats();
    RegisterFgeViewClasses();
    RegisterFgeFormatClasses();
    RegisterClasses({&TFgeObject2::StaticClass(), &TFgeObject3::StaticClass(),
                     &TFgeObjectList2::StaticClass()});
    RegisterClasses({&TFgeHistoryNote::StaticClass(), &TFgeHistory::StaticClass()});
    RegisterClasses({&TFgeObject::StaticClass(), &TFgeObjectList::StaticClass()});
    RegisterClasses(
        {&TFgeIniKey::StaticClass(), &TFgeIniSection::StaticClass(), &TFgeIni::StaticClass()});
    RegisterClasses({&TFgeLang::StaticClass()});
    // The language object is made last, after TFgeLang has been registered.
    CreateLang();
}

} // namespace

void StartDesignEngine() {
    static std::once_flag started;
    // If StartModules throws, call_once leaves the flag unset, and a later call runs the whole
    // start-up again.
    std::call_once(started, StartModules);
}

/*
 * Registers TFgeText's class with the engine when start-up calls this function.
 */
#include "design/graphics/text/FgeTextRegistration.h"

#include "design/core/FgeClass.h"
#include "design/graphics/text/FgeText.h"

void RegisterFgeTextClasses() {
    RegisterFgeClass(TFgeText::StaticClass());
}

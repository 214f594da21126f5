#include "design/core/tests/FgeTestClasses.h"

#include "design/core/FgeHistory.h"

void RegisterTestClasses() {
    static const bool registered = [] {
        RegisterFgeClass(TTestThing::StaticClass());
        RegisterFgeClass(TTestList::StaticClass());
        RegisterFgeClass(TFgeObjectList2::StaticClass());
        RegisterFgeClass(TFgeHistory::StaticClass());
        return true;
    }();
    (void)registered;
}

namespace {
// Each test may run in a process of its own: the classes are there before any test starts.
const bool KRegisteredAtStart = (RegisterTestClasses(), true);
} // namespace

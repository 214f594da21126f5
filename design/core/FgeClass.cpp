/*
 * Keeps the class registry as a function-local vector of pointers in registration order.
 * InheritsFrom follows FParent links until it reaches a class without one. Create makes an object
 * through the factory and then initializes it with its class and owner. FindFgeClassOf puts the
 * name lookup together with both of these checks.
 */
#include "design/core/FgeClass.h"

#include <exception>

#include "design/core/FgeObject.h"

namespace {

std::vector<const TFgeClass*>& Registry() {
    static std::vector<const TFgeClass*> registry;
    return registry;
}

} // namespace

bool TFgeClass::InheritsFrom(const TFgeClass& Other) const {
    // The walk starts at this class, so every class inherits from itself.
    for (const TFgeClass* c = this; c; c = c->FParent)
        if (c == &Other)
            return true;
    return false;
}

TFgeObject* TFgeClass::Create(TFgeObject* Owner) const {
    // Registered classes without a factory, such as TFgeHistory, reach this throw.
    if (!FMake)
        throw EFgeError("ERROR: " + FName + " is no design object");
    TFgeObject* object = FMake();
    object->Initialize(*this, Owner);
    return object;
}

void RegisterFgeClass(const TFgeClass& Class) {
    Registry().push_back(&Class);
}

const TFgeClass* FindFgeClass(std::string_view Name) {
    // A linear scan: the first exact match wins, and letter case counts.
    for (const TFgeClass* c : Registry())
        if (c->ClassName() == Name)
            return c;
    return nullptr;
}

const std::vector<const TFgeClass*>& ClassRegistry() {
    return Registry();
}

const TFgeClass* FindFgeClassOf(std::string_view Name, const TFgeClass& Expected) {
    const TFgeClass* found = FindFgeClass(Name);
    // A class that exists but cannot create, or is of another kind, gives nullptr just as an
    // unknown name does.
    return found && found->CanCreate() && found->InheritsFrom(Expected) ? found : nullptr;
}

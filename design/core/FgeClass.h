#pragma once
// Class references of the design engine and the process-wide class registry.
//
// Every object class of the engine has one TFgeClass (its StaticClass(), declared by FGE_CLASS in
// FgeObject.h): its name, its base class and how to make an instance. Creating an object through
// the class runs the engine's whole creation sequence (TFgeObject::Create), so an object can be
// made from a class known only at run time: an element name looked up in the registry, or the
// class of another object. A few registered classes are no design objects (the history and its
// notes); their references have no factory and cannot create.
//
// The registry is a list in registration order; lookup by name is exact (letter case counts) and
// finds the first class registered under the name. Registration appends without looking for
// duplicates: each module registers its classes once, at start-up (StartDesignEngine).
//
// Threads: start-up registers on the main thread before anything looks up; after that the
// registry is only read.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TFgeObject;

// The errors the engine raises by name ("ERROR: TFgeObject2.EndUpdate" and the like).
class EFgeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TFgeClass {
  public:
    using TMake = TFgeObject* (*)();

    TFgeClass(const char* Name, const TFgeClass* Parent, TMake Make)
        : FName(Name), FParent(Parent), FMake(Make) {}
    TFgeClass(const TFgeClass&) = delete;
    TFgeClass& operator=(const TFgeClass&) = delete;

    const std::string& ClassName() const { return FName; }
    const TFgeClass* ClassParent() const { return FParent; }
    // True for this class and every class derived from Other.
    bool InheritsFrom(const TFgeClass& Other) const;
    bool CanCreate() const { return FMake != nullptr; }

    // A new object of this class with Owner as its owner (it joins Owner when that is a list).
    // Throws EFgeError for a class that cannot create; an exception of the object's construction
    // propagates after the object has been freed again.
    TFgeObject* Create(TFgeObject* Owner) const;

  private:
    std::string FName;
    const TFgeClass* FParent;
    TMake FMake;
};

void RegisterFgeClass(const TFgeClass& Class);
// The first class registered under exactly this name; nullptr when none.
const TFgeClass* FindFgeClass(std::string_view Name);
const std::vector<const TFgeClass*>& ClassRegistry();
// The class registered under Name when it makes objects of kind Expected (Expected itself or a
// descendant); nullptr otherwise. Whatever stored data names is created only through this.
const TFgeClass* FindFgeClassOf(std::string_view Name, const TFgeClass& Expected);

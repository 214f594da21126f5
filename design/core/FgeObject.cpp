/*
 * Implements the object life cycle, list membership, copying and z-order moves of TFgeObject.
 * Initialize, Free and Assign bracket the virtual hooks so that the closing hook (AfterConstruct,
 * Detach, AssignEnd) runs even when the one before it throws, then pass the first exception on.
 * Membership and order go through the owner only when it is a TFgeObjectList: Attach adds, Detach
 * removes, Index and ChangeIndex read and move, and the z-order helpers search that list for items
 * whose Delete is false.
 */
#include "design/core/FgeObject.h"

#include <exception>
#include <string>

#include "design/core/FgeObjectList.h"

int UniqueCounter = 0;

const TFgeClass& TFgeObject::StaticClass() {
    static const TFgeClass info("TFgeObject", nullptr,
                                []() -> TFgeObject* { return new TFgeObject(); });
    return info;
}

TFgeObject::~TFgeObject() = default;

void TFgeObject::Initialize(const TFgeClass& Class, TFgeObject* Owner) {
    // The counter rises before the name is built and is shared by all classes, so if the first
    // object made in a run is a TFgePage, it is named TFgePage_1.
    ++UniqueCounter;
    mUniqueName = Class.ClassName() + "_" + std::to_string(UniqueCounter);
    mOwner = Owner;
    try {
        // Attach runs before Construct, so the object is already in its owner's list while it
        // builds its defaults and sub-objects.
        Attach();
        std::exception_ptr failure;
        try {
            Construct();
        } catch (...) {
            failure = std::current_exception();
        }
        AfterConstruct();
        if (failure)
            std::rethrow_exception(failure);
    } catch (...) {
        // Any failure, including one in Attach or AfterConstruct, sends the half-built object
        // through the full Free sequence before the exception leaves.
        try {
            Free();
        } catch (...) {
            // The construction's own exception is the one the caller hears of.
        }
        throw;
    }
}

void TFgeObject::Free() {
    std::exception_ptr failure;
    try {
        BeforeDestruct();
        Destruct();
    } catch (...) {
        failure = std::current_exception();
    }
    // Detach runs even when a hook threw, so a failed destruction leaves no entry behind in the
    // owner's list.
    Detach();
    // After delete this no member may be touched; the exception lives in the local failure and is
    // rethrown from there.
    delete this;
    if (failure)
        std::rethrow_exception(failure);
}

void TFgeFreeDeleter::operator()(TFgeObject* Object) const noexcept {
    try {
        FgeFree(Object);
    } catch (...) {
        // Nothing can report it from here; the object is gone either way.
    }
}

TFgeObjectList* TFgeObject::OwnerList() const {
    return dynamic_cast<TFgeObjectList*>(mOwner);
}

void TFgeObject::Attach() {
    if (TFgeObjectList* list = OwnerList())
        list->Add(this);
}

void TFgeObject::Detach() {
    if (TFgeObjectList* list = OwnerList())
        list->Remove(this);
}

void TFgeObject::Assign(TFgeObject* From, TFgeObject* Target) {
    AssignBegin(From, Target);
    std::exception_ptr failure;
    try {
        AssignData(From, Target);
    } catch (...) {
        failure = std::current_exception();
    }
    AssignEnd(From, Target);
    if (failure)
        std::rethrow_exception(failure);
}

void TFgeObject::AssignBegin(TFgeObject*, TFgeObject*) {}
void TFgeObject::AssignData(TFgeObject*, TFgeObject*) {}
void TFgeObject::AssignEnd(TFgeObject*, TFgeObject*) {}

int TFgeObject::Index() const {
    const TFgeObjectList* list = OwnerList();
    return list ? list->IndexOf(this) : -1;
}

void TFgeObject::SetIndex(int Value) {
    const int current = Index();
    // An unchanged index calls nothing; ChangeIndex is virtual so derived levels can record the
    // move, and the base level only moves the object within its list.
    if (Value != current)
        ChangeIndex(Value, current);
}

void TFgeObject::ChangeIndex(int Value, int) {
    if (TFgeObjectList* list = OwnerList())
        list->Move(this, Value);
}

void TFgeObject::SetDelete(bool Value) {
    const bool current = Delete();
    // The base ChangeDelete does nothing, so deletion takes effect only in classes that keep the
    // flag.
    if (Value != current)
        ChangeDelete(Value, current);
}

void TFgeObject::ChangeDelete(bool, bool) {}

bool TFgeObject::IsFront() const {
    const TFgeObjectList* list = OwnerList();
    if (!list)
        return false;
    // Returns true as soon as a live item lies above this one; deleted items above are ignored.
    for (int i = list->IndexOf(this) + 1; i < list->Count(); ++i)
        if (!list->Items(i)->Delete())
            return true;
    return false;
}

bool TFgeObject::IsBack() const {
    const TFgeObjectList* list = OwnerList();
    if (!list)
        return false;
    const int self = list->IndexOf(this);
    for (int i = 0; i < self; ++i)
        if (!list->Items(i)->Delete())
            return true;
    return false;
}

void TFgeObject::ToFront() {
    // Takes the last index even when every item above is deleted.
    if (const TFgeObjectList* list = OwnerList())
        SetIndex(list->Count() - 1);
}

void TFgeObject::ToBack() {
    if (OwnerList())
        SetIndex(0);
}

void TFgeObject::ToUp() {
    const TFgeObjectList* list = OwnerList();
    if (!list)
        return;
    // Takes the index of the nearest live item above: in [A, B deleted, C], A skips B and gets
    // SetIndex(2).
    for (int i = list->IndexOf(this) + 1; i < list->Count(); ++i)
        if (!list->Items(i)->Delete()) {
            SetIndex(i);
            return;
        }
}

void TFgeObject::ToDown() {
    const TFgeObjectList* list = OwnerList();
    if (!list)
        return;
    // The lowest live item below, not the nearest: the object drops to the bottom-most live place.
    const int self = list->IndexOf(this);
    for (int i = 0; i < self; ++i)
        if (!list->Items(i)->Delete()) {
            SetIndex(i);
            return;
        }
}

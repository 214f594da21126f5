#pragma once
// TFgeObject: the root of every design object. It holds a unique name and an owner and runs the
// life-cycle hooks that its descendants override; its place in an owning TFgeObjectList is its
// z-order.
//
// Life cycle. Objects are made only through their class (TFgePage::Create(Owner), or
// SomeClass.Create(Owner) with a class from the registry), never with new: creation numbers the
// object (UniqueName = class name + "_" + UniqueCounter, unique within one run, never stored),
// sets the owner, then runs Attach (joins the owner when that is a list), Construct (defaults and
// owned objects) and AfterConstruct (which runs even when Construct threw; the exception then
// frees the object again and propagates). Free runs BeforeDestruct, Destruct (frees what the
// object owns) and Detach (leaves the owner's list; runs even when Destruct threw), then releases
// the object. An object in a list is owned by the list's owner chain: freeing the list frees it.
// An object without owner belongs to whoever created it; hold it in a TFgeOwned<T>.
//
// Writing a class:
//
//     class TFgeThing : public TFgeObject5 {
//         FGE_CLASS(TFgeThing, TFgeObject5)
//       public:
//         int Size() const { return mSize; }
//         void SetSize(int Value) { if (Value != mSize) ChangeSize(Value, mSize); }
//       protected:
//         void Construct() override { inherited::Construct(); mSize = 10; }
//         virtual void ChangeSize(int Value, int Old) { ChangeProperty(mSize, Value, Old, "Size",
//         2); } void AssignData(TFgeObject* From, TFgeObject* Target) override;   // inherited
//         first void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override {
//             HistoryRestore(Action, Note, "Size", mSize);
//             inherited::HistoryApply(Action, Note);                        // always last
//         }
//         void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override {
//             inherited::LoadNoteProp(Note, Pack);                           // inherited first
//             mSize = Note.GetProperty("Size", 10);
//         }
//         void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override {
//             inherited::SaveNoteProp(Note, Pack);
//             Note.SetProperty("Size", mSize, 10);                          // written when != 10
//         }
//       private:
//         int mSize = 0;
//     };
//
// and register it once at start-up (RegisterFgeClass(TFgeThing::StaticClass()) from the module's
// registration function, called by StartDesignEngine). Fields are initialised in their
// declarations or in Construct: FGE_CLASS declares the (protected) default constructor and
// destructor.
// ChangeProperty (TFgeObject3) is the recording protocol of a property change: an update bracket,
// the old and new value in the shared history under "UniqueName.Size", the store, the bracket
// closed with the level. Owned sub-objects are made in Construct with the object as owner and
// freed in Destruct; child elements of the notes are written and read with SaveNoteChild /
// LoadNoteChild of the sub-object.
//
// Threads: objects belong to the thread that made them; nothing here is locked.

#include <memory>
#include <string>

#include "design/core/FgeClass.h"
#include "design/core/FgeWeak.h"

class TFgeObjectList;

// Declares a design class: its class reference, the typed factory Create(Owner), the name
// `inherited` for its base, and its protected default constructor.
#define FGE_CLASS(Self, Base)                                                                      \
  public:                                                                                          \
    using inherited = Base;                                                                        \
    static const TFgeClass& StaticClass() {                                                        \
        static const TFgeClass info(#Self, &Base::StaticClass(),                                   \
                                    []() -> TFgeObject* { return new Self(); });                   \
        return info;                                                                               \
    }                                                                                              \
    const TFgeClass& ClassType() const override {                                                  \
        return StaticClass();                                                                      \
    }                                                                                              \
    static Self* Create(TFgeObject* Owner) {                                                       \
        return static_cast<Self*>(StaticClass().Create(Owner));                                    \
    }                                                                                              \
                                                                                                   \
  protected:                                                                                       \
    Self() = default;                                                                              \
    ~Self() override = default;                                                                    \
                                                                                                   \
  public:

// The process-wide creation counter behind unique names; 0 at start.
extern int UniqueCounter;

class TFgeObject {
  public:
    static const TFgeClass& StaticClass();
    virtual const TFgeClass& ClassType() const { return StaticClass(); }
    static TFgeObject* Create(TFgeObject* Owner) { return StaticClass().Create(Owner); }
    const std::string& ClassName() const { return ClassType().ClassName(); }

    TFgeObject(const TFgeObject&) = delete;
    TFgeObject& operator=(const TFgeObject&) = delete;

    // Runs the destruction hooks and releases the object (see above). Exceptions of Destruct
    // propagate after the object is gone.
    void Free();

    const std::string& UniqueName() const { return mUniqueName; }
    void SetUniqueName(std::string Value) { mUniqueName = std::move(Value); }
    TFgeObject* Owner() const { return mOwner; }
    void SetOwner(TFgeObject* Value) { mOwner = Value; }
    // What TFgeWeak<T> watches.
    const TFgeLifeToken& LifeToken() const { return mLifeToken; }

    // Position in the owner list; -1 when the owner is no TFgeObjectList.
    virtual int Index() const;
    virtual void SetIndex(int Value);
    // Whether the object is deleted (kept for undo, hidden); False unless a class keeps the flag.
    [[nodiscard]] virtual bool Delete() const { return false; }
    virtual void SetDelete(bool Value);

    // Copies From into this object within AssignBegin / AssignEnd (AssignEnd runs also when
    // AssignData throws). Target, when given, limits the copy to the class levels it shares.
    virtual void Assign(TFgeObject* From, TFgeObject* Target = nullptr);

    // Z-order among the live (not deleted) items of the owner list; nothing without one.
    bool IsFront() const;
    bool IsBack() const;
    void ToFront();
    void ToBack();
    void ToUp();
    void ToDown();

  protected:
    TFgeObject() = default;
    virtual ~TFgeObject();

    virtual void Attach();
    virtual void Construct() {}
    virtual void AfterConstruct() {}
    virtual void BeforeDestruct() {}
    virtual void Destruct() {}
    virtual void Detach();
    virtual void AssignBegin(TFgeObject* From, TFgeObject* Target);
    virtual void AssignData(TFgeObject* From, TFgeObject* Target);
    virtual void AssignEnd(TFgeObject* From, TFgeObject* Target);
    virtual void ChangeIndex(int Value, int Old);
    virtual void ChangeDelete(bool Value, bool Old);

    // True when From is of class C and Target is none or also of class C: the rule by which a
    // class level copies its own fields in AssignData.
    template <class C> static bool AssignsLevel(const TFgeObject* From, const TFgeObject* Target) {
        return dynamic_cast<const C*>(From) && (!Target || dynamic_cast<const C*>(Target));
    }

    // The owner as a list; nullptr when it is none.
    TFgeObjectList* OwnerList() const;

  private:
    friend class TFgeClass;
    // The creation sequence after the instance exists.
    void Initialize(const TFgeClass& Class, TFgeObject* Owner);

    std::string mUniqueName;
    TFgeObject* mOwner = nullptr;
    TFgeLifeToken mLifeToken;
};

// Frees an object when there is one (a null pointer is fine).
inline void FgeFree(TFgeObject* Object) {
    if (Object)
        Object->Free();
}

// Ownership of an object without owner (or one the holder frees itself): freed through Free.
// An exception of the object's destruction is swallowed here.
struct TFgeFreeDeleter {
    void operator()(TFgeObject* Object) const noexcept;
};
template <class T> using TFgeOwned = std::unique_ptr<T, TFgeFreeDeleter>;
template <class T> TFgeOwned<T> FgeCreateOwned(TFgeObject* Owner = nullptr) {
    return TFgeOwned<T>(T::Create(Owner));
}

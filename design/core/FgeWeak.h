#pragma once
// Weak references to design objects and histories: a reference reads nullptr once its object is
// gone, so records that outlive what they point at (history notes, pending frees, the history
// pointer every object shares) never dangle.
//
// An object that can be watched holds a TFgeLifeToken; the token dies with the object.

#include <memory>

class TFgeLifeToken {
  public:
    TFgeLifeToken() = default;
    // A copied object is another object: it gets a token of its own.
    TFgeLifeToken(const TFgeLifeToken&) {}
    TFgeLifeToken& operator=(const TFgeLifeToken&) { return *this; }

    std::weak_ptr<void> Watch() const {
        if (!FToken)
            FToken = std::make_shared<char>();
        return FToken;
    }

  private:
    mutable std::shared_ptr<char> FToken;
};

template <class T> class TFgeWeak {
  public:
    TFgeWeak() = default;
    TFgeWeak(T* Object)
        : FObject(Object), FWatch(Object ? Object->LifeToken().Watch() : std::weak_ptr<void>()) {}

    T* Get() const { return FObject && !FWatch.expired() ? FObject : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Identity, also of an object that is gone.
    bool Refers(const T* Object) const { return FObject == Object; }

  private:
    T* FObject = nullptr;
    std::weak_ptr<void> FWatch;
};

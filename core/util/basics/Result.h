#pragma once
// A value or an error text. The callers of decoding, I/O and messages must look at it.

#include <optional>
#include <string>
#include <utility>

template <class T> class [[nodiscard]] TResult {
  public:
    TResult(T value) : FValue(std::move(value)) {}
    static TResult Fail(std::string error) {
        TResult r;
        r.FError = std::move(error);
        return r;
    }

    bool Ok() const { return FValue.has_value(); }
    explicit operator bool() const { return Ok(); }
    T& Value() { return *FValue; }
    const T& Value() const { return *FValue; }
    T& operator*() { return *FValue; }
    T* operator->() { return &*FValue; }
    const std::string& Error() const { return FError; }

  private:
    TResult() = default;
    std::optional<T> FValue;
    std::string FError;
};

// Success or an error text, for operations without a value.
class [[nodiscard]] TStatus {
  public:
    TStatus() = default;
    static TStatus Fail(std::string error) {
        TStatus s;
        s.FFailed = true;
        s.FError = std::move(error);
        return s;
    }
    bool Ok() const { return !FFailed; }
    explicit operator bool() const { return Ok(); }
    const std::string& Error() const { return FError; }

  private:
    bool FFailed = false;
    std::string FError;
};

#pragma once

#include <cassert>
#include <optional>
#include <utility>

namespace agi {

// The error of a failed call, for building a Result: `return Failure{FileError::cannot_open};`.
template <typename E>
struct Failure {
    E error;
};
// Spelled out for compilers that do not deduce an aggregate's arguments (clang before 17).
template <typename E>
Failure(E) -> Failure<E>;

// What a function that can fail returns: its value, or the error that stopped it.
template <typename T, typename E>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure<E> failure) : error_(failure.error) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value() {
        assert(ok());
        return *value_;
    }
    const T& value() const {
        assert(ok());
        return *value_;
    }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only when !ok().
    E error() const {
        assert(!ok());
        return error_;
    }

private:
    std::optional<T> value_;
    E error_{};
};

// A call that yields nothing but success or its error.
template <typename E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(Failure<E> failure) : failed_(true), error_(failure.error) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // Only when !ok().
    E error() const {
        assert(!ok());
        return error_;
    }

private:
    bool failed_ = false;
    E error_{};
};

}  // namespace agi

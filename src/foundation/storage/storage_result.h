#pragma once

#include "foundation/util/text_form.h"

#include <QString>
#include <type_traits>
#include <utility>
#include <variant>

namespace norvane::foundation {

// The outcome of a storage call: Success with its data (possibly none) or Failure with the
// storage's error type E (which has a text form). Storage calls answer with one instead of
// raising.
template <typename T, typename E> class StorageResult {
public:
    using Data = T;

    [[nodiscard]] static StorageResult success(T data) { return StorageResult(std::move(data)); }
    [[nodiscard]] static StorageResult failure(E exception) {
        return StorageResult(std::move(exception));
    }

    [[nodiscard]] bool isSuccess() const { return m_value.index() == 0; }
    [[nodiscard]] bool isFailure() const { return !isSuccess(); }
    [[nodiscard]] const T& data() const { return std::get<0>(m_value); }
    [[nodiscard]] const E& exception() const { return std::get<1>(m_value); }

    // A Success becomes a Success of the function's result (its error passes to the caller);
    // a Failure passes unchanged.
    template <typename F>
    [[nodiscard]] auto map(F&& f) const -> StorageResult<std::invoke_result_t<F, const T&>, E> {
        using U = std::invoke_result_t<F, const T&>;
        if (isSuccess())
            return StorageResult<U, E>::success(f(data()));
        return StorageResult<U, E>::failure(exception());
    }

    // Calls the handler that fits and returns its result.
    template <typename S, typename F> [[nodiscard]] auto when(S&& onSuccess, F&& onFailure) const {
        if (isSuccess())
            return onSuccess(data());
        return onFailure(exception());
    }

    [[nodiscard]] QString toString() const {
        if (isSuccess())
            return QStringLiteral("Success(data: ") + toText(data()) + u')';
        return QStringLiteral("Failure(exception: ") + exception().toString() + u')';
    }

    bool operator==(const StorageResult& other) const { return m_value == other.m_value; }

private:
    explicit StorageResult(T data) : m_value(std::in_place_index<0>, std::move(data)) {}
    explicit StorageResult(E e) : m_value(std::in_place_index<1>, std::move(e)) {}

    std::variant<T, E> m_value;
};

} // namespace norvane::foundation

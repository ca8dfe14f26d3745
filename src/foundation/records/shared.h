#pragma once

#include "foundation/records/record.h"

#include <memory>

namespace norvane::foundation {

// An immutable collection held by pointer inside a record. Records compare it by contents;
// state containers hold the bare shared_ptr and so count another object as a change.
template <typename T> class Shared {
public:
    Shared() : m_ptr(std::make_shared<const T>()) {}
    Shared(std::shared_ptr<const T> ptr)
        : m_ptr(ptr ? std::move(ptr) : std::make_shared<const T>()) {}
    Shared(T value) : m_ptr(std::make_shared<const T>(std::move(value))) {}

    [[nodiscard]] const T& operator*() const { return *m_ptr; }
    [[nodiscard]] const T* operator->() const { return m_ptr.get(); }
    [[nodiscard]] const std::shared_ptr<const T>& ptr() const { return m_ptr; }

    bool operator==(const Shared& other) const {
        return m_ptr == other.m_ptr || *m_ptr == *other.m_ptr;
    }

private:
    std::shared_ptr<const T> m_ptr;
};

template <typename T> struct TextForm<Shared<T>> {
    static QString print(const Shared<T>& value) { return toText(*value); }
};

template <typename T> size_t hashValue(const Shared<T>& value) {
    return hashValue(*value);
}

} // namespace norvane::foundation

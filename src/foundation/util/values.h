#pragma once

#include "foundation/util/text_form.h"

#include <QHash>
#include <QString>
#include <boost/describe/enum.hpp>
#include <functional>
#include <optional>

namespace norvane::foundation {

// Small tuples that combine several values into one value compared by contents (family keys).
template <typename A, typename B> struct VM2 {
    A a;
    B b;
    bool operator==(const VM2&) const = default;
    [[nodiscard]] QString toString() const {
        return QStringLiteral("VM2<") + typeShortName<A>() + QStringLiteral(", ") +
               typeShortName<B>() + QStringLiteral(">(a: ") + toText(a) + QStringLiteral(", b: ") +
               toText(b) + u')';
    }
};
template <typename A, typename B, typename C> struct VM3 {
    A a;
    B b;
    C c;
    bool operator==(const VM3&) const = default;
    [[nodiscard]] QString toString() const {
        return QStringLiteral("VM3<") + typeShortName<A>() + QStringLiteral(", ") +
               typeShortName<B>() + QStringLiteral(", ") + typeShortName<C>() +
               QStringLiteral(">(a: ") + toText(a) + QStringLiteral(", b: ") + toText(b) +
               QStringLiteral(", c: ") + toText(c) + u')';
    }
};
template <typename A, typename B, typename C, typename D> struct VM4 {
    A a;
    B b;
    C c;
    D d;
    bool operator==(const VM4&) const = default;
    [[nodiscard]] QString toString() const {
        return QStringLiteral("VM4<") + typeShortName<A>() + QStringLiteral(", ") +
               typeShortName<B>() + QStringLiteral(", ") + typeShortName<C>() +
               QStringLiteral(", ") + typeShortName<D>() + QStringLiteral(">(a: ") + toText(a) +
               QStringLiteral(", b: ") + toText(b) + QStringLiteral(", c: ") + toText(c) +
               QStringLiteral(", d: ") + toText(d) + u')';
    }
};
template <typename A, typename B, typename C, typename D, typename E> struct VM5 {
    A a;
    B b;
    C c;
    D d;
    E e;
    bool operator==(const VM5&) const = default;
    [[nodiscard]] QString toString() const {
        return QStringLiteral("VM5<") + typeShortName<A>() + QStringLiteral(", ") +
               typeShortName<B>() + QStringLiteral(", ") + typeShortName<C>() +
               QStringLiteral(", ") + typeShortName<D>() + QStringLiteral(", ") +
               typeShortName<E>() + QStringLiteral(">(a: ") + toText(a) + QStringLiteral(", b: ") +
               toText(b) + QStringLiteral(", c: ") + toText(c) + QStringLiteral(", d: ") +
               toText(d) + QStringLiteral(", e: ") + toText(e) + u')';
    }
};

// One input of the generic text-input dialog. The validator returns an error text or none.
struct Field {
    QString label;
    QString value;
    std::function<std::optional<QString>(const QString&)> validator;

    bool operator==(const Field& other) const {
        return label == other.label && value == other.value &&
               static_cast<bool>(validator) == static_cast<bool>(other.validator);
    }
    [[nodiscard]] QString toString() const {
        return QStringLiteral("Field(label: ") + label + QStringLiteral(", value: ") + value +
               QStringLiteral(", validator: ") +
               (validator ? QStringLiteral("Closure: (String) => String?")
                          : QStringLiteral("null")) +
               u')';
    }
};

enum class ResultType { success, error };
BOOST_DESCRIBE_ENUM(ResultType, success, error)

// Outcome of an operation that reports rather than raises.
template <typename T> struct Result {
    std::optional<T> data;
    ResultType type = ResultType::success;
    QString message;

    static Result success(T value) { return {std::move(value), ResultType::success, {}}; }
    static Result error(QString message) {
        return {std::nullopt, ResultType::error, std::move(message)};
    }
    [[nodiscard]] bool isSuccess() const { return type == ResultType::success; }
    bool operator==(const Result&) const = default;
    [[nodiscard]] QString toString() const {
        return QStringLiteral("Result<") + typeShortName<T>() + QStringLiteral(">(data: ") +
               toText(data) + QStringLiteral(", type: ") + toText(type) +
               QStringLiteral(", message: ") + message + u')';
    }
};

} // namespace norvane::foundation

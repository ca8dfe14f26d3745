#pragma once

#include "foundation/async/clock.h"
#include "foundation/util/format.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <boost/describe/enum.hpp>
#include <boost/describe/enum_to_string.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace norvane::foundation {

// The generic value printer of the records' text forms: lists "[a, b]", maps "{k: v}", none as
// "null", reals keep ".0", enumerations "Type.member", durations "0:00:03.000000", and records
// described with BOOST_DESCRIBE_STRUCT as "Type(field: value, ...)".
template <typename T> struct TextForm; // specialise for records

template <typename T> QString toText(const T& value);

namespace detail {
template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T> struct IsList : std::false_type {};
template <typename T> struct IsList<QList<T>> : std::true_type {};
template <typename T, typename A> struct IsList<std::vector<T, A>> : std::true_type {};
template <typename T> struct IsMap : std::false_type {};
template <typename K, typename V> struct IsMap<QMap<K, V>> : std::true_type {};
template <typename K, typename V, typename C, typename A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <typename T> struct IsShared : std::false_type {};
template <typename T> struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <typename T> struct IsDuration : std::false_type {};
template <typename R, typename P>
struct IsDuration<std::chrono::duration<R, P>> : std::true_type {};
template <typename T>
concept HasToString = requires(const T& v) {
    { v.toString() } -> std::convertible_to<QString>;
};
// Insertion-ordered maps of our own iterate pairs like std::map.
template <typename T>
concept MapLike = requires {
    typename T::key_type;
    typename T::mapped_type;
}
&&requires(const T& v) {
    v.begin()->first;
    v.begin()->second;
};
template <typename T>
concept Described = std::is_class_v<T> && boost::describe::has_describe_members<T>::value;
template <typename T>
concept HasTextForm = requires(const T& v) {
    { TextForm<T>::print(v) } -> std::convertible_to<QString>;
};
} // namespace detail

// The unqualified name of a type, from the compiler's own spelling ("LogLevel").
template <typename T> QString typeShortName() {
    QString pretty = QString::fromLatin1(__PRETTY_FUNCTION__);
    const qsizetype start = pretty.indexOf(QStringLiteral("T = ")) + 4;
    qsizetype end = pretty.indexOf(u']', start);
    const qsizetype semi = pretty.indexOf(u';', start);
    if (semi >= 0 && semi < end)
        end = semi;
    QString name = pretty.mid(start, end - start);
    if (!name.contains(u'<')) {
        const qsizetype colon = name.lastIndexOf(QStringLiteral("::"));
        if (colon >= 0)
            name = name.mid(colon + 2);
    }
    return name;
}

// Reals print like integers when whole, with ".0" kept: 850.0 -> "850.0", 0.5 -> "0.5".
QString realText(double value);
// Date-times print as "yyyy-MM-dd HH:mm:ss.zzz" in their own time zone ("Z" for UTC).
QString dateTimeText(const QDateTime& value);

template <typename T> QString toText(const T& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (detail::HasTextForm<V>) {
        return TextForm<V>::print(value);
    } else if constexpr (detail::Described<V>) {
        QString out = typeShortName<V>() + u'(';
        bool first = true;
        boost::mp11::mp_for_each<boost::describe::describe_members<V, boost::describe::mod_public>>(
            [&](auto member) {
                if (!first)
                    out += QStringLiteral(", ");
                first = false;
                out += QLatin1String(member.name) + QStringLiteral(": ") +
                       toText(value.*member.pointer);
            });
        return out + u')';
    } else if constexpr (detail::IsShared<V>::value) {
        return value ? toText(*value) : QStringLiteral("null");
    } else if constexpr (std::is_same_v<V, QString>) {
        return value;
    } else if constexpr (std::is_same_v<V, std::string>) {
        return QString::fromStdString(value);
    } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
        return QString::fromUtf8(value);
    } else if constexpr (std::is_same_v<V, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_enum_v<V> && boost::describe::has_describe_enumerators<V>::value) {
        return typeShortName<V>() + u'.' +
               QString::fromLatin1(boost::describe::enum_to_string(value, "?"));
    } else if constexpr (std::is_integral_v<V>) {
        return QString::number(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        return realText(static_cast<double>(value));
    } else if constexpr (std::is_same_v<V, QDateTime>) {
        return dateTimeText(value);
    } else if constexpr (detail::IsDuration<V>::value) {
        return formatDuration(std::chrono::duration_cast<Micros>(value));
    } else if constexpr (detail::IsOptional<V>::value) {
        return value ? toText(*value) : QStringLiteral("null");
    } else if constexpr (detail::IsList<V>::value) {
        QString out = QStringLiteral("[");
        bool first = true;
        for (const auto& item : value) {
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            out += toText(item);
        }
        return out + u']';
    } else if constexpr (detail::IsMap<V>::value || detail::MapLike<V>) {
        QString out = QStringLiteral("{");
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            if constexpr (requires { it.key(); })
                out += toText(it.key()) + QStringLiteral(": ") + toText(it.value());
            else
                out += toText(it->first) + QStringLiteral(": ") + toText(it->second);
        }
        return out + u'}';
    } else if constexpr (detail::HasToString<V>) {
        return value.toString();
    } else {
        static_assert(sizeof(V) == 0, "no text form for this type");
    }
}

} // namespace norvane::foundation

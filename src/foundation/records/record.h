#pragma once

#include "foundation/records/ordered_map.h"
#include "foundation/records/ordered_set.h"
#include "foundation/util/text_form.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <boost/container_hash/hash.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

// Records are plain structs with default member initialisers (the defaults of a missing JSON
// key), `bool operator==(const T&) const = default;` and BOOST_DESCRIBE_STRUCT. The generic
// text form (toText), hash (hashValue) and JSON codecs (json_codec.h) work from that
// description. A record may refine how its fields travel with two static members:
//
//   static constexpr KeyStyle jsonKeys = KeyStyle::kebab;
//   static constexpr FieldOptions fieldOptions(std::string_view field) { ... }
namespace norvane::foundation {

// How a record's field names become JSON keys: `mixedPort` -> "mixedPort", "mixed-port",
// "mixed_port".
enum class KeyStyle { lowerCamel, kebab, snake };

struct FieldOptions {
    std::string_view key{};   // the JSON key when it does not follow from the field name
    bool required = false;    // missing or null fails the decoding
    bool tolerant = false;    // an object whose contents fail to decode gives the field's default
    bool stored = true;       // neither written nor read
    bool compared = true;     // takes part in equality and hash
    bool lenient = false;     // an enumeration word that names no member gives the default
    bool memberNames = false; // enumerations travel by member name even where wire words differ
};

template <typename T>
concept Record = std::is_class_v<T> && boost::describe::has_describe_members<T>::value;

template <typename T> consteval KeyStyle recordKeyStyle() {
    if constexpr (requires { T::jsonKeys; })
        return T::jsonKeys;
    else
        return KeyStyle::lowerCamel;
}

template <typename T> constexpr FieldOptions fieldOptionsOf(std::string_view field) {
    if constexpr (requires { T::fieldOptions(field); })
        return T::fieldOptions(field);
    else
        return {};
}

template <Record T, typename F> void forEachField(F&& f) {
    boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>(
        std::forward<F>(f));
}

// Field-wise equality that skips fields marked `compared = false`; records with such a field
// define operator== through it.
template <Record T> bool recordEquals(const T& a, const T& b) {
    bool equal = true;
    forEachField<T>([&](auto member) {
        if constexpr (fieldOptionsOf<T>(decltype(member)::name).compared) {
            if (equal && !(a.*member.pointer == b.*member.pointer))
                equal = false;
        }
    });
    return equal;
}

// A hash consistent with the records' equality: collections by contents, maps and sets
// independent of order, shared pointers by identity, records by type and compared fields.
template <typename T> size_t hashValue(const T& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (Record<V>) {
        size_t seed = qHash(typeShortName<V>());
        forEachField<V>([&](auto member) {
            if constexpr (fieldOptionsOf<V>(decltype(member)::name).compared)
                boost::hash_combine(seed, hashValue(value.*member.pointer));
        });
        return seed;
    } else if constexpr (std::is_same_v<V, QString>) {
        return qHash(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        // 0.0 == -0.0, so both hash alike.
        return value == 0 ? size_t{0} : std::hash<V>{}(value);
    } else if constexpr (std::is_enum_v<V> || std::is_arithmetic_v<V>) {
        return std::hash<V>{}(value);
    } else if constexpr (std::is_same_v<V, QDateTime>) {
        return value.isValid() ? std::hash<qint64>{}(value.toMSecsSinceEpoch()) : size_t{1};
    } else if constexpr (detail::IsDuration<V>::value) {
        return std::hash<typename V::rep>{}(value.count());
    } else if constexpr (detail::IsOptional<V>::value) {
        return value ? boost::hash_value(hashValue(*value)) + 1 : size_t{0};
    } else if constexpr (detail::IsShared<V>::value) {
        return std::hash<const void*>{}(value.get());
    } else if constexpr (detail::IsList<V>::value) {
        size_t seed = 0;
        for (const auto& item : value)
            boost::hash_combine(seed, hashValue(item));
        return seed;
    } else if constexpr (IsOrderedMap<V>::value) {
        size_t sum = 0;
        for (const auto& [key, item] : value) {
            size_t entry = hashValue(key);
            boost::hash_combine(entry, hashValue(item));
            sum += entry;
        }
        return sum;
    } else if constexpr (IsOrderedSet<V>::value) {
        size_t sum = 0;
        for (const auto& item : value)
            sum += boost::hash_value(hashValue(item));
        return sum;
    } else if constexpr (requires { std::hash<V>{}(value); }) {
        return std::hash<V>{}(value);
    } else {
        static_assert(sizeof(V) == 0, "no hash for this type");
    }
}

// Functor for unordered containers keyed by records.
struct RecordHash {
    template <typename T> size_t operator()(const T& value) const { return hashValue(value); }
};

// Copy-with for one field: with(config, &Config::overrideDns, true).
template <Record T, typename M, typename V> [[nodiscard]] T with(T record, M T::*field, V&& value) {
    record.*field = std::forward<V>(value);
    return record;
}

} // namespace norvane::foundation

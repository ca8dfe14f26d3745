#pragma once

#include "foundation/errors/app_error.h"
#include "foundation/records/record.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <boost/describe/enumerators.hpp>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace norvane::foundation {

using Json = nlohmann::ordered_json;

// A stored or received value that does not fit its record. The path names where ("vpnProps.
// accessControl.mode", "profiles[2].id"); the message is "path: reason".
class DecodeError : public AppError {
public:
    explicit DecodeError(QString reason, QString path = {});
    [[nodiscard]] QString typeName() const override { return QStringLiteral("DecodeError"); }
    [[nodiscard]] const QString& reason() const { return m_reason; }
    [[nodiscard]] const QString& path() const { return m_path; }
    // The same error one level further out: key "tun" turns "stack: ..." into "tun.stack: ...".
    [[nodiscard]] DecodeError under(const QString& key) const;
    [[nodiscard]] DecodeError underIndex(qsizetype index) const;
    [[nodiscard]] bool isUnknownWord() const { return m_unknownWord; }

    static DecodeError unknownWord(QString reason);

private:
    QString m_reason;
    QString m_path;
    bool m_unknownWord = false;
};

// Wire words of an enumeration where they differ from the member names. Specialise:
//   template <> struct EnumWords<DnsMode> {
//       static constexpr std::pair<DnsMode, std::string_view> words[] = {...};
//   };
template <typename E> struct EnumWords;

// Custom JSON form of a type that is not a described record. Specialise with
//   static Json encode(const T&);  static T decode(const Json&);
template <typename T> struct JsonCodec;

namespace detail {
template <typename E>
concept HasEnumWords = requires {
    EnumWords<E>::words;
};
template <typename T>
concept HasJsonCodec = requires(const T& v, const Json& j) {
    { JsonCodec<T>::encode(v) } -> std::convertible_to<Json>;
    { JsonCodec<T>::decode(j) } -> std::convertible_to<T>;
};
template <typename T> struct IsJsonMap : std::false_type {};
template <typename V> struct IsJsonMap<OrderedMap<QString, V>> : std::true_type {};

[[nodiscard]] std::string jsonKeyFor(std::string_view field, KeyStyle style);
[[nodiscard]] DecodeError typeError(const char* expected, const Json& got);
[[nodiscard]] qint64 integerFrom(const Json& json);
} // namespace detail

// The word an enumeration member travels as.
template <typename E> std::string_view enumWord(E value, bool memberNames = false) {
    if constexpr (detail::HasEnumWords<E>) {
        if (!memberNames) {
            for (const auto& [member, word] : EnumWords<E>::words)
                if (member == value)
                    return word;
        }
    }
    std::string_view name = "?";
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
        if (d.value == value)
            name = d.name;
    });
    return name;
}

// The supported words joined by ", ", for error messages.
template <typename E> QString enumSupported(bool memberNames = false) {
    QString out;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        const std::string_view word = enumWord<E>(d.value, memberNames);
        out += word.empty() ? QStringLiteral("\"\"")
                            : QString::fromUtf8(word.data(), qsizetype(word.size()));
    });
    return out;
}

// Exact, case-sensitive match against the members' words.
template <typename E>
std::optional<E> enumFromWord(std::string_view word, bool memberNames = false) {
    std::optional<E> found;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
        if (!found && enumWord<E>(d.value, memberNames) == word)
            found = d.value;
    });
    return found;
}

template <typename E> E enumFromWordOrThrow(std::string_view word, bool memberNames = false) {
    if (auto value = enumFromWord<E>(word, memberNames))
        return *value;
    throw DecodeError::unknownWord(QStringLiteral("unknown %1 \"%2\"; supported: %3")
                                       .arg(typeShortName<E>(),
                                            QString::fromUtf8(word.data(), qsizetype(word.size())),
                                            enumSupported<E>(memberNames)));
}

// Seconds after the epoch as a date-time, or none for a count no date-time holds (Qt would wrap
// it into another instant).
[[nodiscard]] std::optional<QDateTime> dateTimeFromSeconds(qint64 seconds);

// Whole seconds after the epoch, rounded toward negative infinity, in integer arithmetic (a
// double loses seconds far from the epoch): what dateTimeFromSeconds gave, it gives back.
[[nodiscard]] qint64 secondsSinceEpoch(const QDateTime& time);

// Towards zero; values beyond the integer range are held at its ends, NaN gives 0.
[[nodiscard]] qint64 clampedInteger(double value);

template <typename T> Json encodeValue(const T& value, bool memberNames = false);
template <typename T> T decodeValue(const Json& json, bool memberNames = false);

namespace detail {
// A field's key, made once: records are encoded and decoded by the thousand (events, proxies).
template <typename T, typename D> const std::string& recordFieldKey() {
    static const std::string key = [] {
        constexpr FieldOptions options = fieldOptionsOf<T>(D::name);
        return options.key.empty() ? jsonKeyFor(D::name, recordKeyStyle<T>())
                                   : std::string(options.key);
    }();
    return key;
}
} // namespace detail

template <Record T> Json encodeRecord(const T& record) {
    Json out = Json::object();
    forEachField<T>([&](auto member) {
        using D = decltype(member);
        constexpr FieldOptions options = fieldOptionsOf<T>(D::name);
        if constexpr (options.stored) {
            out[detail::recordFieldKey<T, D>()] =
                encodeValue(record.*member.pointer, options.memberNames);
        }
    });
    return out;
}

// Starts from the record's defaults and replaces each field whose key holds a value; a
// missing key or JSON null keeps the default. Unknown keys are ignored.
template <Record T> T decodeRecord(const Json& json) {
    if (!json.is_object())
        throw detail::typeError("an object", json);
    T out{};
    forEachField<T>([&](auto member) {
        using D = decltype(member);
        using M = std::remove_cvref_t<decltype(out.*member.pointer)>;
        constexpr FieldOptions options = fieldOptionsOf<T>(D::name);
        if constexpr (options.stored) {
            const std::string& key = detail::recordFieldKey<T, D>();
            const auto qkey = [&key] { return QString::fromStdString(key); }; // for errors only
            const auto found = json.find(key);
            if (found == json.end() || found->is_null()) {
                if constexpr (options.required) {
                    QString reason = QStringLiteral("missing");
                    if constexpr (std::is_enum_v<M>)
                        reason +=
                            QStringLiteral("; supported: ") + enumSupported<M>(options.memberNames);
                    throw DecodeError(reason, qkey());
                }
                return;
            }
            try {
                if constexpr (options.tolerant) {
                    if (!found->is_object())
                        throw detail::typeError("an object", *found);
                    try {
                        out.*member.pointer = decodeValue<M>(*found, options.memberNames);
                    } catch (const DecodeError&) {
                        // the field keeps its whole default
                    }
                } else {
                    out.*member.pointer = decodeValue<M>(*found, options.memberNames);
                }
            } catch (const DecodeError& error) {
                if (options.lenient && error.isUnknownWord() && error.path().isEmpty())
                    return;
                throw error.under(qkey());
            }
        }
    });
    return out;
}

template <typename T> Json encodeValue(const T& value, bool memberNames) {
    using V = std::remove_cvref_t<T>;
    if constexpr (detail::HasJsonCodec<V>) {
        return JsonCodec<V>::encode(value);
    } else if constexpr (std::is_same_v<V, Json>) {
        return value;
    } else if constexpr (Record<V>) {
        return encodeRecord(value);
    } else if constexpr (std::is_same_v<V, bool>) {
        return value;
    } else if constexpr (std::is_enum_v<V>) {
        return std::string(enumWord(value, memberNames));
    } else if constexpr (std::is_integral_v<V>) {
        return static_cast<qint64>(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        return static_cast<double>(value);
    } else if constexpr (std::is_same_v<V, QString>) {
        return value.toStdString();
    } else if constexpr (std::is_same_v<V, QDateTime>) {
        return value.isValid() ? Json(value.toString(Qt::ISODateWithMs).toStdString()) : Json();
    } else if constexpr (detail::IsDuration<V>::value) {
        return static_cast<qint64>(value.count());
    } else if constexpr (detail::IsOptional<V>::value) {
        return value ? encodeValue(*value, memberNames) : Json();
    } else if constexpr (detail::IsList<V>::value || IsOrderedSet<V>::value) {
        Json out = Json::array();
        for (const auto& item : value)
            out.push_back(encodeValue(item, memberNames));
        return out;
    } else if constexpr (detail::IsJsonMap<V>::value) {
        Json out = Json::object();
        for (const auto& [key, item] : value)
            out[key.toStdString()] = encodeValue(item, memberNames);
        return out;
    } else {
        static_assert(sizeof(V) == 0, "no JSON form for this type");
    }
}

template <typename T> T decodeValue(const Json& json, bool memberNames) {
    using V = std::remove_cvref_t<T>;
    if constexpr (detail::HasJsonCodec<V>) {
        return JsonCodec<V>::decode(json);
    } else if constexpr (std::is_same_v<V, Json>) {
        return json;
    } else if constexpr (Record<V>) {
        return decodeRecord<V>(json);
    } else if constexpr (std::is_same_v<V, bool>) {
        if (!json.is_boolean())
            throw detail::typeError("a boolean", json);
        return json.get<bool>();
    } else if constexpr (std::is_enum_v<V>) {
        if (!json.is_string())
            throw detail::typeError("a text", json);
        return enumFromWordOrThrow<V>(json.get_ref<const std::string&>(), memberNames);
    } else if constexpr (std::is_integral_v<V>) {
        const qint64 number = detail::integerFrom(json);
        if (number < std::numeric_limits<V>::min() || number > std::numeric_limits<V>::max())
            throw DecodeError(QStringLiteral("number out of range"));
        return static_cast<V>(number);
    } else if constexpr (std::is_floating_point_v<V>) {
        if (!json.is_number())
            throw detail::typeError("a number", json);
        return json.get<V>();
    } else if constexpr (std::is_same_v<V, QString>) {
        if (!json.is_string())
            throw detail::typeError("a text", json);
        return QString::fromStdString(json.get_ref<const std::string&>());
    } else if constexpr (std::is_same_v<V, QDateTime>) {
        if (!json.is_string())
            throw detail::typeError("a date-time text", json);
        const QString text = QString::fromStdString(json.get_ref<const std::string&>());
        QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!value.isValid())
            throw DecodeError(QStringLiteral("not an ISO-8601 date-time: \"%1\"").arg(text));
        return value;
    } else if constexpr (detail::IsDuration<V>::value) {
        return V(static_cast<typename V::rep>(detail::integerFrom(json)));
    } else if constexpr (detail::IsOptional<V>::value) {
        if (json.is_null())
            return std::nullopt;
        return decodeValue<typename V::value_type>(json, memberNames);
    } else if constexpr (detail::IsList<V>::value || IsOrderedSet<V>::value) {
        if (!json.is_array())
            throw detail::typeError("a list", json);
        V out;
        qsizetype index = 0;
        for (const auto& item : json) {
            try {
                if constexpr (IsOrderedSet<V>::value)
                    out.insert(decodeValue<typename V::value_type>(item, memberNames));
                else
                    out.push_back(decodeValue<typename V::value_type>(item, memberNames));
            } catch (const DecodeError& error) {
                throw error.underIndex(index);
            }
            ++index;
        }
        return out;
    } else if constexpr (detail::IsJsonMap<V>::value) {
        if (!json.is_object())
            throw detail::typeError("an object", json);
        V out;
        for (const auto& [key, item] : json.items()) {
            const QString qkey = QString::fromStdString(key);
            try {
                out.insert(qkey, decodeValue<typename V::mapped_type>(item, memberNames));
            } catch (const DecodeError& error) {
                throw error.under(qkey);
            }
        }
        return out;
    } else {
        static_assert(sizeof(V) == 0, "no JSON form for this type");
    }
}

// The JSON object of a record, every stored field in declaration order, nulls included.
template <Record T> [[nodiscard]] Json toJson(const T& record) {
    return encodeRecord(record);
}
// Decodes a record; throws DecodeError and never yields a partial record.
template <Record T> [[nodiscard]] T fromJson(const Json& json) {
    return decodeRecord<T>(json);
}
// The tolerant reader of a section: null, a non-object or any failure inside gives `fallback`.
template <Record T> [[nodiscard]] T fromJsonOrDefault(const Json& json, T fallback) {
    if (!json.is_object())
        return fallback;
    try {
        return decodeRecord<T>(json);
    } catch (const DecodeError&) {
        return fallback;
    }
}

template <> struct TextForm<Json> {
    static QString print(const Json& json) { return QString::fromStdString(json.dump()); }
};

} // namespace norvane::foundation

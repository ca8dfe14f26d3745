#include "foundation/protection/sealed_json.h"

#include "foundation/protection/crypto.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace norvane::foundation {

QMap<QString, QByteArray> parseSealedJson(const QString& text, const QString& label,
                                          const QStringList& base64Fields) {
    const auto json = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw FormatError(label + QStringLiteral(" is not a JSON object"));

    QStringList expected = base64Fields;
    expected.prepend(QStringLiteral("v"));
    bool exact = json.size() == static_cast<std::size_t>(expected.size());
    QStringList keys;
    for (const auto& [key, value] : json.items()) {
        keys << QString::fromStdString(key);
        exact = exact && expected.contains(keys.last());
    }
    if (!exact) {
        std::sort(keys.begin(), keys.end());
        throw FormatError(label + QStringLiteral(" has unexpected fields: [") +
                          keys.join(QStringLiteral(", ")) + u']');
    }
    const auto& v = json["v"];
    if (!(v.is_number_integer() && v.get<long long>() == 1)) {
        const QString shown = v.is_string() ? QString::fromStdString(v.get<std::string>())
                                            : QString::fromStdString(v.dump());
        throw FormatError(QStringLiteral("unsupported ") + label + QStringLiteral(" version: ") +
                          shown);
    }
    QMap<QString, QByteArray> out;
    for (const QString& field : base64Fields) {
        const auto& value = json[field.toStdString()];
        const QString quoted = label + QStringLiteral(" field \"") + field + u'"';
        if (!value.is_string())
            throw FormatError(quoted + QStringLiteral(" must be a base64 string"));
        auto decoded =
            QByteArray::fromBase64Encoding(QByteArray::fromStdString(value.get<std::string>()),
                                           QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw FormatError(quoted + QStringLiteral(" is not valid base64"));
        out.insert(field, decoded.decoded);
    }
    return out;
}

QString writeSealedJson(const QList<std::pair<QString, QByteArray>>& fields) {
    nlohmann::ordered_json json;
    json["v"] = 1;
    for (const auto& [key, bytes] : fields)
        json[key.toStdString()] = bytes.toBase64().toStdString();
    return QString::fromStdString(json.dump());
}

} // namespace norvane::foundation

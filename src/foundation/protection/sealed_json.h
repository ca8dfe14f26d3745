#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace norvane::foundation {

// Reads the compact JSON envelopes of sealed values: exactly the given keys, "v" equal to 1,
// and the other keys Base64 texts. Failures are FormatErrors whose messages name the envelope
// ("<label> is not a JSON object", "<label> has unexpected fields: [...]", ...), checked in
// that order and the fields in the given order.
[[nodiscard]] QMap<QString, QByteArray> parseSealedJson(const QString& text, const QString& label,
                                                        const QStringList& base64Fields);

// {"v":1, field: base64, ...} in the given order, without white space.
[[nodiscard]] QString writeSealedJson(const QList<std::pair<QString, QByteArray>>& fields);

} // namespace norvane::foundation

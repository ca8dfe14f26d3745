#pragma once

#include "foundation/errors/app_error.h"
#include "foundation/records/json_codec.h"

#include <QByteArray>

namespace norvane::core {

using foundation::Json;

// A profile document that is no YAML or no map. Line and column count from 1; both are 0
// when the fault has no position (the root's kind).
class ProfileFormatError : public foundation::AppError {
public:
    ProfileFormatError(QString message, int line = 0, int column = 0);
    [[nodiscard]] QString typeName() const override { return QStringLiteral("ProfileFormatError"); }
    [[nodiscard]] int line() const { return m_line; }
    [[nodiscard]] int column() const { return m_column; }

private:
    int m_line;
    int m_column;
};

// Reads a profile's YAML text into a plain map: keys become texts ("80"), map order is kept,
// plain scalars resolve to null, booleans, integers and reals; quoted ones stay text. Only the
// first document counts.
[[nodiscard]] Json parseProfileYaml(const QByteArray& text);

// A copy whose rule list stands under "rules": a "rule" key is dropped, its value moving to
// "rules" unless that key is already there.
[[nodiscard]] Json normaliseRulesKey(Json document);

} // namespace norvane::core

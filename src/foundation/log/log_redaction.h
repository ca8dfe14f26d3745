#pragma once

#include <QString>

namespace norvane::foundation {

// The line with its secrets masked: the value of a token, password, secret or authorization
// field ("key=value", "key: value", JSON "key": "value"), a bearer credential, and the query,
// fragment and user info of every URL (a subscription link carries its token there).
[[nodiscard]] QString redactSecrets(const QString& line);

} // namespace norvane::foundation
